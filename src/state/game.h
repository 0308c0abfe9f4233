// The game's shared values, one struct for the whole run: the story's node, the
// language, the gallery page, the reached flags and new marks, the passage counters,
// and the custom quest's texts. Standard library only: no screen, no record file.
// Values owned by one screen (`sword`, `z5`, the quest's draws) live in that screen.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "endings/count.h"

namespace tambrik::state {

using tambrik::kEndingCount;

// During the story a node id ("1a"); in the custom quest its stage number 1 to 5.
using Level = std::variant<std::string, int>;

// Every value and its writers, the only code that assigns it (tests aside):
//   level       story::enter_story, take_choice, take_hidden_text; quest::start_quest, take_quest_choice
//   rus         screens::World::set_language, load_language: memory and the "game" file together
//   end1        show_page (the menu's entry, the gallery's page buttons)
//   ending      screens::World::load_endings (the menu's entry), story::record (from reach_ending
//               and take_choice)
//   ending_new  story::enter_story, record
//   iup, idown  story::enter_story, take_choice
//   s           quest::start_quest, take_quest_choice
//   opa         the custom result's narrator
struct Game {
  Level level = std::string("1a");
  int rus = 1;                                     // 1 Russian, 0 English
  int end1 = 1;                                    // gallery page shown, 1 or 2
  std::array<int, kEndingCount + 1> ending{};      // reached in any launch; index 1..33
  std::array<int, kEndingCount + 1> ending_new{};  // found for the first time in this visit
  int iup = 0;                                     // the passage's counters
  int idown = 0;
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
