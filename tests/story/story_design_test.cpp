// The game's story against its design, as the one explorer finds it: every id reached,
// nothing stuck, the cycles, and each ending reached from exactly its designed ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "story_explorer.h"
#include "story_fixture.h"

namespace tambrik::story {
namespace {

using tools::Exploration;
using tools::Properties;

// Explores the game's story once, derives its properties once, and holds both up against figures
// and lists written out by hand. The two accessors keep their results in function-local statics,
// so whichever test asks first pays for the exploration and the others share it unchanged. The
// last test goes back to the explored moves and plays each ending move on the story engine, which
// ties the explorer's findings to what a run does; the other tests read the derived properties or
// the story table's rows.
const Exploration& game_exploration() {
  static const Exploration ex = tools::explore(game_story());
  return ex;
}
const Properties& game_properties() {
  // Fetches the exploration through its accessor, so it exists by the time the properties need it,
  // whichever test runs first.
  static const Properties p = tools::properties(game_story(), game_exploration());
  return p;
}

TEST(GameStoryDesign, EveryIdIsReachedAndNothingIsStuck) {
  const Properties& p = game_properties();
  // 131 is the 98 story rows plus one end node for each of the 33 endings.
  EXPECT_EQ(p.reached.size(), 131u);
  EXPECT_TRUE(p.unreachable.empty()) << ::testing::PrintToString(p.unreachable);
  EXPECT_TRUE(p.dead_ends.empty()) << ::testing::PrintToString(p.dead_ends);
  EXPECT_TRUE(p.traps.empty()) << ::testing::PrintToString(p.traps);
  EXPECT_TRUE(p.unknown_targets.empty());
  EXPECT_TRUE(p.ending_mismatches.empty());
  EXPECT_TRUE(p.unreached_endings.empty());
  EXPECT_FALSE(p.cut_short);
}

TEST(GameStoryDesign, ThreeCyclesAndTheCountedStay) {
  const Properties& p = game_properties();
  ASSERT_EQ(p.cycles.size(), 3u) << ::testing::PrintToString(p.cycles);
  // The way back to the start: the 50 story nodes on some path from "1a" to "6z".
  const int back = tools::cycle_of(p, "1a");
  // A negative index has to stop the test here: the cast to size_t below would turn it into a huge
  // one.
  ASSERT_GE(back, 0);
  const auto& start_cycle = p.cycles[static_cast<std::size_t>(back)];
  EXPECT_EQ(start_cycle.size(), 50u);
  for (const char* node : {"1a", "2c", "3b", "4d", "5v", "6f", "6y", "6z"})
    EXPECT_EQ(tools::cycle_of(p, node), back) << node;
  for (const char* node : {"5r", "6h", "6g", "7k", "8p", "6b", "6c", "6e"})
    EXPECT_NE(tools::cycle_of(p, node), back) << node;
  // find compares whole vectors, so the cycle must hold exactly these nodes in exactly this order.
  EXPECT_NE(std::find(p.cycles.begin(), p.cycles.end(), std::vector<std::string>{"1z", "6h"}),
            p.cycles.end());
  EXPECT_NE(std::find(p.cycles.begin(), p.cycles.end(), std::vector<std::string>{"5r", "7r", "7t", "7u"}),
            p.cycles.end());
  EXPECT_EQ(p.stays, std::vector<std::string>{"5v"});
}

// Every ending's ways in, as the story was designed, with the tests on the way there.
TEST(GameStoryDesign, EachEndingIsReachedFromExactlyItsDesignedWays) {
  const std::map<int, std::string> designed = {
      {1, "2c 3"},
      {2, "3c 2; 4c 2; 5a 2; 5b 2; 5d 2; 5e 2"},
      {3, "6c 1; 6c 2; 6c 3"},
      {4, "4h 2"},
      {5, "4j 2; 4j 3"},
      {6, "5v 2 (z5 >= 20)"},
      {7, "1z 1 (iup >= 10); 1z 2 (idown >= 10); 6h 1 (iup >= 10); 6h 2 (idown >= 10)"},
      {8, "6f 2; 6l 1"},
      {9, "6t 2"},
      {10, "6j 1; 6j 2"},
      {11, "6y 2"},
      {12, "6g 2"},
      {13, "7b 1; 7b 2; 7e 2; 7e 3"},
      {14, "7f 1; 7f 3; 7h 2; 7h 3; 7i 2; 7i 3"},
      {15, "7k 1 (sword = 1); 7m 1; 7m 2"},
      {16, "7k 3 (sword = 1, r < 0.85); 7m 3 (r < 0.85)"},
      {17, "7k 3 (sword = 1, r >= 0.85); 7m 3 (r >= 0.85)"},
      {18, "7p 1; 7p 2; 7p 3"},
      {19, "7r 3"},
      {20, "7x 1; 7x 2"},
      {21, "8e 1; 8e 3"},
      {22, "8b 2 (r < 0.86); 8b 3; 8g 1; 8i 1; 8i 3; 8j 1; 8j 2; 8j 3"},
      {23, "8k 1"},
      {24, "8k 2; 8k 3"},
      {25, "hidden text at 8p"},
      {26, "8p 1; 8p 2"},
      {27, "8t 1"},
      {28, "8x 3"},
      {29, "9a 1; 9a 2; 9a 3"},
      {30, "8y 1; 8y 2; 8y 3"},
      {31, "9e 1; 9e 3; 9x 1; 9x 2; 9x 3"},
      {32, "9i 1; 9i 2; 9i 3"},
      {33, "1a 3 (endings 1-32 found)"},
  };
  const Properties& p = game_properties();
  // With exactly 33 keys found and each of the 33 designed keys looked up below, an ending outside
  // the design cannot slip through.
  ASSERT_EQ(p.reached_from.size(), 33u);
  for (const auto& [ending, expected] : designed) {
    SCOPED_TRACE("ending " + std::to_string(ending));
    std::set<std::string> got;
    for (const tools::Way& way : p.reached_from.at(ending)) got.insert(tools::way_text(way));
    std::set<std::string> want;
    std::stringstream in(expected);
    // ws drops the blank after each semicolon, so "4j 2; 4j 3" gives "4j 2" and "4j 3". Commas
    // inside the brackets do not split an item.
    for (std::string item; std::getline(in >> std::ws, item, ';');) want.insert(item);
    EXPECT_EQ(got, want);
  }
}

TEST(GameStoryDesign, SeventyEightEntriesCanEndTheStory) {
  // Endings 16 and 17 share their two entries; ending 25 has no button entry.
  std::set<std::pair<std::string, int>> entries;
  for (const auto& [ending, ways] : game_properties().reached_from) {
    for (const tools::Way& way : ways) {
      // The lists above name 80 button ways; "7k 3" and "7m 3" each stand under both 16 and 17,
      // and the set folds them to 78.
      if (way.button != tools::kHiddenText) entries.insert({way.node, way.button});
    }
  }
  EXPECT_EQ(entries.size(), 78u);
}

TEST(GameStoryDesign, ExactlyFourPairsHaveNoEntry) {
  std::set<std::string> missing;
  for (const Row& row : game_story().rows) {
    for (int k = 1; k <= kButtons; ++k) {
      if (!row.buttons[k - 1].pass.exists()) missing.insert(std::string(row.node) + " " + std::to_string(k));
    }
  }
  EXPECT_EQ(missing, (std::set<std::string>{"3b 1", "3b 2", "4d 1", "4d 2"}));
  EXPECT_EQ(game_story().rows.size(), 98u);
}

// Every release that ends the story, replayed from its run state: the ending is recorded
// once, the ending screen asked for once, and the run stands on the ending's end node.
TEST(GameStoryDesign, EveryWayIntoAnEndingRecordsItOnceAndShowsItsScreen) {
  const Exploration& ex = game_exploration();
  for (const tools::Move& m : ex.moves) {
    if (m.ending == 0) continue;
    const tools::RunState& from = ex.states[m.from];
    SCOPED_TRACE(from.node + " " + std::to_string(m.button) + ", ending " + std::to_string(m.ending));
    testing::StoryRun r;
    r.game.set_node(from.node);
    r.game.iup = from.iup;
    r.game.idown = from.idown;
    // The run state keeps one flag for all of 1 to 32, so the replay sets them all alike and
    // leaves 33 at its default.
    for (int n = 1; n <= 32; ++n) r.game.ending[n] = from.all_found ? 1 : 0;
    r.sword = from.sword;
    r.z5 = from.z5;
    r.host.hidden_texts = from.hidden;
    for (const tools::Condition& c : m.conditions) {
      // Thresholds are inclusive, so the threshold itself makes the test hold and 0.0 makes it
      // fail: for r >= 0.85 the forced draw is 0.85, for r < 0.85 it is 0.0.
      if (c.test.check == Check::draw_from) r.host.next_draw = c.held ? c.test.value : 0.0;
    }
    if (m.button == tools::kHiddenText) {
      r.tap_hidden_text();
    } else {
      r.choose(m.button);
    }
    // Comparing the whole vector also catches a second recording or a wrong ending.
    EXPECT_EQ(r.host.recorded, std::vector<int>{m.ending});
    EXPECT_EQ(r.host.ending_screens, 1);
    EXPECT_EQ(r.at(), game_story().end_node(m.ending));
  }
}

}  // namespace
}  // namespace tambrik::story
