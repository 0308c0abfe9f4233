// The story graph: for each story node and choice button, what one choice does.
// One table; the special rules are named tests and effects the rows refer to.
// Node ids only: no texts, no drawing.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tambrik::story {

inline constexpr int kButtons = 3;

// What a test of an entry looks at.
enum class Check : std::uint8_t {
  none,
  iup_below,    // iup < value
  idown_below,  // idown < value
  z5_below,     // z5 < value
  sword_is,     // sword = value
  draw_from,    // a draw r >= value
  all_endings,  // endings 1 to 32 all reached (no value)
};

// A condition of an entry, evaluated once at the release. Its value is written in the
// row, so the table alone says what a run needs.
struct Test {
  Check check = Check::none;
  double value = 0;
  auto operator<=>(const Test&) const = default;
};

// Side effects of a move. The engine applies them in one fixed order (story.cpp).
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
  constexpr bool exists() const { return !target.empty() || nested != nullptr; }
};

struct Entry {
  Test test;     // none: the pass outcome always
  Outcome pass;  // the outcome without a test, or when the test holds
  Outcome fail;  // when the test fails
};

struct Row {
  std::string_view node;
  std::array<Entry, kButtons> buttons;
};

struct EndNode {
  int ending;
  std::string_view node;
};

// A story: its rows, its end nodes, where it starts and its two rules outside the rows.
// The game plays game_story(); the writers' tools and the tests also run small fixture
// stories through the same engine.
struct StoryTable {
  std::span<const Row> rows;
  std::span<const EndNode> ends;
  std::string_view start;
  std::string_view sword_node = {};  // drawn, it hands the hero the sword; empty: none
  int hidden_text_ending = 0;        // released, the hidden text ends the story with it

  // The row of a story node, or nullptr for an end node or an unknown id.
  constexpr const Row* row(std::string_view node) const {
    for (const Row& r : rows) {
      if (r.node == node) return &r;
    }
    return nullptr;
  }
  // The ending whose end node is `node`, or 0.
  constexpr int ending_of(std::string_view node) const {
    for (const EndNode& e : ends) {
      if (e.node == node) return e.ending;
    }
    return 0;
  }
  // The end node of ending n; empty when the story has no such ending.
  constexpr std::string_view end_node(int ending) const {
    for (const EndNode& e : ends) {
      if (e.ending == ending) return e.node;
    }
    return {};
  }
};

// The game's story: the 98 story nodes in the order of their ids, the 33 end nodes by
// ending number, the start "1a", the sword at "6g", the hidden text's ending 25.
const StoryTable& game_story();

inline constexpr int kStoryNodes = 98;
inline constexpr int kEndNodes = 33;

// A test as the writers' tools print it, held ("iup < 10", "r >= 0.85") or failed
// ("iup >= 10", "r < 0.85").
std::string test_text(Test test, bool held);

}  // namespace tambrik::story
