/*
 * Pins down how INI text is read, changed and written back, using in-memory strings with no files
 * on disk. A fixed table feeds odd texts through parsing and looks up one number in each. The
 * write tests set numbers on a parsed document and compare the whole output text, so a change in
 * order, spacing or blank lines fails them. Number formatting is checked against its own parser,
 * and random input is then parsed, written and parsed again to show that one write reaches a
 * stable form. Each test builds its own documents, so they can run in any order.
 */
#include "records/ini.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "test_support.h"

namespace tambrik::records {
namespace {

using namespace std::string_literals;

struct ReadCase {
  const char* what;
  // A std::string rather than a char pointer, so that rows with NUL bytes can use the s suffix.
  // Without it "4=1\0\n" would end at the NUL and read as 1, and the row would no longer test the
  // NUL.
  std::string text;
  // An empty name stands for the keys that come before the first header.
  const char* section;
  const char* key;
  // nullopt covers both a key that is not found and one whose value is no number: "[2]\n4=1" and
  // "[1]\n4=1x" expect the same result for key 4 of section 1.
  std::optional<double> expected;
};

// Files as other INI tools, hand edits and torn writes leave them, and what one key reads as.
const ReadCase kReadCases[] = {
    // clang-format off
    // what                             text                                    section key     expected
    {"plain",                           "[1]\n4=1\n",                           "1",    "4",    1},
    {"spaces around =",                 "[1]\n  4  =  1  \n",                   "1",    "4",    1},
    {"tabs around =",                   "[1]\n4\t=\t0\n",                       "1",    "4",    0},
    {"CRLF",                            "[1]\r\n4=1\r\n",                       "1",    "4",    1},
    {"UTF-8 BOM",                       "\xEF\xBB\xBF[1]\n4=1\n",               "1",    "4",    1},
    {"BOM and CRLF",                    "\xEF\xBB\xBF[data]\r\nlung=0\r\n",     "data", "lung", 0},
    {"double-quoted float",             "[1]\n4=\"1.000000\"\n",                "1",    "4",    1},
    {"single-quoted",                   "[1]\n4='0'\n",                         "1",    "4",    0},
    {"spaces inside quotes",            "[1]\n4=\" 1 \"\n",                     "1",    "4",    1},
    {"quote never closed",              "[1]\n4=\"1\n",                         "1",    "4",    std::nullopt},
    {"; comment line",                  "[1]\n;4=1\n",                          "1",    "4",    std::nullopt},
    {"# comment line",                  "[1]\n  # 4=1\n",                       "1",    "4",    std::nullopt},
    {"comment after value",             "[1]\n4=1 ; found it\n",                "1",    "4",    1},
    {"# comment after value",           "[1]\n4=1\t# found it\n",               "1",    "4",    1},
    {"comment after quotes",            "[1]\n4=\"1\" ; x\n",                   "1",    "4",    1},
    {"semicolon glued to value",        "[1]\n4=1;x\n",                         "1",    "4",    std::nullopt},
    {"blank lines",                     "\n\n[1]\n\n\n4=1\n\n",                 "1",    "4",    1},
    {"section repeated, key in first",  "[1]\n3=1\n[data]\nlung=0\n[1]\n4=1\n", "1",    "3",    1},
    {"section repeated, key in second", "[1]\n3=1\n[data]\nlung=0\n[1]\n4=1\n", "1",    "4",    1},
    {"duplicate key: last wins",        "[1]\n4=0\n4=1\n",                      "1",    "4",    1},
    {"duplicate across repeats",        "[1]\n4=1\n[2]\n[1]\n4=0\n",            "1",    "4",    0},
    {"header with inner spaces",        "[ 1 ]\n4=1\n",                         "1",    "4",    1},
    {"header with comment",             "[1] ; endings\n4=1\n",                 "1",    "4",    1},
    {"key in another section",          "[2]\n4=1\n",                           "1",    "4",    std::nullopt},
    {"key before any section",          "4=1\n[1]\n",                           "1",    "4",    std::nullopt},
    {"nameless section",                "4=1\n",                                "",     "4",    1},
    {"keys after a broken header",      "[1]\n3=1\n[2\n4=1\n",                  "1",    "4",    std::nullopt},
    {"torn line, no =",                 "[1]\n4",                               "1",    "4",    std::nullopt},
    {"torn line after =",               "[1]\n4=",                              "1",    "4",    std::nullopt},
    {"no final newline",                "[1]\n4=1",                             "1",    "4",    1},
    {"torn header at end",              "[1]\n4=1\n[",                          "1",    "4",    1},
    {"not a number",                    "[1]\n4=abc\n",                         "1",    "4",    std::nullopt},
    {"number then junk",                "[1]\n4=1x\n",                          "1",    "4",    std::nullopt},
    {"two numbers",                     "[1]\n4=1 1\n",                         "1",    "4",    std::nullopt},
    {"plus sign",                       "[1]\n4=+1\n",                          "1",    "4",    std::nullopt},
    {"second =",                        "[1]\n4==1\n",                          "1",    "4",    std::nullopt},
    {"fraction",                        "[1]\n4=0.5\n",                         "1",    "4",    0.5},
    {"exponent",                        "[1]\n4=1e0\n",                         "1",    "4",    1},
    {"negative",                        "[1]\n4=-2\n",                          "1",    "4",    -2},
    {"keys are case-sensitive",         "[1]\nMSG=1\n",                         "1",    "msg",  std::nullopt},
    {"garbage line before",             "\x01\x02\xff\xfe\n[1]\n4=1\n",         "1",    "4",    1},
    {"NUL after value",                 "[1]\n4=1\0\n"s,                        "1",    "4",    std::nullopt},
    {"NUL line before",                 "\0\0\0\n[1]\n4=1\n"s,                  "1",    "4",    1},
    {"BOM not at start is junk",        "[1]\n\xEF\xBB\xBF" "4=1\n",            "1",    "4",    std::nullopt},
    // clang-format on
};

TEST(IniRead, TableOfFiles) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.what);
    // Both sides are optionals, so a value read where none is expected fails too, even if it is 0.
    // EXPECT lets the remaining rows run after a mismatch, and the trace names the row.
    EXPECT_EQ(IniDocument::parse(c.text).number(c.section, c.key), c.expected);
  }
}

TEST(IniRead, RawValueKeepsQuotesAndComment) {
  const IniDocument doc = IniDocument::parse("[1]\n 4 =  \"1.000000\" ; x  \n");
  // Only the blanks around key and value go. Quotes and trailing comment stay in the raw text,
  // while number() has to look past them, as the "comment after quotes" row requires.
  EXPECT_EQ(doc.raw_value("1", "4"), "\"1.000000\" ; x");
  EXPECT_EQ(doc.raw_value("1", "5"), std::nullopt);
}

TEST(IniWrite, PlainFormKeepingEveryOtherKey) {
  // The input mixes a BOM, CRLF, a comment, a junk line, a key before any header and a second [1],
  // so one expected text covers how each is written back.
  IniDocument doc = IniDocument::parse(
      "\xEF\xBB\xBF; written by another tool\r\n"
      "top = level\r\n"
      "[1]\r\n"
      "  4 = \"1.000000\"\r\n"
      "3=1\r\n"
      "junk line\r\n"
      "[data]\r\n"
      "lung = 0\r\n"
      "name = some text ; note\r\n"
      "[1]\r\n"
      "7=1\r\n");
  doc.set_number("1", "5", 1);
  // This key already exists, so its value must change in place, between 4 and 7 in the output,
  // while the new key 5 goes to the end of its section.
  doc.set_number("1", "3", 0);
  doc.set_number("new", "x", 1);
  // The two [1] blocks come out as one, at the place of the first: 4, 3, 7 from the input, then
  // the added 5. The comment line, the junk line and the BOM are dropped, but "; note" survives as
  // part of its value. A blank line precedes each header here because text stands before it.
  EXPECT_EQ(doc.text(),
            "top=level\n"
            "\n[1]\n4=\"1.000000\"\n3=0\n7=1\n5=1\n"
            "\n[data]\nlung=0\nname=some text ; note\n"
            "\n[new]\nx=1\n");
}

TEST(IniWrite, IntoEmptyDocument) {
  IniDocument doc = IniDocument::parse("");
  doc.set_number("1", "4", 1);
  EXPECT_EQ(doc.text(), "[1]\n4=1\n");
}

TEST(IniWrite, NamelessKeysStayBeforeEveryHeader) {
  IniDocument doc = IniDocument::parse("[1]\n4=1\n");
  // Set after [1] exists, yet it must be written first: below the header, "v=2" would be read back
  // as a key of section 1.
  doc.set_number("", "v", 2);
  EXPECT_EQ(doc.text(), "v=2\n\n[1]\n4=1\n");
  EXPECT_EQ(IniDocument::parse(doc.text()).number("", "v"), 2);
}

TEST(IniWrite, SameNumberKeepsItsText) {
  IniDocument doc = IniDocument::parse("[1]\n4=\"1.000000\"\n5=0\n");
  // Key 4 already reads as 1, so setting 1 must leave its quoted text alone. Key 5 goes from 0 to
  // 1 and gets the plain form.
  doc.set_number("1", "4", 1);
  doc.set_number("1", "5", 1);
  EXPECT_EQ(doc.text(), "[1]\n4=\"1.000000\"\n5=1\n");
}

TEST(IniNumbers, FormatReadsBackTheSame) {
  struct Case {
    double value;
    const char* text;  // nullptr: only the round trip is checked
  };
  const Case cases[] = {
      {0, "0"},
      {1, "1"},
      {-3, "-3"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {-0.0, "0"},
      {1e20, "1e+20"},
      {1e15, "1000000000000000"},
      {123456.789, nullptr},
      {std::numeric_limits<double>::max(), nullptr},
      {std::numeric_limits<double>::denorm_min(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string text = format_number(c.value);
    if (c.text != nullptr) {
      EXPECT_EQ(text, c.text);
    }
    // Exact equality, with no tolerance: the text must carry enough digits to restore the same
    // double. A text the parser refuses gives nullopt and fails as well. Negative zero passes
    // although it is written as "0", since 0 == -0.0.
    EXPECT_EQ(parse_number(text), c.value) << "written as " << text;
  }
  // NaN is unequal to itself, so it cannot be a row of the table. If the parser refused the text,
  // value_or would give 0, which is not NaN, and the check would fail.
  EXPECT_TRUE(std::isnan(parse_number(format_number(std::nan(""))).value_or(0)));
}

// Whatever bytes come in, the written form parses back to the same document and writes the
// same text again: a save never changes what a file means, however odd the file was.
TEST(IniRoundTrip, AnyInputSettlesInOneWrite) {
  // Fragments that mean something to the parser, so that random joins often form headers, quotes
  // and comments. The NUL needs the s suffix, as a plain "\0" would become an empty string.
  const std::string pieces[] = {"[",    "]",    "=", "\n", "\r\n", "\r",   ";",   "#", "\"",           "'",
                                " ",    "\t",   "1", "4",  "msg",  "data", "0.5", "x", "\xEF\xBB\xBF", "\0"s,
                                "\xff", "[1]\n"};
  // The fixed seed repeats the same inputs on each run of a build, so a failing round can be
  // reproduced.
  std::mt19937 rng(20240611);
  // The upper bound is inclusive, hence the minus one.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 60);
  // Drawn as int and cast later, because the standard does not allow char as the type of this
  // distribution.
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 3000; ++round) {
    std::string input;
    const int n = length(rng);
    for (int i = 0; i < n; ++i) {
      // Rounds 0, 3, 6 and so on use raw bytes, 1000 of the 3000; the others join fragments. A
      // length of 0 gives the empty document.
      if (round % 3 == 0) {
        input += static_cast<char>(byte(rng));
      } else {
        input += pieces[pick(rng)];
      }
    }
    const IniDocument doc = IniDocument::parse(input);
    const std::string written = doc.text();
    const IniDocument again = IniDocument::parse(written);
    // The written text may differ from the input, so the comparison is between parsed documents.
    // ASSERT ends the test at the first bad input, and PrintToString makes its control bytes
    // readable.
    ASSERT_EQ(again, doc) << "input: " << ::testing::PrintToString(input)
                          << "\nwritten: " << ::testing::PrintToString(written);
    // A second write must add nothing, such as one more blank line per save, which a comparison of
    // parsed keys and values could miss.
    ASSERT_EQ(again.text(), written) << "input: " << ::testing::PrintToString(input);
  }
}

}  // namespace
}  // namespace tambrik::records
