// The story graph: for each story node and choice button, what one choice does.
// One table; the special rules are named tests and effects the rows refer to.
// Node ids only: no texts, no drawing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tambrik::story {

inline constexpr int kButtons = 3;

// A named condition of an entry, evaluated once at the release.
enum class Test : std::uint8_t {
  none,
  iup_below_10,    // iup < 10
  idown_below_10,  // idown < 10
  z5_below_20,     // z5 < 20
  sword_is_1,      // sword = 1
  draw_from_0_85,  // a draw r >= 0.85
  draw_from_0_86,  // a draw r >= 0.86
  all_endings,     // endings 1 to 32 all reached
};

// Side effects of a move, applied before the node changes: the hidden text's removal
// first, then the others in the order of their bits.
enum Effect : std::uint16_t {
  kNoEffect = 0,
  kIupUp = 1 << 0,      // iup + 1
  kIupZero = 1 << 1,    // iup := 0
  kIdownUp = 1 << 2,    // idown + 1
  kIdownZero = 1 << 3,  // idown := 0
  kZ5Up = 1 << 4,       // z5 + 1
  kSwordOn = 1 << 5,    // sword := 1
  kSwordOff = 1 << 6,   // sword := 0
  kHiddenOn = 1 << 7,   // hidden text created
  kHiddenOff = 1 << 8,  // hidden text removed (before the move)
};

struct Entry;

// One outcome: a move to a story node, an ending (with its end node), or a nested test.
struct Outcome {
  std::string_view target;  // node id; empty: no entry
  int ending = 0;           // > 0: the target is this ending's end node
  std::uint16_t effects = kNoEffect;
  const Entry* nested = nullptr;  // the outcome is another test ("7k" 3 with the sword)
  bool exists() const { return !target.empty() || nested != nullptr; }
};

struct Entry {
  Test test = Test::none;
  Outcome pass;  // the outcome without a test, or when the test holds
  Outcome fail;  // when the test fails
};

struct Row {
  std::string_view node;
  std::array<Entry, kButtons> buttons;
};

// The 98 story nodes, in the order of their ids.
std::span<const Row> story_graph();
// The row of a story node, or nullptr for an end node or unknown id.
const Row* find_row(std::string_view node);

struct EndNode {
  int ending;
  std::string_view node;
};
// The 33 end nodes, by ending number (index 0 is ending 1).
std::span<const EndNode> end_nodes();
// The ending whose end node is `node`, or 0.
int ending_of(std::string_view node);
// The end node of ending n (1..33).
std::string_view end_node(int ending);

inline constexpr int kStoryNodes = 98;
inline constexpr int kEndNodes = 33;

// Human-readable form of a test, for the writers' tools ("iup < 10").
std::string_view test_name(Test test);

}  // namespace tambrik::story
