// UTF-8 for every layer that reads or builds text: one decoder, the checks built on it and the
// one encoder. Standard library only; knows nothing of fonts, content files or the quest.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tambrik::text {

struct CodePoint {
  char32_t value = 0;
  std::size_t size = 1;  // bytes taken, at least 1 so a scan always advances
  bool valid = false;
};

// The code point starting at byte `pos`. A torn, overlong or surrogate sequence, a code point
// above U+10FFFF and a `pos` past the end read as one invalid byte, so bad text never stops a
// scan. Inline: the line breaker calls it for every byte it measures.
inline CodePoint decode_at(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return {};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t size = 0;
  char32_t value = 0;
  char32_t least = 0;  // overlong forms would let one character hide behind another's bytes
  if ((lead & 0xE0) == 0xC0) {
    size = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    size = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    size = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (pos + size > s.size()) return {};
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return {};
    value = (value << 6) | (next & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, size, true};
}

// The byte offset of the first malformed sequence, or nothing when all of `s` is sound.
std::optional<std::size_t> invalid_utf8_at(std::string_view s);

// Code points in `s`, each malformed byte counted as one: the "characters" of length rules.
std::size_t count_code_points(std::string_view s);

// The code point that ends `s`, or nothing when `s` is empty or ends malformed.
std::optional<char32_t> last_code_point(std::string_view s);

// Appends the UTF-8 form of `c`, a code point up to U+10FFFF.
void append_utf8(std::string& out, char32_t c);

}  // namespace tambrik::text
