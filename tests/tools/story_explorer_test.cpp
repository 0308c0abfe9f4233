// The explorer's shortest runs on the game's story, replayed through the engine, and small
// broken stories whose faults the check must name.
#include <gtest/gtest.h>

#include "story/story.h"
#include "story_check.h"
#include "story_explorer.h"
#include "tools_fixture.h"

namespace tambrik::tools {
namespace {

using namespace testing_support;

// The story is explored once, on the first call, and the result is kept for the whole program, so
// the tests that use it share one exploration and must not change it.
const Exploration& game_exploration() {
  static const Exploration ex = explore(game_story());
  return ex;
}
// Calling game_exploration() in the initialiser makes sure the exploration exists first, whichever
// test runs first.
const Properties& game_properties() {
  static const Properties p = properties(game_story(), game_exploration());
  return p;
}

// The game's design as the explorer finds it is checked with the story's own tests; here,
// that the check's report on it is clean.
TEST(GameStoryCheck, TheGameStoryHasNoGraphFaults) {
  EXPECT_TRUE(graph_faults(game_story(), game_properties()).empty());
}

// Replays a run through the engine itself, with the draws its conditions name.
int replay(const std::vector<Move>& run, bool all_found) {
  // The engine asks this host for its draws and reports endings to it. Endings are numbered from
  // 1, so recorded stays 0 until one is reached.
  struct Host final : story::StoryHost {
    double next = 0.0;
    int recorded = 0;
    double draw() override { return next; }
    void record_ending(int n) override { recorded = n; }
    void show_ending_screen() override {}
    void create_hidden_text() override {}
    void remove_hidden_text() override {}
  } host;
  state::Game game;
  // Sets the flags that open ending 33 from the start; the loop leaves flag 33 itself alone.
  for (int n = 1; n <= 32; ++n) game.ending[static_cast<std::size_t>(n)] = all_found ? 1 : 0;
  story::enter_story(game_story(), game);
  int sword = story::kNoSword, z5 = 0;
  story::Run r{game, sword, z5, host};
  for (const Move& m : run) {
    // Reset for each move, so that a draw set for an earlier one cannot decide this one.
    host.next = 0.0;
    for (const Condition& c : m.conditions) {
      // The test passes when the draw is at least the value, so the value itself is the smallest
      // draw that holds, and 0.0 fails it. For r >= 0.85 the host draws 0.85 to pass and 0.0 to
      // fail.
      if (c.test.check == story::Check::draw_from) host.next = c.held ? c.test.value : 0.0;
    }
    // The hidden text is a move but not a numbered answer, so the engine takes it through a call
    // of its own.
    if (m.button == kHiddenText) {
      story::take_hidden_text(game_story(), r);
    } else {
      story::take_choice(game_story(), r, m.button);
    }
    story::node_drawn(game_story(), game, sword);
    // Stops at the first ending recorded. A run that comes to its end without one returns 0, which
    // matches no ending and so fails the test.
    if (host.recorded) return host.recorded;
  }
  return 0;
}

// The explorer and the engine each apply the story's conditions, and this holds them to the same
// result: a run the explorer calls possible must record that very ending when played.
TEST(ShortestRun, EveryEndingsRunReplaysThroughTheEngine) {
  for (int ending = 1; ending <= 33; ++ending) {
    SCOPED_TRACE("ending " + std::to_string(ending));
    // Ending 33 alone is asked for with the other endings found; the rest must be reachable by a
    // new player.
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
  // An empty run is how the explorer says that there is no way.
  EXPECT_TRUE(shortest_run(game_exploration(), 33, false).empty()) << "ending 33 needs the other 32";
}

TEST(ShortestRun, ToANodeOfTheSoundFixture) {
  const std::vector<story::Row> rows = fixture_rows();
  const StoryTable table{rows, fixture_ends(), "1a"};
  const Exploration ex = explore(table);
  // Keeps only the button of each move, so that a run can be compared as a short list of numbers.
  auto buttons = [&](std::string_view node) {
    std::vector<int> out;
    for (const Move& m : shortest_run_to(ex, node, false)) out.push_back(m.button);
    return out;
  };
  EXPECT_EQ(buttons("2b"), std::vector<int>{2});
  EXPECT_EQ(buttons("6a"), (std::vector<int>{1, 1}));
  // Asking for the start does not give an empty run: the explorer looks for a way that comes back
  // to it, here 1 and then 2.
  EXPECT_EQ(buttons("1a"), (std::vector<int>{1, 2})) << "the way back round the cycle";
  EXPECT_TRUE(buttons("9z").empty());
}

// Small broken stories, each with one fault, and the exact lines the check prints for it.
struct BrokenStory {
  const char* name;
  std::vector<story::Row> rows;
  // Compared whole and in order, so a fault too many fails as well as one too few.
  std::vector<std::string> faults;
};

std::vector<BrokenStory> broken_stories() {
  using story::kZ5Up;
  // Each story is the sound fixture with a row changed or added. One change can bring two faults:
  // a target that does not exist is also a dead end, and taking the third answer from "2a" cuts
  // off "6a" and with it ending 2. In the last story each press of 3 at "2b" raises z5 and makes a
  // new state, so only the limit on states ends the exploration.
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
    const Properties p = properties(table, explore(table));
    EXPECT_EQ(graph_faults(table, p), b.faults);
  }
}

TEST(BrokenStories, ASoundFixtureHasItsCycleAndWaysIn) {
  const std::vector<story::Row> rows = fixture_rows();
  const StoryTable table{rows, fixture_ends(), "1a"};
  const Properties p = properties(table, explore(table));
  EXPECT_EQ(p.cycles, (std::vector<std::vector<std::string>>{{"1a", "2a"}}));
  std::vector<std::string> ways;
  // Ending 1 is recorded by the third answer of "1a" and by all three of "2b", and each way is
  // listed by itself although they share an end node.
  for (const Way& w : p.reached_from.at(1)) ways.push_back(way_text(w));
  EXPECT_EQ(ways, (std::vector<std::string>{"1a 3", "2b 1", "2b 2", "2b 3"}));
}

// The answer raises z5 only while it is below 20, so the number of states is bounded and the
// exploration finishes, unlike in the story whose counter is never tested. Presses that find z5 at
// 0 to 19 stay at "2b"; the one that finds 20 records ending 1.
TEST(BrokenStories, ACountedStayWithItsLimitIsSound) {
  // The "5v" pattern on a small scale: the third press of 3 at "2b" ends it.
  const std::vector<story::Row> rows =
      with_row(fixture_rows(), {"2b",
                                {just(end(1, "3e")), just(end(1, "3e")),
                                 when({story::Check::z5_below, 20}, go("2b", story::kZ5Up), end(1, "3e"))}});
  const StoryTable table{rows, fixture_ends(), "1a"};
  const Exploration ex = explore(table);
  const Properties p = properties(table, ex);
  EXPECT_TRUE(graph_faults(table, p).empty());
  EXPECT_EQ(p.stays, std::vector<std::string>{"2b"});
}

}  // namespace
}  // namespace tambrik::tools
