// The one UTF-8 decoder and encoder: what is sound, what reads as one bad byte, and that
// every size of sequence comes back as it went in.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tambrik::text {
namespace {

// A bad sequence has size 1 however many bytes it seems to span, so a caller stepping by size
// moves on and looks at the very next byte. The same answer comes back for a position past the
// end. The em dash row starts at 1 to show that pos counts bytes from the start of the text.
TEST(Utf8, DecodesSoundSequencesAndReadsBadOnesAsOneByte) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t pos;
    CodePoint want;
  };
  // clang-format off
  const Case cases[] = {
    {"ASCII",                    "a",                  0, {'a', 1, true}},
    {"two bytes (Ё)",            "\xD0\x81",           0, {0x401, 2, true}},
    {"three bytes (em dash)",    "x\xE2\x80\x94",      1, {0x2014, 3, true}},
    {"four bytes",               "\xF0\x9F\x90\x89",   0, {0x1F409, 4, true}},
    {"highest code point",       "\xF4\x8F\xBF\xBF",   0, {0x10FFFF, 4, true}},
    {"lone continuation",        "\x80",               0, {0, 1, false}},
    {"torn at the end",          "\xD0",               0, {0, 1, false}},
    {"continuation missing",     "\xE2\x80z",          0, {0, 1, false}},
    {"overlong slash",           "\xC0\xAF",           0, {0, 1, false}},
    {"overlong three bytes",     "\xE0\x80\xAF",       0, {0, 1, false}},
    {"overlong four bytes",      "\xF0\x8F\xBF\xBF",   0, {0, 1, false}},
    {"surrogate",                "\xED\xA0\x80",       0, {0, 1, false}},
    {"beyond U+10FFFF",          "\xF4\x90\x80\x80",   0, {0, 1, false}},
    {"no lead byte at all",      "\xF8\x88\x80\x80\x80", 0, {0, 1, false}},
    {"past the end",             "a",                  1, {0, 1, false}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CodePoint got = decode_at(c.bytes, c.pos);
    EXPECT_EQ(got.valid, c.want.valid);
    EXPECT_EQ(got.size, c.want.size);
    // The value of a bad sequence is not compared, so the 0 in those rows promises nothing to
    // callers.
    if (c.want.valid) {
      EXPECT_EQ(got.value, c.want.value);
    }
  }
}

TEST(Utf8, EveryBoundaryCodePointComesBackAsItWentIn) {
  // Both sides of each change of length are here: 0x7F takes one byte and 0x80 two, 0x7FF two and
  // 0x800 three, 0xFFFF three and 0x10000 four. 0xD7FF and 0xE000 are the neighbours of the
  // surrogates, which the decoder refuses.
  for (char32_t c : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    std::string s;
    append_utf8(s, c);
    const CodePoint back = decode_at(s, 0);
    EXPECT_TRUE(back.valid) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(back.value, c);
    EXPECT_EQ(back.size, s.size());
  }
}

// The answer is a byte offset, not a count of letters: "меч" is three letters of two bytes, so the
// torn byte after it is at 6. Of several bad bytes the first is named.
TEST(Utf8, FindsTheFirstMalformedByte) {
  EXPECT_EQ(invalid_utf8_at(""), std::nullopt);
  EXPECT_EQ(invalid_utf8_at("Ёжик \xF0\x9F\x90\x89"), std::nullopt);
  EXPECT_EQ(invalid_utf8_at("меч\xD0"), 6u);
  EXPECT_EQ(invalid_utf8_at("a\x80\x80"), 1u);
}

TEST(Utf8, CountsCodePointsNotBytes) {
  EXPECT_EQ(count_code_points(""), 0u);
  EXPECT_EQ(count_code_points("Ёжик"), 4u);
  EXPECT_EQ(count_code_points("a\xF0\x9F\x90\x89"), 2u);
  EXPECT_EQ(count_code_points("a\xF0\x9F\x90"), 4u);  // a torn sequence: each byte on its own
}

// A bad end gives no answer at all: for "ключ" with a torn byte after it the result is empty, not
// the sound ч before the tear.
TEST(Utf8, LastCodePointOnlyWhenTheTextEndsSound) {
  EXPECT_EQ(last_code_point(""), std::nullopt);
  EXPECT_EQ(last_code_point("ключ"), U'ч');
  EXPECT_EQ(last_code_point("всё"), U'ё');
  EXPECT_EQ(last_code_point("a\xF0\x9F\x90\x89"), U'\U0001F409');
  EXPECT_EQ(last_code_point("ключ\xD1"), std::nullopt);           // torn
  EXPECT_EQ(last_code_point("a\x80\x80\x80\x80"), std::nullopt);  // continuations only
}

}  // namespace
}  // namespace tambrik::text
