// Explores a story over its whole run state (node, counters, sword, hidden text, and the
// two worlds of the all-endings test), release by release through the story engine, and
// derives the properties the writers' tools report: reachable ids, dead ends, cycles, the
// ways into each ending and the shortest runs. Any table: the game's or a fixture story.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "story/story.h"
#include "story/story_graph.h"

namespace tambrik::tools {

inline constexpr int kHiddenText = 0;  // the "button" of a release on the hidden text at "8p"

using story::game_story;
using story::StoryTable;

// Everything one release reads or changes. `all_found` is the world: endings 1 to 32 reached
// before the visit (it cannot change within one, as a visit ends at its first ending).
struct RunState {
  std::string node;
  int iup = 0;
  int idown = 0;
  int z5 = 0;
  int sword = story::kNoSword;
  int hidden = 0;  // hidden texts on the screen
  bool all_found = false;
  auto operator<=>(const RunState&) const = default;
};

// A test met on the way of one release and whether it held.
struct Condition {
  story::Test test;
  bool held;
  auto operator<=>(const Condition&) const = default;
};
std::string condition_text(const Condition& c);  // "iup < 10", "iup >= 10", "r < 0.85"

struct Move {
  std::size_t from = 0;  // state indices
  std::size_t to = 0;
  int button = 0;  // 1..3 or kHiddenText
  int ending = 0;
  std::vector<Condition> conditions;
  std::uint16_t effects = story::kNoEffect;
};

struct Exploration {
  std::vector<RunState> states;  // [0] and [1]: the start in both worlds
  std::vector<Move> moves;
  std::vector<std::vector<std::size_t>> out;  // move indices by state
  bool cut_short = false;                     // the run state grew past kMaxStates
};

// A broken table whose counters never stop growing would never finish; real stories hold a
// few thousand states.
inline constexpr std::size_t kMaxStates = 100000;

// Breadth-first from the start in both worlds, trying every button (and the hidden text while
// it is shown) and both outcomes of any draw, each release through the story engine itself.
Exploration explore(const StoryTable& table);

// A way into an ending, as the endings' "reached from" lists name it.
struct Way {
  std::string node;  // empty for the hidden text
  int button = 0;
  std::vector<Condition> conditions;
  auto operator<=>(const Way&) const = default;
};
std::string way_text(const Way& way);  // "5v 2 (z5 >= 20)", "hidden text at 8p"

struct Properties {
  std::vector<std::string> reached;              // every id some run reaches, sorted
  std::vector<std::string> unreachable;          // ids of the table no run reaches
  std::vector<std::string> unknown_targets;      // ids the table leads to that are neither row nor end node
  std::vector<std::string> ending_mismatches;    // "6q 2: records ending 4 at 6d, the end node of ending 3"
  std::vector<std::string> dead_ends;            // story nodes no release leaves
  std::vector<std::string> traps;                // story nodes with a run state from which no ending follows
  std::vector<std::vector<std::string>> cycles;  // story nodes that can come again, one group per cycle
  std::vector<std::string> stays;                // nodes a release can keep (a counted stay)
  std::map<int, std::vector<Way>> reached_from;  // ending -> its ways in
  std::vector<int> unreached_endings;            // endings of the table no run records
  std::size_t states = 0;                        // run states explored
  bool cut_short = false;
};

Properties properties(const StoryTable& table, const Exploration& exploration);

// The shortest run (fewest releases) from the start to ending n in the world where endings
// 1 to 32 are found or not (ending 33 needs them); empty when no run reaches it.
std::vector<Move> shortest_run(const Exploration& exploration, int ending, bool all_found);
// The shortest run from the start that ends with a move onto `node` (for the start itself,
// the shortest way back to it); empty when no run gets there.
std::vector<Move> shortest_run_to(const Exploration& exploration, std::string_view node, bool all_found);

// The group in Properties::cycles holding `node`, or -1.
int cycle_of(const Properties& props, std::string_view node);

}  // namespace tambrik::tools
