// The punctuation classes the line breaker and the pseudo-localisation share: marks that open
// or close something, straight quotes and a dash standing alone. Standard library only.
#pragma once

#include <string_view>

namespace tambrik::text {

// Marks that open something and belong with the word after them.
constexpr bool is_opening(char32_t c) {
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
constexpr bool is_closing(char32_t c) {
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
constexpr bool is_straight_quote(char32_t c) { return c == '"' || c == '\''; }

// A dash standing alone between blanks: hyphen-minus, en dash or em dash.
constexpr bool is_dash_word(std::string_view word) {
  return word == "-" || word == "\u2013" || word == "\u2014";
}

}  // namespace tambrik::text
