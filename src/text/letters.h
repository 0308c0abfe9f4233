// Which code points are letters, and the case of the Russian and English ones. One table for
// the line breaker, the pseudo-localisation, the content check and the quest's check, so they
// never disagree on what a letter is. Standard library only.
#pragma once

namespace tambrik::text {

constexpr bool is_cyrillic(char32_t c) { return c >= 0x400 && c <= 0x52F; }

// Latin, Greek and Cyrillic letters, accented ones included: the scripts the game's fonts
// carry. Ё and ё are letters like any other; a hyphen, a digit or a combining mark is none.
constexpr bool is_letter(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;  // not × and ÷
  if (c >= 0x386 && c <= 0x3FF) return c != 0x387;             // not the Greek ano teleia
  return is_cyrillic(c) && !(c >= 0x482 && c <= 0x489);        // thousands sign and combining marks
}

// Case is known for basic Latin, the Latin-1 letters (é, É, ß) and Cyrillic U+0400..U+045F
// (Russian with Ё, and the other letters of that block): the letters whose case the quest
// checks and changes and the content check reads at a sentence's start. Every other letter is
// neither upper nor lower case here and keeps its case.
constexpr bool is_upper(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x400 && c <= 0x42F);
}
constexpr bool is_lower(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || (c >= 0x430 && c <= 0x45F);
}

// The lower-case form of an upper-case letter; any other code point unchanged.
constexpr char32_t to_lower(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  // Cyrillic keeps its capitals in two runs: Ѐ..Џ (with Ё) and А..Я.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c;
}

// The upper-case form of a lower-case letter; any other code point unchanged (ß and ÿ have no
// capital in the ranges above, so they keep theirs).
constexpr char32_t to_upper(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

}  // namespace tambrik::text
