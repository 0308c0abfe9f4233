// The story's special rules and the edges of choice handling, played release by release.
#include <gtest/gtest.h>

#include <map>

#include "story_explorer.h"
#include "story_fixture.h"

namespace tambrik::story {
namespace {

using testing::StoryRun;

// The fewest answers from one story node to another, as the explorer finds them on the
// game's story started at `from` (each start explored once).
std::vector<int> path_between(std::string_view from, std::string_view target) {
  // Keyed by start node, since each start needs its own exploration. std::less<> lets find take
  // the string_view without building a string first.
  static std::map<std::string, tools::Exploration, std::less<>> explored;
  auto it = explored.find(from);
  if (it == explored.end()) {
    // Works on a copy of the table, so moving the start does not touch the game's own story.
    StoryTable table = game_story();
    table.start = from;
    it = explored.emplace(std::string(from), tools::explore(table)).first;
  }
  std::vector<int> buttons;
  for (const tools::Move& m : tools::shortest_run_to(it->second, target, false)) {
    buttons.push_back(m.button);
  }
  // This failure does not stop the test; the callers' ASSERT on the node they stand at does that.
  if (buttons.empty()) ADD_FAILURE() << "no path from " << from << " to " << target;
  return buttons;
}

std::vector<int> path_to(std::string_view target) { return path_between("1a", target); }

void walk(StoryRun& r, const std::vector<int>& buttons) {
  for (int k : buttons) r.choose(k);
}

TEST(StoryRules, EnteringTheStoryResetsTheRun) {
  StoryRun r;
  // The constructor has already entered the story once, so the values are spoiled by hand first;
  // otherwise the second entry would have nothing to reset.
  r.game.set_node("5v");
  r.game.iup = 7;
  r.game.idown = 3;
  r.game.ending_new[12] = 1;
  r.enter();
  EXPECT_EQ(r.at(), "1a");
  EXPECT_EQ(r.game.iup, 0);
  EXPECT_EQ(r.game.idown, 0);
  EXPECT_EQ(r.game.ending_new[12], 0);
}

TEST(StoryRules, ButtonsWithoutAnEntryChangeNothing) {
  for (const char* node : {"3b", "4d"}) {
    for (int k : {1, 2}) {
      SCOPED_TRACE(std::string(node) + " button " + std::to_string(k));
      StoryRun r;
      r.game.set_node(node);
      r.choose(k);
      EXPECT_EQ(r.at(), node);
      EXPECT_TRUE(r.host.recorded.empty());
    }
  }
  // Button 3 still leads on from "3b", so the node is not stuck although its other two buttons do
  // nothing.
  StoryRun r;
  r.game.set_node("3b");
  r.choose(3);
  EXPECT_EQ(r.at(), "4d");
}

TEST(StoryRules, OneReleaseMovesOneNodeAndEndsWithinTheSameRelease) {
  StoryRun r;
  r.game.set_node("6c");
  r.choose(2);
  EXPECT_EQ(r.at(), "6d");
  EXPECT_EQ(r.host.recorded, std::vector<int>{3});
  EXPECT_EQ(r.game.ending[3], 1);
  EXPECT_EQ(r.game.ending_new[3], 1);
  EXPECT_EQ(r.host.ending_screens, 1);
}

TEST(StoryRules, AKnownEndingIsWrittenAgainWithoutANewMark) {
  StoryRun r;
  r.game.ending[3] = 1;
  r.game.set_node("6c");
  r.choose(1);
  // The host is told of the ending even when it was known before; only the new mark depends on the
  // old flag.
  EXPECT_EQ(r.host.recorded, std::vector<int>{3});
  EXPECT_EQ(r.game.ending_new[3], 0);
  EXPECT_EQ(r.at(), "6d");
  EXPECT_EQ(r.host.ending_screens, 1);
}

TEST(StoryRules, AHandEditedFlagSetsNoMarkAndBecomesOne) {
  StoryRun r;
  // The new mark is for a flag that was exactly 0, so -1 counts as already found, and recording
  // then writes it as a plain 1.
  r.game.ending[3] = -1;  // neither 0 nor 1
  r.game.set_node("6c");
  r.choose(1);
  EXPECT_EQ(r.game.ending_new[3], 0);
  EXPECT_EQ(r.game.ending[3], 1);
}

// The empty page: twenty stays, the twenty-first release of button 2 ends.
TEST(StoryRules, EmptyPageEndsOnTheTwentyFirstStay) {
  StoryRun r;
  walk(r, path_to("5v"));
  ASSERT_EQ(r.at(), "5v");
  // The count is tested before it is raised: the twentieth release still sees 19 and makes it 20,
  // and the next one sees 20 and ends.
  for (int i = 0; i < 20; ++i) r.choose(2);
  EXPECT_EQ(r.at(), "5v");
  EXPECT_EQ(r.z5, 20);
  r.choose(2);
  EXPECT_EQ(r.at(), "5z");
  EXPECT_EQ(r.host.recorded, std::vector<int>{6});
}

TEST(StoryRules, EmptyPageCountsAcrossTheWayBackToTheStart) {
  StoryRun r;
  const auto to_5v = path_to("5v");
  walk(r, to_5v);
  // Fifteen stays now and five after the round trip make 20, so the release after those ends the
  // story. Passing through "1a" does not reset z5; only entering the story does.
  for (int i = 0; i < 15; ++i) r.choose(2);
  r.choose(3);  // to "5p", and on round to "6z" and "1a"
  walk(r, path_between("5p", "6z"));
  ASSERT_EQ(r.at(), "6z");
  r.choose(1);
  ASSERT_EQ(r.at(), "1a");
  EXPECT_EQ(r.game.ending_new, (std::array<int, 34>{}));
  walk(r, to_5v);
  for (int i = 0; i < 5; ++i) r.choose(2);
  EXPECT_EQ(r.at(), "5v");
  r.choose(2);
  EXPECT_EQ(r.at(), "5z");
}

// One row of the passage table. The name also becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores. The counters are compared only when the
// expected result is "loop".
struct PassageCase {
  // Named by its name, not its bytes, in test listings and failures.
  friend void PrintTo(const PassageCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<int> releases;
  const char* expected;  // "loop" or the end node
  int iup, idown;
};

class Passage : public ::testing::TestWithParam<PassageCase> {};

TEST_P(Passage, CountsStepsTheSameWayInARow) {
  const PassageCase& c = GetParam();
  StoryRun r;
  walk(r, path_to("6h"));
  ASSERT_EQ(r.at(), "6h");
  walk(r, c.releases);
  if (std::string(c.expected) == "loop") {
    // The passage swings between these two nodes, so either one means the run is still inside it.
    EXPECT_TRUE(r.at() == "6h" || r.at() == "1z") << r.at();
    EXPECT_EQ(r.game.iup, c.iup);
    EXPECT_EQ(r.game.idown, c.idown);
  } else {
    EXPECT_EQ(r.at(), c.expected);
  }
}

// Puts the releases in `then` after the repeated ones, so calls can be nested: repeat(1, 10,
// repeat(3, 1, repeat(1, 10))) gives ten 1s, one 3 and ten 1s, 21 releases in all.
std::vector<int> repeat(int k, int times, std::vector<int> then = {}) {
  std::vector<int> v(static_cast<std::size_t>(times), k);
  v.insert(v.end(), then.begin(), then.end());
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Loop, Passage,
    ::testing::Values(
        PassageCase{"ten_up_stay", repeat(1, 10), "loop", 10, 0},
        PassageCase{"eleventh_up_ends", repeat(1, 11), "6i", 0, 0},
        PassageCase{"eleventh_down_ends", repeat(2, 11), "6i", 0, 0},
        PassageCase{"nine_up_one_down_ten_up", repeat(1, 9, {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), "loop", 10,
                    0},
        PassageCase{"then_one_more_ends", repeat(1, 9, {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), "6i", 0, 0},
        PassageCase{"ten_down_then_three_resets", repeat(2, 10, {3}), "loop", 0, 0},
        PassageCase{"ten_up_reset_ten_up", repeat(1, 10, repeat(3, 1, repeat(1, 10))), "loop", 10, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(StoryRules, SwordTakenAtTheCrossingDecidesTheFight) {
  struct Case {
    int at_6g;
    int sword;
    int button_at_7k;
    const char* after;
  };
  // Button 1 at "6g" keeps the sword and button 3 arrives at "7k" without it; button 2 is left out
  // because it ends the story. With the sword the buttons at "7k" lead to different nodes, without
  // it all three lead to "7p".
  for (const Case& c : {Case{1, 1, 1, "7l"}, Case{1, 1, 2, "7m"}, Case{3, 0, 1, "7p"}, Case{3, 0, 2, "7p"},
                        Case{3, 0, 3, "7p"}}) {
    SCOPED_TRACE("6g button " + std::to_string(c.at_6g) + ", 7k button " + std::to_string(c.button_at_7k));
    StoryRun r;
    walk(r, path_to("6g"));
    ASSERT_EQ(r.at(), "6g");
    EXPECT_EQ(r.sword, 1) << "the drawing of 6g hands the sword";
    r.choose(c.at_6g);
    // The path is worked out from "7b" and gives only button numbers; the run keeps its own sword
    // value while it plays them.
    walk(r, path_between("7b", "7k"));
    ASSERT_EQ(r.at(), "7k");
    EXPECT_EQ(r.sword, c.sword);
    r.choose(c.button_at_7k);
    EXPECT_EQ(r.at(), c.after);
  }
}

TEST(StoryRules, DrawThresholdsAreInclusive) {
  struct Case {
    const char* node;
    int sword;
    int button;
    double r;
    const char* after;
  };
  // Each threshold is tried on itself and just below: 0.86 and 0.8599 at "8b", 0.85 and 0.8499 at
  // "7k".
  for (const Case& c : {Case{"8b", kNoSword, 2, 0.86, "8k"}, Case{"8b", kNoSword, 2, 0.8599, "8h"},
                        Case{"7k", 1, 3, 0.85, "7o"}, Case{"7k", 1, 3, 0.8499, "7n"},
                        Case{"7m", 0, 3, 0.85, "7o"}, Case{"7m", 0, 3, 0.0, "7n"}}) {
    SCOPED_TRACE(std::string(c.node) + " r=" + std::to_string(c.r));
    StoryRun r;
    r.game.set_node(c.node);
    r.sword = c.sword;
    r.host.next_draw = c.r;
    r.choose(c.button);
    EXPECT_EQ(r.at(), c.after);
    EXPECT_EQ(r.host.draws, 1);
  }
}

TEST(StoryRules, NoDrawWithoutTheSwordAtTheFight) {
  StoryRun r;
  r.game.set_node("7k");
  r.sword = 0;
  r.choose(3);
  EXPECT_EQ(r.at(), "7p");
  // The sword is tested before the draw, so a run without it uses up no random number.
  EXPECT_EQ(r.host.draws, 0);
}

TEST(StoryRules, HiddenTextExistsOnlyAtItsPage) {
  StoryRun r;
  // Starts one node early, because the text is created by arriving at "8p"; set_node alone would
  // not ask the host for it.
  r.game.set_node("8o");
  r.choose(2);
  EXPECT_EQ(r.at(), "8p");
  EXPECT_EQ(r.host.hidden_texts, 1);
  r.choose(3);
  EXPECT_EQ(r.at(), "8r");
  EXPECT_EQ(r.host.hidden_texts, 0);

  StoryRun tap;
  tap.game.set_node("8p");
  tap.tap_hidden_text();
  EXPECT_EQ(tap.at(), "8s");
  EXPECT_EQ(tap.host.recorded, std::vector<int>{25});
  EXPECT_EQ(tap.game.ending_new[25], 1);
}

TEST(StoryRules, AllEndingsTestNeedsExactlyTheFirstThirtyTwo) {
  struct Case {
    int missing;  // 0: none of 1..32 missing
    int ending33;
    const char* after;
  };
  // The first case has ending 33 but lacks 17, which shows that 33 cannot stand in for one of the
  // first 32.
  for (const Case& c : {Case{17, 1, "2c"}, Case{32, 0, "2c"}, Case{0, 0, "xxx"}, Case{0, 1, "xxx"}}) {
    SCOPED_TRACE("missing " + std::to_string(c.missing) + ", ending33 " + std::to_string(c.ending33));
    StoryRun r;
    for (int n = 1; n <= 32; ++n) r.game.ending[n] = n == c.missing ? 0 : 1;
    r.game.ending[33] = c.ending33;
    r.choose(3);
    EXPECT_EQ(r.at(), c.after);
    // The condition covers the whole && expression, so 1 is expected only in the third case, where
    // "xxx" is reached and 33 was not yet found.
    EXPECT_EQ(r.game.ending_new[33], std::string(c.after) == "xxx" && c.ending33 == 0 ? 1 : 0);
  }
}

// A draft may leave a branch empty: the release that meets it only clicks, as a button
// without an entry does, and the run stays where it is.
TEST(StoryRules, ATestWhoseBranchLeadsNowhereOnlyClicks) {
  // The test passes while z5 is below 2, and passing stays at "1a" and raises z5; the failing
  // branch is empty. So z5 goes 0, 1, 2, and the third release finds no branch to take.
  constexpr Entry kTwoStays{{Check::z5_below, 2}, {"1a", 0, kZ5Up, nullptr}, {}};
  // The table only refers to these arrays, so they have to outlive the run built on them.
  const std::array<Row, 1> rows{{{"1a", {kTwoStays, {}, {}}}}};
  const std::array<EndNode, 1> ends{{{1, "3e"}}};
  StoryRun r(StoryTable{rows, ends, "1a"});
  r.choose(1);
  r.choose(1);
  EXPECT_EQ(r.z5, 2);
  r.choose(1);
  EXPECT_EQ(r.at(), "1a");
  EXPECT_EQ(r.z5, 2);
  EXPECT_TRUE(r.host.recorded.empty());
}

}  // namespace
}  // namespace tambrik::story
