// UTF-8 scanning and the few character classes the line breaker and pseudo-localisation
// share: letters, dashes, opening and closing punctuation. Header only, standard library
// only; knows nothing of fonts, measuring or drawing.
#pragma once

#include <cstddef>
#include <string_view>

namespace tambrik::engine::text {

struct CodePoint {
  char32_t value = 0;
  std::size_t size = 1;  // bytes taken, at least 1 so a scan always advances
  bool valid = false;
};

// The code point starting at byte `pos` (< s.size()). A torn, overlong or surrogate sequence
// reads as one invalid byte, so bad text never stops a scan.
inline CodePoint decode_at(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t size = 0;
  char32_t value = 0;
  char32_t least = 0;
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

inline bool is_cyrillic(char32_t c) {
  return c >= 0x400 && c <= 0x52F;
}

// Latin, Greek and Cyrillic letters: the scripts the game's fonts carry.
inline bool is_letter(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
  if (c >= 0x386 && c <= 0x3FF) return c != 0x387;
  return is_cyrillic(c) && !(c >= 0x482 && c <= 0x489);  // thousands sign and combining marks
}

// Marks that open something and belong with the word after them.
inline bool is_opening(char32_t c) {
  switch (c) {
    case '(':
    case '[':
    case '{':
    case 0xAB:    // «
    case 0x201C:  // “
    case 0x201E:  // „
    case 0x2018:  // ‘
    case 0x201A:  // ‚
    case 0x2039:  // ‹
      return true;
    default:
      return false;
  }
}

// Marks that close something or end a clause and belong with the word before them.
inline bool is_closing(char32_t c) {
  switch (c) {
    case ')':
    case ']':
    case '}':
    case '.':
    case ',':
    case ';':
    case ':':
    case '!':
    case '?':
    case 0xBB:    // »
    case 0x201D:  // ”
    case 0x2019:  // ’
    case 0x203A:  // ›
    case 0x2026:  // …
      return true;
    default:
      return false;
  }
}

// Straight quotes open or close; only their place in a word tells which.
inline bool is_straight_quote(char32_t c) {
  return c == '"' || c == '\'';
}

// A dash standing alone between blanks: hyphen-minus, en dash or em dash.
inline bool is_dash_word(std::string_view word) {
  return word == "-" || word == "\u2013" || word == "\u2014";
}

}  // namespace tambrik::engine::text
