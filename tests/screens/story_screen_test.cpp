// The story screen's drawing, node by node, through the real runtime.
#include <gtest/gtest.h>

#include "harness.h"

namespace tambrik::testing {
namespace {

using engine::DrawOp;

TEST(StoryScreen, OnlyTheFirstNodeHasPlainLabels) {
  for (const char* node : {"1a", "2a"}) {
    SCOPED_TRACE(node);
    Harness h;
    h.story_at(node);
    const bool plain = std::string(node) == "1a";
    const DrawOp* narration = h.text("ru narration " + std::string(node));
    ASSERT_NE(narration, nullptr);
    EXPECT_EQ(narration->font, engine::Font::narration);
    EXPECT_EQ(narration->colour, 1u);
    EXPECT_FLOAT_EQ(narration->alpha, 0.8f);
    EXPECT_EQ(narration->wrap, 640);
    for (int k = 1; k <= 3; ++k) {
      const DrawOp* label = h.text("ru label " + std::to_string(k) + " " + node);
      ASSERT_NE(label, nullptr) << k;
      EXPECT_EQ(label->font, engine::Font::label);
      EXPECT_EQ(label->colour, plain ? 0u : 1u);
      EXPECT_FLOAT_EQ(label->alpha, plain ? 1.0f : 0.8f);
      EXPECT_EQ(label->wrap, 620);
      const engine::Object* button = h.rt.find("button" + std::to_string(k));
      // Labels are drawn at the button's own position, which shown_texts_test.cpp relies on to
      // tell which button a label belongs to.
      EXPECT_EQ(label->x, button->pos.x);
      EXPECT_EQ(label->y, button->pos.y);
    }
  }
}

TEST(StoryScreen, TheThirdAnswerAtTheStartFollowsTheFirstThirtyTwoEndings) {
  struct Case {
    int missing;
    int ending33;
    bool all_label;
  };
  // Ending 33 has no say: with all of 1 to 32 reached the special label shows whether it is 0 or
  // 1, and with one of them missing ending 33 does not make up for it.
  for (const Case& c : {Case{0, 0, true}, Case{0, 1, true}, Case{32, 1, false}, Case{1, 0, false}}) {
    SCOPED_TRACE("missing " + std::to_string(c.missing) + " ending33 " + std::to_string(c.ending33));
    Harness h;
    h.tap("start");
    // A missing of 0 matches no n from 1 to 32, so every flag is set; 32 and 1 leave out the last
    // and the first, the two ends of the range.
    for (int n = 1; n <= 32; ++n) h.world.game.ending[n] = n == c.missing ? 0 : 1;
    h.world.game.ending[33] = c.ending33;
    h.rt.finish_frame();
    EXPECT_EQ(h.text("ru all endings label") != nullptr, c.all_label);
    EXPECT_EQ(h.text("ru label 3 1a") != nullptr, !c.all_label);
    if (c.all_label) {
      EXPECT_EQ(h.texts().back().content, "ru all endings label");
    }
  }
}

TEST(StoryScreen, CallNodesDrawTheCallOverTheBackdropLowerTextAndOneAnswer) {
  for (const char* node : {"3b", "4d"}) {
    SCOPED_TRACE(node);
    Harness h;
    h.story_at(node);
    const engine::Object* narrator = h.rt.find("text");
    const auto pics = h.pictures();
    auto backdrop = std::find(pics.begin(), pics.end(), "backdrop");
    auto call = std::find(pics.begin(), pics.end(), "call");
    ASSERT_NE(backdrop, pics.end());
    ASSERT_NE(call, pics.end());
    // Later operations paint over earlier ones, so the call must come after the backdrop in the
    // list or it could be covered.
    EXPECT_LT(backdrop - pics.begin(), call - pics.begin());
    const DrawOp* narration = h.text("ru narration " + std::string(node));
    ASSERT_NE(narration, nullptr);
    EXPECT_EQ(narration->y, narrator->pos.y + 230);
    EXPECT_EQ(narration->x, narrator->pos.x);
    const auto texts = h.texts();
    EXPECT_EQ(texts.size(), 2u);  // the narration and the third label
    EXPECT_NE(h.text("ru label 3 " + std::string(node)), nullptr);
  }
}

TEST(StoryScreen, TheHiddenPageShowsOnlyItsLabelsAndTheHiddenText) {
  Harness h;
  h.story_at("8o");
  h.tap("button2");
  ASSERT_EQ(h.world.game.node(), "8p");
  const auto pics = h.pictures();
  EXPECT_EQ(std::count(pics.begin(), pics.end(), "backdrop"), 0);
  EXPECT_EQ(std::count(pics.begin(), pics.end(), "hidden_text"), 1);
  for (const DrawOp& op : h.texts()) EXPECT_NE(op.font, engine::Font::narration) << op.content;
  EXPECT_EQ(h.texts().size(), 3u);
  ASSERT_EQ(h.named("text_button").size(), 1u);
  // The hidden text stands where the narrator stands, so it takes the place of the narration this
  // page lacks.
  EXPECT_EQ(h.named("text_button")[0]->pos, h.rt.find("text")->pos);
}

TEST(StoryScreen, HiddenTextTouchesNeedToStartAndEndOnIt) {
  Harness h;
  h.story_at("8o");
  h.tap("button1");
  const engine::Point hidden = h.rt.find("text_button")->area().centre();
  const engine::Point answer = h.rt.find("button3")->area().centre();
  // Pressed on the hidden text, released on an answer, and the other way round: nothing.
  h.rt.press(hidden);
  h.rt.release(answer);
  h.rt.press(answer);
  h.rt.release(hidden);
  h.rt.finish_frame();
  EXPECT_EQ(h.world.game.node(), "8p");
  // The look has to be the resting one again: a touch that came to nothing must not leave the
  // hidden text looking pressed.
  EXPECT_EQ(h.rt.find("text_button")->look->name, "hidden_text");
  h.tap("text_button");
  EXPECT_EQ(h.rt.screen(), "main_end");
  EXPECT_EQ(h.world.game.node(), "8s");
  // "8s" is ending 25, and reaching it is written to the file straight away, without first
  // returning to the menu.
  EXPECT_NE(h.records.files["endings.ini"].find("25=1"), std::string::npos);
}

// The run from "6g" to "7k" through the real buttons, taking or leaving the sword.
TEST(StoryScreen, TheFightNodeShowsTheTextsOfTheSwordOrOfNone) {
  for (int take : {1, 3}) {
    SCOPED_TRACE(take == 1 ? "sword taken" : "sword left");
    Harness h;
    h.story_at("6g");
    // The first tap at "6g" takes the sword with button 1 or leaves it with button 3; the six
    // after it are the same for both runs, so the sword is the only difference on arrival at "7k".
    for (const char* button : {take == 1 ? "button1" : "button3", "button3", "button1", "button2", "button1",
                               "button1", "button1"}) {
      h.tap(button);
    }
    ASSERT_EQ(h.world.game.node(), "7k");
    const std::string variant = take == 1 ? " sword" : "";
    // text() compares whole strings, so "ru narration 7k" is not found when only "ru narration 7k
    // sword" was drawn.
    EXPECT_NE(h.text("ru narration 7k" + variant), nullptr);
    for (int k = 1; k <= 3; ++k)
      EXPECT_NE(h.text("ru label " + std::to_string(k) + " 7k" + variant), nullptr);
    h.tap("button1");
    EXPECT_EQ(h.world.game.node(), take == 1 ? "7l" : "7p");
  }
}

TEST(StoryScreen, TheBackKeyClicksAndLeavesWithoutRecording) {
  Harness h;
  h.story_at("6c");
  // Cleared after the walk there, so that the click counted below is the back key's alone.
  h.fake.log.clear();
  h.rt.back_key();
  EXPECT_EQ(h.rt.screen(), "menu");
  EXPECT_EQ(h.fake.count("click"), 1);
  // The default harness starts without this file, so its absence shows that nothing was written on
  // the way out.
  EXPECT_FALSE(h.records.files.contains("endings.ini"));
  h.tap("start");
  EXPECT_EQ(h.world.game.node(), "1a");
}

// A visit left halfway leaves nothing behind: the next entry starts at "1a" with no new
// marks, both passage counters at 0, no stays counted on the empty page and no sword.
TEST(StoryScreen, EveryEntryStartsTheRunAfresh) {
  Harness h;
  h.story_at("6g");  // drawn: the hero holds the sword
  h.world.game.iup = 7;
  h.world.game.idown = 3;
  h.world.game.ending_new[5] = 1;
  h.story_at("5v");
  // These 15 stays are fewer than the 20 the page allows. If they carried over, the sixth tap of
  // the next visit would be the 21st and lead to "5z" too early.
  for (int i = 0; i < 15; ++i) h.tap("button2");
  ASSERT_EQ(h.world.game.node(), "5v");
  h.rt.back_key();
  h.tap("start");
  EXPECT_EQ(h.world.game.node(), "1a");
  EXPECT_EQ(h.world.game.iup, 0);
  EXPECT_EQ(h.world.game.idown, 0);
  EXPECT_EQ(h.world.game.ending_new, decltype(h.world.game.ending_new){});

  h.story_at("5v");
  for (int i = 0; i < 20; ++i) h.tap("button2");
  EXPECT_EQ(h.world.game.node(), "5v") << "the stays of the visit before still counted";
  h.tap("button2");
  EXPECT_EQ(h.world.game.node(), "5z");

  // Leaving the screen makes story_at tap start again; while the story screen is up it only sets
  // the node, and the old run would go on.
  h.rt.back_key();
  h.story_at("7k");
  h.tap("button1");
  EXPECT_EQ(h.world.game.node(), "7p") << "the sword of the visit before still held";
}

TEST(StoryScreen, EnglishDrawsTheEnglishTexts) {
  // The harness opens in Russian unless told otherwise, so the stored language is given here.
  Harness h(Harness::Files{{"game", "[data]\nlung=0\n"}});
  h.story_at("2a");
  EXPECT_NE(h.text("en narration 2a"), nullptr);
  EXPECT_EQ(h.text("ru narration 2a"), nullptr);
}

}  // namespace
}  // namespace tambrik::testing
