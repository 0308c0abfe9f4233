// The real texts on the real screens: every ending's shortest run from the start,
// played in both languages, shows a narration and a label for every answer on the way,
// then its end text, and its caption on the new tile.
#include <gtest/gtest.h>

#include "content/loader.h"
#include "harness.h"
#include "screens/story_presentation.h"
#include "story_explorer.h"

namespace tambrik::testing {
namespace {

const content::Content& real_content() {
  // Loaded once, on the first call, and kept until the process ends, so the returned reference
  // stays valid. Each harness then takes its own copy of the content.
  static const content::LoadResult loaded =
      content::load_content(std::filesystem::path(TAMBRIK_SOURCE_DIR) / "content", screens::story_shapes());
  return loaded.content;
}

// What the run needs of the random draw: the outcome of the move's first draw condition, or false
// when the move has none.
bool draw_holds(const std::vector<tools::Condition>& conditions) {
  for (const tools::Condition& c : conditions) {
    if (c.test.check == story::Check::draw_from) return c.held;
  }
  return false;
}

TEST(ShownTexts, EveryEndingsShortestRunShowsItsTextsInBothLanguages) {
  const tools::Exploration exploration = tools::explore(story::game_story());
  for (int rus : {1, 0}) {
    for (int n = 1; n <= 33; ++n) {
      SCOPED_TRACE((rus ? "ru, ending " : "en, ending ") + std::to_string(n));
      std::string endings = "[1]\nmsg=1\n";
      // Ending 33 is reached from a start where endings 1 to 32 are already stored, so its file
      // marks them all; the last argument of shortest_run below must agree with this.
      if (n == 33) {
        for (int k = 1; k <= 32; ++k) endings += std::to_string(k) + "=1\n";
      }
      Harness h(
          Harness::Files{{"game", "[data]\nlung=" + std::to_string(rus) + "\n"}, {"endings.ini", endings}},
          real_content());
      h.tap("start");
      const std::vector<tools::Move> run = tools::shortest_run(exploration, n, n == 33);
      ASSERT_FALSE(run.empty());
      for (const tools::Move& move : run) {
        const std::string node = h.world.game.node();
        SCOPED_TRACE("at " + node);
        const engine::Object* narrator = h.rt.find("text");
        bool narration = false;
        const std::vector<engine::DrawOp> texts = h.texts();
        for (const engine::DrawOp& op : texts) {
          // Only x is compared, because call nodes such as "3b" draw their narration 230 lower
          // than the narrator stands.
          narration |= op.font == engine::Font::narration && !op.content.empty() && op.x == narrator->pos.x;
        }
        EXPECT_EQ(narration, node != "8p");
        const story::Row* row = story::game_story().row(node);
        ASSERT_NE(row, nullptr);
        for (int k = 1; k <= 3; ++k) {
          if (!row->buttons[k - 1].pass.exists()) continue;
          const engine::Point at = h.rt.find("button" + std::to_string(k))->pos;
          bool label = false;
          // The wording of the real texts is not checked, so a label counts by its place:
          // non-empty text drawn exactly at the button's position.
          for (const engine::DrawOp& op : texts) label |= op.x == at.x && op.y == at.y && !op.content.empty();
          EXPECT_TRUE(label) << "no label on button " << k;
        }
        // Set before the tap, which is when the draw is used: 0.99 makes a draw condition hold,
        // 0.0 makes it fail.
        h.fake.next_uniform = draw_holds(move.conditions) ? 0.99 : 0.0;
        h.tap(move.button == tools::kHiddenText ? "text_button" : "button" + std::to_string(move.button));
      }
      ASSERT_EQ(h.rt.screen(), "main_end");
      ASSERT_EQ(story::game_story().ending_of(h.world.game.node()), n);
      std::string end_text;
      for (const engine::DrawOp& op : h.texts()) {
        if (op.font == engine::Font::narration) end_text = op.content;
      }
      EXPECT_FALSE(end_text.empty()) << "no end text";
      h.fake.log.clear();
      h.tap("ending_tile");
      ASSERT_EQ(h.fake.log.size(), 2u);
      // "message " is 8 characters, so the entry must be longer than 18: the prefix and more than
      // 10 characters of caption.
      EXPECT_GT(h.fake.log[1].size(), std::string("message ").size() + 10) << h.fake.log[1];
    }
  }
}

}  // namespace
}  // namespace tambrik::testing
