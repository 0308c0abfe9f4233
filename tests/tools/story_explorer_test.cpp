// The explorer on the game's story (through the engine) against the story's design, the
// table rules against the engine, and small broken stories whose faults the check must name.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "story/story.h"
#include "story_check.h"
#include "story_explorer.h"
#include "tools_fixture.h"

namespace tambrik::tools {
namespace {

using namespace testing_support;

const Exploration& game_exploration() {
  static const Exploration ex = explore(game_story(), engine_stepper());
  return ex;
}
const Properties& game_properties() {
  static const Properties p = properties(game_story(), game_exploration());
  return p;
}

TEST(GameStoryProperties, EveryIdIsReachedAndNothingIsStuck) {
  const Properties& p = game_properties();
  EXPECT_EQ(p.reached.size(), 131u);
  EXPECT_TRUE(p.unreachable.empty()) << ::testing::PrintToString(p.unreachable);
  EXPECT_TRUE(p.dead_ends.empty()) << ::testing::PrintToString(p.dead_ends);
  EXPECT_TRUE(p.traps.empty()) << ::testing::PrintToString(p.traps);
  EXPECT_TRUE(p.unknown_targets.empty());
  EXPECT_TRUE(p.ending_mismatches.empty());
  EXPECT_TRUE(p.unreached_endings.empty());
  EXPECT_FALSE(p.cut_short);
  EXPECT_TRUE(graph_faults(game_story(), p).empty());
}

TEST(GameStoryProperties, ThreeCyclesAndTheCountedStay) {
  const Properties& p = game_properties();
  ASSERT_EQ(p.cycles.size(), 3u) << ::testing::PrintToString(p.cycles);
  // The way back to the start: the 50 story nodes on some path from "1a" to "6z".
  const int back = cycle_of(p, "1a");
  ASSERT_GE(back, 0);
  const auto& start_cycle = p.cycles[static_cast<std::size_t>(back)];
  EXPECT_EQ(start_cycle.size(), 50u);
  for (const char* node : {"1a", "2c", "3b", "4d", "5v", "6f", "6y", "6z"})
    EXPECT_EQ(cycle_of(p, node), back) << node;
  for (const char* node : {"5r", "6h", "6g", "7k", "8p", "6b", "6c", "6e"})
    EXPECT_NE(cycle_of(p, node), back) << node;
  EXPECT_NE(std::find(p.cycles.begin(), p.cycles.end(), std::vector<std::string>{"1z", "6h"}),
            p.cycles.end());
  EXPECT_NE(std::find(p.cycles.begin(), p.cycles.end(), std::vector<std::string>{"5r", "7r", "7t", "7u"}),
            p.cycles.end());
  EXPECT_EQ(p.stays, std::vector<std::string>{"5v"});
}

// Every ending's ways in, as the story was designed, with the branch that leads there.
TEST(GameStoryProperties, EachEndingIsReachedFromItsDesignedWays) {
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
  ASSERT_EQ(p.reached_from.size(), 33u);
  for (const auto& [ending, expected] : designed) {
    SCOPED_TRACE("ending " + std::to_string(ending));
    std::set<std::string> got;
    for (const Way& way : p.reached_from.at(ending)) got.insert(way_text(way));
    std::set<std::string> want;
    std::stringstream in(expected);
    for (std::string item; std::getline(in >> std::ws, item, ';');) want.insert(item);
    EXPECT_EQ(got, want);
  }
}

// The table rules stand in for the engine on fixture stories; on the game's story they must
// find exactly what the engine does, state for state and move for move.
TEST(TableStepper, AgreesWithTheEngineOnTheGameStory) {
  const Exploration& engine = game_exploration();
  const Exploration table = explore(game_story(), table_stepper(game_story()));
  ASSERT_EQ(table.states.size(), engine.states.size());
  EXPECT_EQ(table.states, engine.states);
  ASSERT_EQ(table.moves.size(), engine.moves.size());
  for (std::size_t i = 0; i < table.moves.size(); ++i) {
    const Move& a = table.moves[i];
    const Move& b = engine.moves[i];
    SCOPED_TRACE(engine.states[b.from].node + " " + std::to_string(b.button));
    EXPECT_EQ(std::tie(a.from, a.to, a.button, a.ending, a.conditions, a.effects),
              std::tie(b.from, b.to, b.button, b.ending, b.conditions, b.effects));
  }
}

// Replays a run through the engine itself, with the draws its conditions name.
int replay(const std::vector<Move>& run, bool all_found) {
  struct Host final : story::StoryHost {
    double next = 0.0;
    int recorded = 0;
    double draw() override { return next; }
    void record_ending(int n) override { recorded = n; }
    void show_ending_screen() override {}
    void create_hidden_text() override {}
    void remove_hidden_text() override {}
  } host;
  story::Game game;
  for (int n = 1; n <= 32; ++n) game.ending[static_cast<std::size_t>(n)] = all_found ? 1 : 0;
  story::enter_story(game);
  int sword = story::kNoSword, z5 = 0;
  story::Run r{game, sword, z5, host};
  for (const Move& m : run) {
    host.next = 0.0;
    for (const Condition& c : m.conditions) {
      if (c.test == story::Test::draw_from_0_85 || c.test == story::Test::draw_from_0_86)
        host.next = c.held ? 0.9 : 0.1;
    }
    if (m.button == kHiddenText) {
      story::take_hidden_text(r);
    } else {
      story::take_choice(r, m.button);
    }
    story::node_drawn(game, sword);
    if (host.recorded) return host.recorded;
  }
  return 0;
}

TEST(ShortestRun, EveryEndingsRunReplaysThroughTheEngine) {
  for (int ending = 1; ending <= 33; ++ending) {
    SCOPED_TRACE("ending " + std::to_string(ending));
    const bool all_found = ending == 33;
    const std::vector<Move> run = shortest_run(game_exploration(), ending, all_found);
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(replay(run, all_found), ending);
  }
}

TEST(ShortestRun, LengthsOfTheCountedAndSpecialEndings) {
  struct Case {
    int ending;
    bool all_found;
    std::size_t presses;
  };
  // Ending 6: eight answers to "5v", then 21 presses there; ending 7: seven to "6h", then 11.
  const Case cases[] = {{1, false, 2}, {6, false, 29}, {7, false, 18}, {25, false, 10}, {33, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("ending " + std::to_string(c.ending));
    EXPECT_EQ(shortest_run(game_exploration(), c.ending, c.all_found).size(), c.presses);
  }
  EXPECT_TRUE(shortest_run(game_exploration(), 33, false).empty()) << "ending 33 needs the other 32";
}

// Small broken stories, each with one fault, and the exact lines the check prints for it.
struct BrokenStory {
  const char* name;
  std::vector<story::Row> rows;
  std::vector<std::string> faults;
};

std::vector<BrokenStory> broken_stories() {
  using story::kZ5Up;
  return {
      {"sound", fixture_rows(), {}},
      {"unreachable node",
       with_row(fixture_rows(), {"9z", {just(end(1, "3e")), just(end(1, "3e")), just(end(1, "3e"))}}),
       {"story graph: 9z: cannot be reached from 1a"}},
      {"dead end",
       with_row(fixture_rows(), {"2b", {none, none, none}}),
       {"story graph: 2b: dead end, no answer leaves it"}},
      {"loop without a way out",
       with_row(with_row(fixture_rows(), {"2b", {just(go("2c")), just(go("2c")), just(go("2c"))}}),
                {"2c", {just(go("2b")), just(go("2b")), just(go("2b"))}}),
       {"story graph: 2b: a run can get here and never reach an ending",
        "story graph: 2c: a run can get here and never reach an ending"}},
      {"unknown target",
       with_row(fixture_rows(), {"2b", {just(go("2q")), just(end(1, "3e")), just(end(1, "3e"))}}),
       {"story graph: 2q: an answer leads here, but it is neither a story node nor an end node",
        "story graph: 2q: dead end, no answer leaves it"}},
      {"another ending's end node",
       with_row(fixture_rows(), {"2b", {just(end(2, "3e")), just(end(1, "3e")), just(end(1, "3e"))}}),
       {"story graph: 2b 1: records ending 2 at 3e, the end node of ending 1"}},
      {"ending never recorded",
       with_row(fixture_rows(), {"2a", {just(go("1a")), just(go("1a")), none}}),
       {"story graph: 6a: cannot be reached from 1a", "story graph: ending 2 (6a): no run records it"}},
      {"counter never tested",
       with_row(fixture_rows(), {"2b", {just(end(1, "3e")), just(end(1, "3e")), just(go("2b", kZ5Up))}}),
       {"story graph: the run state grows past 100000 states: a counter that grows is never tested"}},
  };
}

TEST(BrokenStories, TheCheckNamesEachFault) {
  for (const BrokenStory& b : broken_stories()) {
    SCOPED_TRACE(b.name);
    const StoryTable table{b.rows, fixture_ends(), "1a"};
    const Properties p = properties(table, explore(table, table_stepper(table)));
    EXPECT_EQ(graph_faults(table, p), b.faults);
  }
}

TEST(BrokenStories, ASoundFixtureHasItsCycleAndWaysIn) {
  const std::vector<story::Row> rows = fixture_rows();
  const StoryTable table{rows, fixture_ends(), "1a"};
  const Properties p = properties(table, explore(table, table_stepper(table)));
  EXPECT_EQ(p.cycles, (std::vector<std::vector<std::string>>{{"1a", "2a"}}));
  std::vector<std::string> ways;
  for (const Way& w : p.reached_from.at(1)) ways.push_back(way_text(w));
  EXPECT_EQ(ways, (std::vector<std::string>{"1a 3", "2b 1", "2b 2", "2b 3"}));
}

TEST(BrokenStories, ACountedStayWithItsLimitIsSound) {
  // The "5v" pattern on a small scale: the third press of 3 at "2b" ends it.
  const std::vector<story::Row> rows =
      with_row(fixture_rows(), {"2b",
                                {just(end(1, "3e")), just(end(1, "3e")),
                                 when(story::Test::z5_below_20, go("2b", story::kZ5Up), end(1, "3e"))}});
  const StoryTable table{rows, fixture_ends(), "1a"};
  const Exploration ex = explore(table, table_stepper(table));
  const Properties p = properties(table, ex);
  EXPECT_TRUE(graph_faults(table, p).empty());
  EXPECT_EQ(p.stays, std::vector<std::string>{"2b"});
}

}  // namespace
}  // namespace tambrik::tools
