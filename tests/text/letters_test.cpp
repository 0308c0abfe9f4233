// What is a letter, and which letters have a case: one table for the line breaker, the
// pseudo-localisation, the content check and the quest's check.
#include "text/letters.h"

#include <gtest/gtest.h>

namespace tambrik::text {
namespace {

// Letter, upper and lower are three separate answers: Ā, λ and Ґ are letters with neither case, so
// "not upper" must not be read as "lower". The signs × (U+00D7) and ÷ (U+00F7) lie among the
// Latin-1 letters, and 0x387 and 0x482 among Greek and Cyrillic ones, so a plain range test would
// fail these rows.
TEST(Letters, LettersOfTheFontsScriptsAndNothingElse) {
  struct Case {
    const char* what;
    char32_t c;
    bool letter;
    bool upper;
    bool lower;
  };
  // clang-format off
  const Case cases[] = {
    {"a",                      U'a',    true,  false, true},
    {"Z",                      U'Z',    true,  true,  false},
    {"Russian а",              U'а',    true,  false, true},
    {"Russian Я",              U'Я',    true,  true,  false},
    {"ё",                      U'ё',    true,  false, true},
    {"Ё",                      U'Ё',    true,  true,  false},
    {"ъ",                      U'ъ',    true,  false, true},
    {"Ukrainian ї",            U'ї',    true,  false, true},
    {"é",                      U'é',    true,  false, true},
    {"É",                      U'É',    true,  true,  false},
    {"ß (no capital here)",    U'ß',    true,  false, true},
    {"ÿ (no capital here)",    U'ÿ',    true,  false, true},
    {"Ā (no case known)",      0x100,   true,  false, false},
    {"Greek λ (no case known)",U'λ',    true,  false, false},
    {"Ґ (no case known)",      U'Ґ',    true,  false, false},
    {"hyphen",                 U'-',    false, false, false},
    {"em dash",                U'—',    false, false, false},
    {"digit",                  U'7',    false, false, false},
    {"blank",                  U' ',    false, false, false},
    {"multiplication sign",    U'×',    false, false, false},
    {"division sign",          U'÷',    false, false, false},
    {"Greek ano teleia",       0x387,   false, false, false},
    {"Cyrillic thousands sign",0x482,   false, false, false},
    {"combining titlo",        0x483,   false, false, false},
    {"combining acute",        0x301,   false, false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(is_letter(c.c), c.letter);
    EXPECT_EQ(is_upper(c.c), c.upper);
    EXPECT_EQ(is_lower(c.c), c.lower);
    // A letter of known case is lowered to a lower-case letter; anything else stays.
    EXPECT_EQ(is_lower(to_lower(c.c)), c.upper || c.lower);
    // Capitals are left out because they must change. The check above only asks that they become
    // some lower-case letter; the exact pairs are in the next test.
    if (!c.upper) {
      EXPECT_EQ(to_lower(c.c), c.c);
    }
  }
}

// The two Cyrillic runs lie at different distances from their small letters: Ѐ to Џ (U+0400 to
// U+040F) are 0x50 below them, А to Я (U+0410 to U+042F) 0x20. So Ё, U+0401, goes to U+0451, and
// Я, U+042F, to U+044F. Both ends of each run are tested, where a wrong bound or distance would
// show.
TEST(Letters, LowersLatin1CapitalsAndBothRunsOfCyrillicOnes) {
  EXPECT_EQ(to_lower(U'Ё'), U'ё');
  EXPECT_EQ(to_lower(U'Ѐ'), U'ѐ');
  EXPECT_EQ(to_lower(U'Џ'), U'џ');
  EXPECT_EQ(to_lower(U'А'), U'а');
  EXPECT_EQ(to_lower(U'Я'), U'я');
  EXPECT_EQ(to_lower(U'Q'), U'q');
  EXPECT_EQ(to_lower(U'É'), U'é');
  EXPECT_EQ(to_lower(U'Þ'), U'þ');
}

}  // namespace
}  // namespace tambrik::text
