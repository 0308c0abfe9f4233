/*
 * Checks pseudo_localise, which puts a text in brackets and lengthens its words with wide letters.
 * Table cases fix exact results, and random mixes of words and raw bytes check that the output is
 * valid UTF-8 with the blanks unchanged. Sample narration then goes through break_lines, with a
 * fixed-width font, to see that the longer text takes more lines.
 */
#include "engine/pseudo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_break.h"
#include "text/utf8.h"

namespace tambrik::engine {
namespace {

struct PseudoCase {
  const char* what;
  const char* text;
  const char* expected;
};

const PseudoCase kPseudoCases[] = {
    // what                                        text, expected
    {"a third more, before the closing marks", "Привет, мир!", "[ПриветШШ, мирШ!]"},
    {"one-letter word passes its share on", "в лес", "[в лесШШ]"},
    {"Latin words get a Latin wide letter", "I am", "[I amWW]"},
    {"a dash stays a dash", "Мы ждали его — он пришёл", "[МыШ ждалиШШ егоШ — онШШ пришёлШШ]"},
    {"quotes around a word", "«Стой!» — крикнул он.", "[«СтойШШ!» — крикнулШШШШ онШ.]"},
    {"blanks kept as they are", "Кот  сидел", "[КотШ  сиделШШ]"},
    {"no-break space is part of the word", "тысяч\u00a0вёрст", "[тысяч\u00a0вёрстШШШШ]"},
    {"what a final dash owes goes to the word before", "Да —", "[ДаШШ —]"},
    {"what a final one-letter word owes goes to the word before", "Кот и", "[КотШШ и]"},
    {"leading and trailing blanks stay outside the padding", "  а  ", "[  аШ  ]"},
    {"marks alone are not lengthened", "« »", "[« »]"},
    {"a byte that is not UTF-8 becomes ?", "Кот\xff", "[Кот?ШШ]"},
    {"empty stays empty: an empty label means no label", "", ""},
};

TEST(PseudoLocalise, Cases) {
  for (const PseudoCase& c : kPseudoCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pseudo_localise(c.text), c.expected) << "text |" << c.text << "|";
  }
}

std::size_t code_points(std::string_view s) { return text::count_code_points(s); }

// Lengths of the runs of ordinary blanks, in order: "  а  " gives 2 and 2. A no-break space does
// not count.
std::vector<std::size_t> blank_runs(std::string_view s) {
  std::vector<std::size_t> runs;
  for (std::size_t pos = 0; (pos = s.find(' ', pos)) != std::string_view::npos;) {
    const std::size_t end = std::min(s.find_first_not_of(' ', pos), s.size());
    runs.push_back(end - pos);
    pos = end;
  }
  return runs;
}

TEST(PseudoLocalise, AnyBytesGiveValidUtf8WithTheSameBlanks) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> size_of(1, 60);
  const std::string_view kPieces[] = {" ", "  ", "в", "кот", "—", "«", "»", "!", "ab", "\u00a0"};
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces));  // the last index: a raw byte
  for (int round = 0; round < 500; ++round) {
    std::string text;
    for (std::size_t n = size_of(rng); n > 0; --n) {
      const std::size_t k = piece(rng);
      if (k < std::size(kPieces)) {
        text += kPieces[k];
      } else {
        // A raw byte may be a blank itself; it then lengthens or adds a run in the input and must
        // do the same in the output.
        text += static_cast<char>(byte(rng));
      }
    }
    SCOPED_TRACE("text |" + text + "|");
    const std::string out = pseudo_localise(text);
    ASSERT_EQ(text::invalid_utf8_at(out), std::nullopt) << "|" << out << "|";
    // With two bytes or more the brackets are separate characters. The text has at least one byte,
    // so the rule that empty stays empty does not come into play.
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.front(), '[');
    EXPECT_EQ(out.back(), ']');
    EXPECT_EQ(blank_runs(out), blank_runs(text)) << "|" << out << "|";
  }
}

TEST(PseudoLocalise, NarrationGrowsByAThirdAndStillWraps) {
  const char* const kNarration[] = {
      "Утром мы с братом пошли в старый лес за грибами, а вернулись к ночи.",
      "«Кто там?» — спросил кот и, не дождавшись ответа, ушёл спать.",
      "The dragon looked at me, and I looked at the dragon: a long, awkward silence.",
  };
  const MeasureText fixed = [](std::string_view s) { return 10 * static_cast<int>(code_points(s)); };
  for (const char* text : kNarration) {
    SCOPED_TRACE(text);
    const std::string out = pseudo_localise(text);
    // Multiplied out to stay in whole numbers: 60 code points must become at least 80.
    EXPECT_GE(3 * code_points(out), 4 * code_points(text)) << "|" << out << "|";
    // At 10 units a code point, a line holds 30 of them.
    EXPECT_GT(break_lines(out, 300, fixed).size(), break_lines(text, 300, fixed).size())
        << "|" << out << "| does not wrap like its text";
  }
}

}  // namespace
}  // namespace tambrik::engine
