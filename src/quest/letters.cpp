/*
 * Converts between UTF-8 bytes and code points and changes letter case by fixed offsets. Decoding
 * refuses malformed input instead of substituting a character, and reading the last character
 * backs up to its lead byte and reuses the same decoder.
 */
#include "quest/letters.h"

namespace tambrik::quest::letters {

std::optional<Decoded> decode(std::string_view text, std::size_t at) {
  if (at >= text.size()) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) return Decoded{lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // Checked before the loop, so a sequence cut off by the end of the text is refused without
  // reading past it.
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: D0 96 gives 0x10, then 0x10 << 6 | 0x16 = 0x416, the
    // letter Ж.
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms would let one letter hide behind another's bytes.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return Decoded{code, length};
}

std::optional<char32_t> last_code(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t start = text.size() - 1;
  // At most three continuation bytes precede the lead byte.
  while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
    --start;
  const std::optional<Decoded> d = decode(text, start);
  // The decoded character must reach the very end: in "a" followed by a stray 80, decoding yields
  // "a" with length 1 of 2 bytes, so the result is nothing.
  if (!d || start + d->length != text.size()) return std::nullopt;
  return d->code;
}

bool is_upper(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= 0x400 && c <= 0x42F); }

bool is_lower(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= 0x430 && c <= 0x45F); }

char32_t to_lower(char32_t c) {
  // The offsets keep the three runs apart: Ё, 0x401, becomes 0x451, while Ж, 0x416, becomes 0x436.
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  // Cyrillic keeps its capitals in two runs: Ѐ..Џ (with Ё) and А..Я.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c;
}

// The value is not checked here, so callers pass a valid code point. 0x436 is written as D0 B6.
void append_utf8(std::string& out, char32_t c) {
  const auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
  if (c < 0x80) {
    put(static_cast<unsigned>(c));
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

}  // namespace tambrik::quest::letters
