// How each story node is presented: the few nodes that differ from the usual
// (narration offset, call picture, no backdrop, plain labels, sword variant,
// all-endings label) in one table, and the shape the content must have.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "content/loader.h"
#include "story/story_graph.h"

namespace tambrik::screens {

struct Presentation {
  std::string_view node;
  int narration_offset = 0;   // added to the narrator's y
  bool call_picture = false;  // drawn over the backdrop
  bool backdrop = true;
  bool narration = true;           // false: the hidden text stands in its place
  bool plain_labels = false;       // black at full opacity instead of the story colour
  bool sword_variant = false;      // a second narration and labels for the sword
  bool all_endings_label = false;  // slot 3 changes once endings 1 to 32 are found
};

// The presentation of `node`; the usual one for any node not in the table.
const Presentation& presentation(std::string_view node);

// What the content of every story node must hold, from the story graph (or another
// table of the same form, for the writers' tools) and the table above.
std::vector<content::NodeShape> story_shapes(std::span<const story::Row> rows = story::game_story().rows);

}  // namespace tambrik::screens
