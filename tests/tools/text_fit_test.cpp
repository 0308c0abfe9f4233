// The fit of texts with the real fonts: texts built to run one line past their place, a word
// too wide for its wrap, and the call nodes' smaller room.
#include <gtest/gtest.h>

#include "engine/line_break.h"
#include "screens/style.h"
#include "text_fit.h"
#include "tools_fixture.h"

namespace tambrik::tools {
namespace {

using namespace testing_support;

// Opens the real fonts afresh for each test. Texts are built by measuring with those fonts, so the
// tests hold line counts and not fixed strings.
class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    fonts = FontMeasure::open(real_fonts(), error);
    // A fatal failure in SetUp keeps the test body from running, so no test dereferences a null
    // `fonts`.
    ASSERT_NE(fonts, nullptr) << error;
  }
  // A text of ordinary words that breaks into exactly `lines` lines.
  std::string text_of_lines(engine::Font role, int wrap, int lines) const {
    static const char* kWords[] = {"the", "door", "is",     "painted", "on",
                                   "the", "wall", "again,", "Muffin",  "says"};
    std::string text;
    // Adds one word at a time, going round the list, until the next word would need line `lines` +
    // 1. The result is the fullest text of that count, provided one more word adds at most one
    // line; each word must therefore be narrower than the wrap.
    for (std::size_t i = 0;; ++i) {
      std::string longer = text + (text.empty() ? "" : " ") + kWords[i % std::size(kWords)];
      const auto measure = [&](std::string_view s) { return fonts->width(role, s); };
      // `text` is still without the word that overflowed, so it is the last version that fitted.
      if (engine::check_layout(longer, wrap, measure).lines > lines) return text;
      text = std::move(longer);
    }
  }
  std::unique_ptr<FontMeasure> fonts;
};

TEST_F(TextFit, ATextOneLinePastItsPlaceIsNamedWithBothCounts) {
  // The limits are asked of the fonts, so the expected messages below follow them if the fonts
  // change.
  const int label = label_lines(*fonts);
  const int narration = narration_lines(*fonts, "2a");
  ASSERT_GE(label, 1);
  ASSERT_GT(narration, label);

  content::Content c;
  c.en.nodes["5v"].plain.labels[1] = text_of_lines(engine::Font::label, screens::kLabelWrap, label + 1);
  // Exactly at the limit and absent from `expected`: the check must accept a count equal to what
  // the button holds.
  c.en.nodes["5v"].plain.labels[0] = text_of_lines(engine::Font::label, screens::kLabelWrap, label);  // fits
  c.ru.nodes["2a"].plain.narration =
      text_of_lines(engine::Font::narration, screens::kNarrationWrap, narration + 1);
  // A text of the sword variant has the variant in its key, "7k.sword.labels[2]", while a plain
  // one is just "5v.labels[1]".
  c.ru.nodes["7k"].sword.emplace().labels[2] =
      text_of_lines(engine::Font::label, screens::kLabelWrap, label + 1);
  c.en.nodes["1a"].all_endings_label = text_of_lines(engine::Font::label, screens::kLabelWrap, label + 1);
  // An ending carries its own wrap, so the text is built at the same 660 that is set on the next
  // line; another width would give another line count.
  c.ru.endings[8].text = text_of_lines(engine::Font::narration, 660, kEndTextLines + 1);
  c.ru.endings[8].wrap = 660;

  std::vector<std::string> got;
  for (const content::Fault& f : check_fit(c, *fonts).faults) got.push_back(f.line());
  const std::string over = std::to_string(label + 1) + " lines, the button holds " + std::to_string(label);
  // The whole vector is compared, so order counts too: ru before en, story before endings, and 1a
  // before 5v although 5v was filled in first.
  const std::vector<std::string> expected = {
      "ru/story.toml: 2a.text: " + std::to_string(narration + 1) + " lines, the card holds " +
          std::to_string(narration),
      "ru/story.toml: 7k.sword.labels[2]: " + over,
      "ru/endings.toml: 8.text: " + std::to_string(kEndTextLines + 1) + " lines, the ending screen holds " +
          std::to_string(kEndTextLines),
      "en/story.toml: 1a.all_endings_label: " + over,
      "en/story.toml: 5v.labels[1]: " + over,
  };
  EXPECT_EQ(got, expected);
}

TEST_F(TextFit, TheCallNodesHoldFewerLinesThanTheOthers) {
  const int usual = narration_lines(*fonts, "2a");
  const int call = narration_lines(*fonts, "3b");
  EXPECT_LT(call, usual);
  EXPECT_EQ(narration_lines(*fonts, "4d"), call);

  content::Content c;
  // As `call` is below `usual`, call + 1 lines still fit 2a but run one past 3b, so the same text
  // must give one fault and not two.
  const std::string text = text_of_lines(engine::Font::narration, screens::kNarrationWrap, call + 1);
  c.en.nodes["2a"].plain.narration = text;
  c.en.nodes["3b"].plain.narration = text;
  std::vector<std::string> got;
  for (const content::Fault& f : check_fit(c, *fonts).faults) got.push_back(f.line());
  EXPECT_EQ(got, (std::vector<std::string>{"en/story.toml: 3b.text: " + std::to_string(call + 1) +
                                           " lines, the card holds " + std::to_string(call)}));
}

TEST_F(TextFit, AWordWiderThanItsWrapIsNamed) {
  content::Content c;
  // There is no space in it to break at, so it has to go on a line whole.
  const std::string word(80, 'W');
  c.en.nodes["2a"].plain.narration = "A short start and then " + word + " at the end.";
  const std::vector<content::Fault> faults = check_fit(c, *fonts).faults;
  // Fatal, because faults[0] is read next. One fault also means the wide word isn't reported a
  // second time for its line count.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].key, "2a.text");
  EXPECT_EQ(faults[0].what, "the word \"" + word + "\" is " +
                                std::to_string(fonts->width(engine::Font::narration, word)) +
                                " wide, the wrap is 640");
}

TEST_F(TextFit, TheReportNamesTheFullestTextOfEachKind) {
  content::Content c;
  c.en.nodes["2a"].plain.narration = "Short.";
  c.en.nodes["2b"].plain.narration = text_of_lines(engine::Font::narration, screens::kNarrationWrap, 3);
  const FitReport report = check_fit(c, *fonts);
  // Both narrations are of one kind and share one entry, where the three lines of 2b beat the
  // single line of 2a.
  ASSERT_EQ(report.fullest.size(), 1u);
  EXPECT_EQ(report.fullest[0].where, "en/story.toml: 2b.text");
  EXPECT_EQ(report.fullest[0].lines, 3);
}

TEST(FontMeasure, AMissingFontIsNamedWithItsPackage) {
  TempFolder empty;
  std::string error;
  EXPECT_EQ(FontMeasure::open(empty.path(), error), nullptr);
  EXPECT_NE(error.find("PTF55F.ttf"), std::string::npos) << error;
  EXPECT_NE(error.find("fonts-paratype"), std::string::npos) << error;
}

}  // namespace
}  // namespace tambrik::tools
