// The custom quest's two screens on the real runtime: what they draw, the four choices, the
// back key at every stage, and sharing the story that is shown.
#include <gtest/gtest.h>

#include "../screens/harness.h"
#include "quest/quest.h"
#include "quest_support.h"
#include "screens/layout.h"

namespace tambrik::testing {
namespace {

// The tests walk the custom quest by tapping objects by name: from the menu into room_custom,
// through four choices to room_custom_end, and back. QuestHarness makes the random picks known
// through next_pick, so the texts drawn can be compared with what the quest functions give for the
// same state. Effects on the platform are read from the fake's log, cut at a position noted just
// before the action, so that entries from the way there do not count.
constexpr std::string_view kShareMessage =
    "Обязательно скопируйте историю в комментарий! Иначе ее не будет видно!";
constexpr std::string_view kShareTitle = "Тамбрик - юмористический текстовый квест";

// The quest's phrases are the real ones, while addresses and button texts are fixed here, so the
// expected links and labels do not depend on the settings files.
struct QuestHarness : Harness {
  QuestHarness() {
    content.quest = quest::testing::real_content().quest;
    content.settings.share_base = "https://share.test";
    content.settings.store_page = "https://store.test/details?id=org.tambrik.quest";
    content.ru.ui.texts["quest.share"] = "Поделиться";
    content.ru.ui.texts["quest.share_message"] = std::string(kShareMessage);
    content.ru.ui.texts["quest.share_title"] = std::string(kShareTitle);
    content.ru.ui.texts["common.main_menu"] = "Главное меню";
  }
  void enter_quest() {
    tap("custom");
    // A fatal failure leaves only this helper; the calling test carries on and fails at its own
    // checks.
    ASSERT_EQ(rt.screen(), "room_custom");
  }
  // The texts of the stage now showing, rebuilt from what the shared values say was drawn.
  quest::StageText expected_stage() const {
    // One pick serves every slot, reduced by the size of that slot's list: a pick of 9 means entry
    // 9 of a list of 16 but entry 3 of a list of 6. next_pick must still hold the value it had on
    // entering, or the texts rebuilt here are not those drawn.
    quest::Draws d;
    for (const quest::SlotDef& s : quest::kSlots) {
      d.text[quest::index(s.slot)] = content.quest.lists.at(std::string(quest::name(
          s.list)))[fake.next_pick % content.quest.lists.at(std::string(quest::name(s.list))).size()];
    }
    return quest::stage_text(content.quest, d, quest::stage_of(world.game));
  }
  std::vector<std::string> log_since(std::size_t from) const {
    return {fake.log.begin() + static_cast<long>(from), fake.log.end()};
  }
};

// Whole operations are compared, so every field not set here is expected to keep its default.
engine::DrawOp text_op(engine::Font font, std::string text, engine::Point at, int wrap) {
  engine::DrawOp op;
  op.kind = engine::DrawOp::Kind::text;
  op.content = std::move(text);
  op.x = at.x;
  op.y = at.y;
  op.wrap = wrap;
  op.font = font;
  op.halign = engine::HAlign::centre;
  op.valign = engine::VAlign::middle;
  return op;
}

TEST(QuestScreen, EachStageDrawsItsNarrationAndLabelsCentredAtWrap660) {
  QuestHarness h;
  h.fake.next_pick = 5;
  h.enter_quest();
  for (int stage = 1; stage <= quest::kStageCount; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    h.rt.finish_frame();
    ASSERT_EQ(quest::stage_of(h.world.game), stage);
    const quest::StageText want = h.expected_stage();
    const auto at = [](std::string_view object) { return screens::place("room_custom", object); };
    // Comparing the whole vector also fixes the order of drawing and rules out a fifth text.
    EXPECT_EQ(h.texts(), (std::vector<engine::DrawOp>{
                             text_op(engine::Font::narration, want.narration, at("text_custom"), 660),
                             text_op(engine::Font::label, want.labels[0], at("button1_custom"), 660),
                             text_op(engine::Font::label, want.labels[1], at("button2_custom"), 660),
                             text_op(engine::Font::label, want.labels[2], at("button3_custom"), 660),
                         }));
    const auto pictures = h.pictures();
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), "custom_narrator"), 1);
    // The buttons vary with the stage: 1 taps button 2, 2 taps button 3 and 3 taps button 1. Stage
    // 4 taps nothing, since its choice would leave the room.
    if (stage < quest::kStageCount) h.tap("button" + std::to_string(stage % 3 + 1) + "_custom");
  }
}

TEST(QuestScreen, OutsideTheStagesOnlyTheNarratorsLookIsDrawn) {
  QuestHarness h;
  h.enter_quest();
  // The level is moved past the last stage by hand, without a choice, so the room stays open with
  // no stage to show.
  h.world.game.level = 5;
  h.rt.finish_frame();
  EXPECT_EQ(h.texts(), std::vector<engine::DrawOp>{});
  const auto pictures = h.pictures();
  EXPECT_NE(std::find(pictures.begin(), pictures.end(), "custom_narrator"), pictures.end());
}

TEST(QuestScreen, BackAtAnyStageClicksAndLeadsToTheMenuAndEnteringAgainDrawsAnew) {
  for (int stage = 1; stage <= quest::kStageCount; ++stage) {
    SCOPED_TRACE("back at stage " + std::to_string(stage));
    QuestHarness h;
    h.fake.next_pick = 1;
    h.enter_quest();
    // Each tap moves one stage on, so stage - 1 taps reach the wanted one.
    for (int k = 1; k < stage; ++k) h.tap("button1_custom");
    ASSERT_EQ(quest::stage_of(h.world.game), stage);
    const std::size_t from = h.fake.log.size();
    h.rt.back_key();
    h.rt.finish_frame();
    EXPECT_EQ(h.log_since(from), (std::vector<std::string>{"click", "screen menu", "reseed"}));
    EXPECT_EQ(h.rt.screen(), "menu");

    const std::string old_place = h.world.game.s[1];
    // With another pick the place must change: it was entry 1 of c1 and is now entry 2. An
    // unchanged s[1] would mean the old draw was kept.
    h.fake.next_pick = 2;
    h.enter_quest();
    EXPECT_EQ(quest::stage_of(h.world.game), 1);
    EXPECT_NE(h.world.game.s[1], old_place);
    EXPECT_EQ(h.world.game.s[1], h.content.quest.lists.at("c1")[2]);
  }
}

TEST(QuestScreen, TheFourthChoiceLeadsToTheResultWithTheStoryAssembled) {
  QuestHarness h;
  h.fake.next_pick = 3;
  h.enter_quest();
  const std::array<int, 4> buttons = {3, 1, 2, 2};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(h.rt.screen(), "room_custom") << "after " << i << " choices";
    h.tap("button" + std::to_string(buttons[i]) + "_custom");
  }
  ASSERT_EQ(h.rt.screen(), "room_custom_end");
  EXPECT_EQ(h.world.game.level, state::Level(5));
  EXPECT_EQ(h.world.game.opa, quest::assemble_story(h.content.quest, h.world.game));
  // The last stored line has no mark of its own; the story adds the exclamation mark and the
  // closing quote.
  EXPECT_TRUE(h.world.game.opa.ends_with(h.world.game.s[10] + "!\""));

  const auto at = [](std::string_view object) { return screens::place("room_custom_end", object); };
  // The story is drawn 230 below the place of text_custom_end, not on it.
  const engine::Point narrator = at("text_custom_end");
  EXPECT_EQ(h.texts(),
            (std::vector<engine::DrawOp>{
                text_op(engine::Font::label, h.world.game.opa, {narrator.x, narrator.y + 230}, 660),
                text_op(engine::Font::label, "Поделиться", at("share"), 620),
                text_op(engine::Font::label, "Главное меню", at("back"), 620),
            }));

  const std::size_t from = h.fake.log.size();
  h.rt.back_key();
  h.rt.finish_frame();
  EXPECT_EQ(h.log_since(from), (std::vector<std::string>{"click", "screen menu", "reseed"}));
}

TEST(QuestScreen, ShareCopiesTheStoryShowsTheMessageThenOpensTheLinkOfTheStoryShown) {
  QuestHarness h;
  std::string first_story;
  for (std::size_t pick : {4u, 9u}) {
    SCOPED_TRACE("picks " + std::to_string(pick));
    h.fake.next_pick = pick;
    h.enter_quest();
    for (int k = 0; k < 4; ++k) h.tap("button2_custom");
    ASSERT_EQ(h.rt.screen(), "room_custom_end");
    const std::string link = quest::share_link(h.content.settings, kShareTitle, h.world.game.opa);
    // Sharing twice must give the same four calls in the same order: the first share uses nothing
    // up.
    for (int again = 0; again < 2; ++again) {
      const std::size_t from = h.fake.log.size();
      h.tap("share");
      EXPECT_EQ(h.log_since(from), (std::vector<std::string>{"click", "copy " + h.world.game.opa,
                                                             "message " + std::string(kShareMessage),
                                                             "link " + link + " _blank"}));
    }
    // A second visit shares its own story, not the first one's.
    EXPECT_NE(h.world.game.opa, first_story);
    // Empty in the first round, where the comparison above only shows that there is a story; it
    // tells the two visits apart in the second.
    first_story = h.world.game.opa;
    h.tap("back");
    ASSERT_EQ(h.rt.screen(), "menu");
  }
}

TEST(QuestScreen, APressOnShareReleasedElsewhereSharesNothing) {
  QuestHarness h;
  h.enter_quest();
  for (int k = 0; k < 4; ++k) h.tap("button1_custom");
  const engine::Object* share = h.rt.find("share");
  ASSERT_NE(share, nullptr);
  h.settle();
  const std::size_t from = h.fake.log.size();
  h.rt.press(share->area().centre());
  // The release falls 40 above the button's top edge. The press alone makes the click, while
  // sharing waits for a release on the button.
  h.rt.release({share->area().centre().x, share->area().top - 40});
  h.rt.finish_frame();
  EXPECT_EQ(h.log_since(from), (std::vector<std::string>{"click"}));
  // The button must also come up again, though its action did not run.
  EXPECT_EQ(h.rt.find("share")->pressed_flag(), 0);
}

}  // namespace
}  // namespace tambrik::testing
