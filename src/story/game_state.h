// The game's shared values, one struct for the whole run: the story's node, the
// language, the gallery page, the reached flags and new marks, the passage counters,
// and the custom quest's texts. Values owned by one object live in that object.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "endings/count.h"

namespace tambrik::story {

using tambrik::kEndingCount;

// During the story a node id ("1a"); in the custom quest its stage number 1 to 5.
using Level = std::variant<std::string, int>;

struct Game {
  Level level = std::string("1a");
  int rus = 1;                                     // 1 Russian, 0 English
  int end1 = 1;                                    // gallery page shown, 1 or 2
  std::array<int, kEndingCount + 1> ending{};      // reached in any launch; index 1..33
  std::array<int, kEndingCount + 1> ending_new{};  // found for the first time in this visit
  int iup = 0;
  int idown = 0;
  std::array<std::string, 11> s;  // the custom quest's stored texts s1..s10; [0] unused
  std::string opa;                // the custom quest's assembled story

  // The node id during the story; empty in the custom quest.
  const std::string& node() const;
  void set_node(std::string id) { level = std::move(id); }
  bool at(std::string_view id) const { return node() == id; }
};

}  // namespace tambrik::story
