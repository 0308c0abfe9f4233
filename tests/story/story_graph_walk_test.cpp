// Explores the story engine from "1a" over the whole run state, forcing both
// outcomes of every draw and of the all-endings test, and checks what the
// exploration finds against the design of the story.
#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <set>
#include <sstream>
#include <tuple>

#include "story_fixture.h"

namespace tambrik::story {
namespace {

// Walks the story breadth first, one button release at a time, and keeps what it meets for the
// tests to compare with the design. A state is everything one release hands on to the next; step
// rebuilds a game from it, lets the engine act, and reads the new state back. explore tries every
// button in each forced world and queues the states it has not seen before. The result is made
// once, on the first call of exploration(), so a failed check inside the walk is reported under
// the test that called it first.
struct State {
  std::string level;
  int iup = 0, idown = 0, z5 = 0, sword = kNoSword, hidden = 0;
  // The set of seen states tells them apart by this key alone, so a field left out of it would
  // merge different states and cut off parts of the walk.
  auto key() const { return std::tie(level, iup, idown, z5, sword, hidden); }
  bool operator<(const State& o) const { return key() < o.key(); }
};

struct Exploration {
  std::set<std::string> ids;                          // every id the story can be at
  std::map<int, std::set<std::string>> reached_from;  // ending -> "node button"
  std::set<std::string> dead_ends;                    // story nodes no button leaves
};

// One release of `button` (0 for the hidden text) from `from`, in a given world.
State step(const State& from, int button, bool all_found, double draw, testing::FakeHost& host) {
  Game game;
  game.set_node(from.level);
  game.iup = from.iup;
  game.idown = from.idown;
  for (int n = 1; n <= 32; ++n) game.ending[n] = all_found ? 1 : 0;
  int sword = from.sword, z5 = from.z5;
  // Clears what the previous step recorded, so that the caller's checks see this release alone;
  // only the hidden text count is carried over.
  host = {};
  host.hidden_texts = from.hidden;
  host.next_draw = draw;
  Run run{game, sword, z5, host};
  if (button == 0) {
    take_hidden_text(run);
  } else {
    take_choice(run, button);
  }
  // Drawing can change the state, as when "6g" hands over the sword, so it has to come before the
  // state is read back.
  node_drawn(game, sword);
  return {game.node(), game.iup, game.idown, z5, sword, host.hidden_texts};
}

Exploration explore() {
  Exploration out;
  State start{"1a"};
  std::set<State> seen{start};
  std::queue<State> todo;
  todo.push(start);
  while (!todo.empty()) {
    State s = todo.front();
    todo.pop();
    out.ids.insert(s.level);
    // An end node counts as a reached id, but no buttons are tried from it, and so it cannot be
    // listed as a dead end.
    if (ending_of(s.level) != 0) continue;  // the story has left its screen
    bool leaves = false;
    for (int button = 0; button <= kButtons; ++button) {
      if (button == 0 && s.hidden == 0) continue;
      for (bool all_found : {false, true}) {
        // These draws fall on every side of the thresholds 0.85 and 0.86: 0.0 is below both, 0.85
        // meets only the first, and 0.86 and 0.999 meet both.
        for (double draw : {0.0, 0.85, 0.86, 0.999}) {
          testing::FakeHost host;
          State next = step(s, button, all_found, draw, host);
          // Only a change of node counts as leaving: a stay at "5v" that raises z5 gives a new
          // state but no way out.
          if (next.level != s.level) leaves = true;
          if (int n = ending_of(next.level)) {
            out.reached_from[n].insert(button == 0 ? "hidden" : s.level + " " + std::to_string(button));
            EXPECT_EQ(host.recorded, std::vector<int>{n}) << s.level << " " << button;
            EXPECT_EQ(host.ending_screens, 1);
          }
          // insert reports true only for a new state, so each is expanded once. The walk comes to
          // an end because the counters are bounded: at "5v", for example, z5 = 20 leads to the
          // ending instead of 21.
          if (seen.insert(next).second) todo.push(next);
        }
      }
    }
    if (!leaves) out.dead_ends.insert(s.level);
  }
  return out;
}

const Exploration& exploration() {
  static const Exploration e = explore();
  return e;
}

TEST(StoryGraphWalk, EveryIdIsReachableFromTheStart) {
  const auto& ids = exploration().ids;
  EXPECT_EQ(ids.size(), 131u);
  for (const Row& row : story_graph()) EXPECT_TRUE(ids.count(std::string(row.node))) << row.node;
  for (const EndNode& e : end_nodes()) EXPECT_TRUE(ids.count(std::string(e.node))) << e.node;
}

TEST(StoryGraphWalk, NoStoryNodeIsADeadEnd) { EXPECT_TRUE(exploration().dead_ends.empty()); }

// The endings and every node and button that leads into each, as the story was designed.
TEST(StoryGraphWalk, EachEndingIsReachedFromExactlyItsDesignedEntries) {
  // Entries here carry no conditions, so 16 and 17 have the same list: the draw alone decides
  // between them.
  const std::map<int, std::string> designed = {
      {1, "2c 3"},
      {2, "3c 2; 4c 2; 5a 2; 5b 2; 5d 2; 5e 2"},
      {3, "6c 1; 6c 2; 6c 3"},
      {4, "4h 2"},
      {5, "4j 2; 4j 3"},
      {6, "5v 2"},
      {7, "1z 1; 1z 2; 6h 1; 6h 2"},
      {8, "6f 2; 6l 1"},
      {9, "6t 2"},
      {10, "6j 1; 6j 2"},
      {11, "6y 2"},
      {12, "6g 2"},
      {13, "7b 1; 7b 2; 7e 2; 7e 3"},
      {14, "7f 1; 7f 3; 7h 2; 7h 3; 7i 2; 7i 3"},
      {15, "7k 1; 7m 1; 7m 2"},
      {16, "7k 3; 7m 3"},
      {17, "7k 3; 7m 3"},
      {18, "7p 1; 7p 2; 7p 3"},
      {19, "7r 3"},
      {20, "7x 1; 7x 2"},
      {21, "8e 1; 8e 3"},
      {22, "8b 2; 8b 3; 8g 1; 8i 1; 8i 3; 8j 1; 8j 2; 8j 3"},
      {23, "8k 1"},
      {24, "8k 2; 8k 3"},
      {25, "hidden"},
      {26, "8p 1; 8p 2"},
      {27, "8t 1"},
      {28, "8x 3"},
      {29, "9a 1; 9a 2; 9a 3"},
      {30, "8y 1; 8y 2; 8y 3"},
      {31, "9e 1; 9e 3; 9x 1; 9x 2; 9x 3"},
      {32, "9i 1; 9i 2; 9i 3"},
      {33, "1a 3"},
  };
  const auto& found = exploration().reached_from;
  EXPECT_EQ(found.size(), 33u);
  for (const auto& [ending, sources] : designed) {
    std::set<std::string> expected;
    std::stringstream in(sources);
    for (std::string item; std::getline(in >> std::ws, item, ';');) expected.insert(item);
    auto it = found.find(ending);
    // Stops before the iterator is dereferenced when the ending was not found.
    ASSERT_NE(it, found.end()) << "ending " << ending << " is never reached";
    EXPECT_EQ(it->second, expected) << "ending " << ending;
  }
}

TEST(StoryGraphWalk, SeventyEightEntriesCanEndTheStory) {
  // Endings 16 and 17 share their two entries; ending 25 has no button entry.
  std::set<std::string> entries;
  for (const auto& [ending, sources] : exploration().reached_from)
    entries.insert(sources.begin(), sources.end());
  entries.erase("hidden");
  EXPECT_EQ(entries.size(), 78u);
}

TEST(StoryGraph, ExactlyFourPairsHaveNoEntry) {
  std::set<std::string> missing;
  for (const Row& row : story_graph()) {
    for (int k = 1; k <= kButtons; ++k) {
      if (!row.buttons[k - 1].pass.exists()) missing.insert(std::string(row.node) + " " + std::to_string(k));
    }
  }
  EXPECT_EQ(missing, (std::set<std::string>{"3b 1", "3b 2", "4d 1", "4d 2"}));
  EXPECT_EQ(story_graph().size(), 98u);
}

}  // namespace
}  // namespace tambrik::story
