// The game's shared values, one struct for the whole run: the story's node, the
// language, the gallery page, the reached flags and new marks, the passage counters,
// and the custom quest's texts. Standard library only: no screen, no record file.
// Values owned by one screen (`sword`, `z5`, the quest's draws) live in that screen.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace tambrik::state {

inline constexpr int kEndingCount = 33;

// During the story a node id ("1a"); in the custom quest its stage number 1 to 5.
using Level = std::variant<std::string, int>;

// Each value names its writers; a value kept in a record file too is written to both
// in one place (screens::World).
struct Game {
  Level level = std::string("1a");                 // story::enter_story, take_choice; quest::
  int rus = 1;                                     // 1 Russian, 0 English; World's language writers
  int end1 = 1;                                    // gallery page shown, 1 or 2; show_page
  std::array<int, kEndingCount + 1> ending{};      // reached in any launch; index 1..33
  std::array<int, kEndingCount + 1> ending_new{};  // found for the first time in this visit
  int iup = 0;                                     // passage counters: story::enter_story resets,
  int idown = 0;                                   //   the graph's effects count
  std::array<std::string, 11> s;  // the custom quest's stored texts s1..s10; [0] unused
  std::string opa;                // the custom quest's assembled story

  // The node id during the story; empty in the custom quest.
  const std::string& node() const;
  void set_node(std::string id) { level = std::move(id); }
  bool at(std::string_view id) const { return node() == id; }

  // The gallery page to open on: the menu's entry turns it back to 1, a page button to its page.
  void show_page(int page) { end1 = page; }
};

}  // namespace tambrik::state
