/*
 * Checks how break_lines splits text into lines and what check_layout reports, using a font whose
 * widths can be worked out by hand. Tables pin single rules; random word soups then compare
 * break_lines with two slower references built here. One fills lines greedily to get the line
 * count, the other tries the possible breaks of a short soup to find the fewest bad line ends.
 * Both rest on the same splitting, words at ordinary blanks and then units that join dashes to the
 * word before, so a change to that splitting shifts what both references expect.
 */
#include "engine/line_break.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "text/utf8.h"

namespace tambrik::engine {
namespace {

// The test font: every code point, the blank included, is 10 units wide.
constexpr int kLetter = 10;

int code_points(std::string_view s) { return static_cast<int>(text::count_code_points(s)); }

// Cyrillic letters take two bytes but count once: "Кот и пёс" is 9 code points, so 90 units wide.
int fixed_width(std::string_view s) { return kLetter * code_points(s); }

// Copies the views so they compare with the tables' strings; the text they point into must still
// be alive at the call.
std::vector<std::string> as_strings(const std::vector<std::string_view>& lines) {
  return {lines.begin(), lines.end()};
}

std::string shown(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n  |" + line + "|";
  return out;
}

// Splits at the ordinary blank only, so a no-break space stays inside its word. The results are
// views into the text, which units_of relies on to stretch one over a later word.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t begin = text.find_first_not_of(' ', pos);
    if (begin == std::string_view::npos) break;
    // After the last word find gives npos, the largest size_t, so min turns it into the end of the
    // text.
    const std::size_t end = std::min(text.find(' ', begin), text.size());
    words.push_back(text.substr(begin, end - begin));
    pos = end;
  }
  return words;
}

bool is_dash(std::string_view word) { return word == "-" || word == "\u2013" || word == "\u2014"; }

// What a line cannot be broken inside: a word, and a word with the dashes that follow it.
std::vector<std::string_view> units_of(std::string_view text) {
  // A dash joins the unit before it, and further dashes join that same unit. A dash that opens the
  // text has nothing before it and becomes a unit of its own.
  std::vector<std::string_view> units;
  for (std::string_view word : words_of(text)) {
    if (!units.empty() && is_dash(word)) {
      const char* begin = units.back().data();
      // Both words lie in one buffer, so the new view runs from the unit's start to the dash's
      // end, blanks included: "бббб" and "—" become "бббб —", 60 wide.
      units.back() = std::string_view(begin, static_cast<std::size_t>(word.data() + word.size() - begin));
    } else {
      units.push_back(word);
    }
  }
  return units;
}

// Fill each line as full as it goes, measuring whole candidate lines: the count every
// balanced break must match.
std::size_t greedy_line_count(std::string_view text, int wrap, const MeasureText& measure) {
  // With "аааа бббб — вввввввв" and wrap 100, "аааа бббб —" is 110 wide, so the second unit opens
  // line two; "бббб — вввввввв" is 150, so the third opens line three. A unit wider than the wrap
  // is not measured alone: it takes one line, and the candidate that adds the next unit is too
  // wide as well.
  const std::vector<std::string_view> units = units_of(text);
  if (units.empty()) return 0;
  std::size_t lines = 1;
  const char* line_begin = units[0].data();
  for (std::size_t k = 1; k < units.size(); ++k) {
    const char* end = units[k].data() + units[k].size();
    if (measure(std::string_view(line_begin, static_cast<std::size_t>(end - line_begin))) > wrap) {
      ++lines;
      line_begin = units[k].data();
    }
  }
  return lines;
}

struct BreakCase {
  const char* what;
  const char* text;
  int wrap;
  std::vector<std::string> lines;
};

// The case where в moves down shows the choice: "Мы долго шли в" would fit 140 exactly, but "в
// темноту леса" is 140 too, so the one-letter word can go down without costing a line.
const BreakCase kBreakCases[] = {
    // what                               text, wrap, expected lines
    {"greedy leaves в and и at line ends",
     "Утром мы пошли в лес за грибами и ягодами",
     170,
     {"Утром мы пошли", "в лес за грибами", "и ягодами"}},
    {"в moves down with its word", "Мы долго шли в темноту леса", 140, {"Мы долго шли", "в темноту леса"}},
    {"four even lines, no к at an end, no lone last word",
     "Утром мы с братом пошли в старый лес за грибами, а вернулись к ночи",
     220,
     {"Утром мы с братом", "пошли в старый", "лес за грибами,", "а вернулись к ночи"}},
    {"English I", "Yesterday I saw a cat", 110, {"Yesterday", "I saw a cat"}},
    {"a quoted one-letter word is one too", "Он крикнул «В атаку!»", 130, {"Он крикнул", "«В атаку!»"}},
    {"em dash stays at the end of the line before",
     "Мы ждали его — он пришёл поздно",
     130,
     {"Мы ждали", "его — он", "пришёл поздно"}},
    {"hyphen used as a dash",
     "Мы ждали его - он пришёл поздно",
     130,
     {"Мы ждали", "его - он", "пришёл поздно"}},
    {"a dash never starts a line, though it takes one more",
     "аааа бббб — вввввввв",
     100,
     {"аааа", "бббб —", "вввввввв"}},
    {"the dash after a quoted line stays with it",
     "Ну \"Стой!\" — крикнул",
     100,
     {"Ну", "\"Стой!\" —", "крикнул"}},
    {"a word with its dash too wide overflows as one",
     "Вот достопримечательность — да",
     100,
     {"Вот", "достопримечательность —", "да"}},
    {"closing quote after a blank stays with its word",
     "Кот сказал «мяу » и ушёл",
     150,
     {"Кот сказал", "«мяу » и ушёл"}},
    {"a lone mark after a blank", "Вот так денёк !", 130, {"Вот так", "денёк !"}},
    {"lone opening quote goes down with its word",
     "Он шепнул « тише » и ушёл",
     120,
     {"Он шепнул", "« тише »", "и ушёл"}},
    {"lone last word: two even lines",
     "Старый маяк светил всю ночь",
     240,
     {"Старый маяк", "светил всю ночь"}},
    {"a word too long on its own overflows alone",
     "Смотри: достопримечательность рядом",
     100,
     {"Смотри:", "достопримечательность", "рядом"}},
    {"width wins over keeping в with a too-long word",
     "Дом в достопримечательности",
     100,
     {"Дом в", "достопримечательности"}},
    {"several blanks make no empty words",
     "  Кот  сидел   на  крыше  и  пел  ",
     100,
     {"Кот  сидел", "на  крыше", "и  пел"}},
    {"no-break space holds a word together",
     "Сорок тысяч\u00a0вёрст пути",
     110,
     {"Сорок", "тысяч\u00a0вёрст", "пути"}},
    {"fits on one line", "Кот и пёс", 90, {"Кот и пёс"}},
    {"one word", "Конец", 10, {"Конец"}},
    {"no wrap: one line however wide",
     "Мы долго шли в темноту леса",
     kNoWrap,
     {"Мы долго шли в темноту леса"}},
    {"zero wrap: one line", "Кот и пёс", 0, {"Кот и пёс"}},
    {"empty text", "", 100, {}},
    {"empty text without a wrap", "", kNoWrap, {}},
    {"only blanks", "    ", 100, {}},
};

TEST(LineBreak, CasesWithTheFixedFont) {
  for (const BreakCase& c : kBreakCases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> got = as_strings(break_lines(c.text, c.wrap, fixed_width));
    EXPECT_EQ(got, c.lines) << "wrap " << c.wrap << "\nexpected:" << shown(c.lines) << "\ngot:" << shown(got);
    // A zero wrap means one line, while the greedy count would find each candidate too wide and
    // give three for "Кот и пёс", so the checks below do not apply.
    if (c.wrap < 1) continue;
    for (const std::string& line : got) {
      // A single unit may be wider than the wrap, as "достопримечательность" at 210 is under 100;
      // a line of two or more units could have been broken.
      if (units_of(line).size() > 1) {
        EXPECT_LE(fixed_width(line), c.wrap) << "|" << line << "|";
      }
    }
    EXPECT_EQ(got.size(), greedy_line_count(c.text, c.wrap, fixed_width));
  }
}

TEST(LineBreak, MeasuresEachWordAndTheBlankOnce) {
  const std::string text = "Утром мы с братом пошли в старый лес за грибами, а вернулись к ночи";
  int calls = 0;
  // Counts through a reference, so calls made on a copy of the function object are counted too.
  const MeasureText counting = [&](std::string_view s) {
    ++calls;
    return fixed_width(s);
  };
  break_lines(text, 220, counting);
  // The 14 words and one blank make 15 calls, so line widths must come from sums of these and not
  // from measuring candidate lines as the greedy reference does.
  EXPECT_EQ(calls, static_cast<int>(words_of(text).size()) + 1);
}

// Lines copied into other storage would lie outside the range checked here. The text is a named
// string because the views point into it for the whole loop.
TEST(LineBreak, LinesAreViewsIntoTheText) {
  const std::string text = "Мы долго шли в темноту леса";
  for (std::string_view line : break_lines(text, 140, fixed_width)) {
    EXPECT_GE(line.data(), text.data());
    EXPECT_LE(line.data() + line.size(), text.data() + text.size());
  }
}

struct CheckCase {
  const char* what;
  const char* text;
  int wrap;
  LayoutCheck expected;
};

// Overflow means wider than the wrap, not equal to it: "Конец" at 50 passes a wrap of 50, while
// the word of 210 under 100 sets the flag and is also the widest.
const CheckCase kCheckCases[] = {
    // what                 text, wrap, {lines, overflow, widest}
    {"fits", "Мы долго шли в темноту леса", 140, {2, false, 140}},
    {"too-long word", "Смотри: достопримечательность рядом", 100, {3, true, 210}},
    {"exactly the wrap", "Конец", 50, {1, false, 50}},
    {"no wrap", "Кот и пёс", kNoWrap, {1, false, 90}},
    {"empty", "", 100, {0, false, 0}},
};

TEST(CheckLayout, Cases) {
  for (const CheckCase& c : kCheckCases) {
    SCOPED_TRACE(c.what);
    const LayoutCheck got = check_layout(c.text, c.wrap, fixed_width);
    EXPECT_EQ(got.lines, c.expected.lines);
    EXPECT_EQ(got.overflow, c.expected.overflow);
    EXPECT_EQ(got.widest, c.expected.widest);
  }
}

// Word soups: words the rules care about, in random order, with one to three blanks between.
struct SoupWord {
  const char* text;
  bool keep_with_next;      // must not end a line
  bool keep_with_previous;  // must not start a line
};

// The flags are set by hand, as a judgement separate from break_lines. No entry may hold an
// ordinary blank: words_of would split it, and word indexes would no longer match the soup's list.
const SoupWord kSoup[] = {
    // text, keep_with_next, keep_with_previous
    {"в", true, false},
    {"И", true, false},
    {"a", true, false},
    {"I", true, false},
    {"«в", true, false},
    {"«", true, false},
    {"—", false, true},
    {"-", false, true},
    {"»", false, true},
    {"!", false, true},
    {"кот", false, false},
    {"сидел", false, false},
    {"на", false, false},
    {"окне,", false, false},
    {"«смотрел»", false, false},
    {"the", false, false},
    {"десять\u00a0лет", false, false},
    {"достопримечательность", false, false},
    {"ёж", false, false},
};

// words[k] is the table entry behind the k-th word that words_of finds in the text; the pointers
// stay good because kSoup is static.
struct Soup {
  std::string text;
  std::vector<const SoupWord*> words;
};

Soup make_soup(std::mt19937& rng, std::size_t count) {
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kSoup) - 1);
  std::uniform_int_distribution<int> blanks(1, 3);
  Soup soup;
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0) soup.text.append(static_cast<std::size_t>(blanks(rng)), ' ');
    soup.words.push_back(&kSoup[pick(rng)]);
    soup.text += soup.words.back()->text;
  }
  return soup;
}

// Index of the last word of each line, the soup's words being laid out in order.
std::vector<std::size_t> line_ends(const std::vector<std::string_view>& lines) {
  std::vector<std::size_t> ends;
  std::size_t seen = 0;
  for (std::string_view line : lines) {
    // A running word count: "Мы ждали" and "его — он" bring it to 2 and 5, so the ends are 1 and
    // 4. The first line must hold a word, or the subtraction below would wrap.
    seen += words_of(line).size();
    ends.push_back(seen - 1);
  }
  return ends;
}

int faults(const Soup& soup, const std::vector<std::size_t>& ends) {
  int count = 0;
  // The end of the last line is not a break and is left out; comparing k + 1 also keeps an empty
  // list from wrapping the unsigned size.
  for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
    const std::size_t last = ends[k];
    // A break that is bad on both sides, such as "в" before "»", counts once.
    count += soup.words[last]->keep_with_next || soup.words[last + 1]->keep_with_previous;
  }
  return count;
}

// The fewest faults any break with the greedy line count, no break before a dash and no
// overflowing pair of words can have.
int fewest_faults(const Soup& soup, int wrap, std::size_t lines) {
  const std::vector<std::string_view> words = words_of(soup.text);
  const std::size_t n = words.size();
  // Stays this large when no mask qualifies, so the caller's comparison then fails.
  int best = 1 << 30;
  // Bit k set means a break after word k: with four words, mask 5 gives ends 0, 2 and 3, so three
  // lines. There must be at least one word, or n - 1 wraps.
  for (unsigned mask = 0; mask < (1u << (n - 1)); ++mask) {
    if (static_cast<std::size_t>(std::popcount(mask)) + 1 != lines) continue;
    std::vector<std::size_t> ends;
    bool fits = true;
    std::size_t first = 0;
    for (std::size_t k = 0; k < n && fits; ++k) {
      if (k + 1 < n && !(mask & (1u << k))) continue;
      const char* begin = words[first].data();
      const char* end = words[k].data() + words[k].size();
      const std::string_view line(begin, static_cast<std::size_t>(end - begin));
      // Checks the line ending at word k: the next word must not be a dash, and several units must
      // fit the wrap, while a lone unit may overflow.
      fits =
          (k + 1 == n || !is_dash(words[k + 1])) && (units_of(line).size() == 1 || fixed_width(line) <= wrap);
      ends.push_back(k);
      first = k + 1;
    }
    if (fits) best = std::min(best, faults(soup, ends));
  }
  return best;
}

TEST(LineBreak, WordSoupsKeepEveryWordAndTheWidth) {
  // The fixed seed makes a failing round repeatable with the same standard library; another
  // library's distributions may draw differently.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> wrap_of(3, 30);
  std::uniform_int_distribution<std::size_t> size_of(1, 40);
  for (int round = 0; round < 400; ++round) {
    const Soup soup = make_soup(rng, size_of(rng));
    const int wrap = kLetter * wrap_of(rng);
    SCOPED_TRACE("wrap " + std::to_string(wrap) + ": |" + soup.text + "|");
    const std::vector<std::string_view> lines = break_lines(soup.text, wrap, fixed_width);
    std::vector<std::string_view> rejoined;
    for (std::string_view line : lines) {
      // Ends the test on an empty line, as front and back below need a character.
      ASSERT_FALSE(line.empty());
      EXPECT_NE(line.front(), ' ');
      EXPECT_NE(line.back(), ' ');
      const std::vector<std::string_view> words = words_of(line);
      if (units_of(line).size() > 1) {
        EXPECT_LE(fixed_width(line), wrap) << "|" << line << "|";
      }
      // A soup may itself begin with a dash, so the first line is exempt; rejoined is still empty
      // just then.
      if (!rejoined.empty()) {
        EXPECT_FALSE(is_dash(words.front())) << "a line starts with a dash: |" << line << "|";
      }
      rejoined.insert(rejoined.end(), words.begin(), words.end());
    }
    // Comparing the joined words catches a lost, repeated or reordered one.
    EXPECT_EQ(rejoined, words_of(soup.text));
    EXPECT_EQ(lines.size(), greedy_line_count(soup.text, wrap, fixed_width));
  }
}

TEST(LineBreak, WordSoupsHaveTheFewestFaultsTheLineCountAllows) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> wrap_of(3, 16);
  // Kept to 12 words, at most 2048 masks, because each further word doubles what fewest_faults
  // tries.
  std::uniform_int_distribution<std::size_t> size_of(2, 12);
  for (int round = 0; round < 300; ++round) {
    const Soup soup = make_soup(rng, size_of(rng));
    const int wrap = kLetter * wrap_of(rng);
    SCOPED_TRACE("wrap " + std::to_string(wrap) + ": |" + soup.text + "|");
    const std::vector<std::string_view> lines = break_lines(soup.text, wrap, fixed_width);
    // The reference is given the line count break_lines chose, which the test above checks. Fewer
    // faults than the reference fail too: they would mean a break the search rules out.
    EXPECT_EQ(faults(soup, line_ends(lines)), fewest_faults(soup, wrap, lines.size()))
        << "got:" << shown(as_strings(lines));
  }
}

}  // namespace
}  // namespace tambrik::engine
