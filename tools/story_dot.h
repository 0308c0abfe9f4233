// The story as a Graphviz picture: one box per story node with its first words, one
// coloured oval per end node with its ending number, one arrow per answer (buttons that
// go the same way share it), conditions on their arrows, each cycle in its own colour.
// Writes DOT text only; Graphviz turns it into SVG.
#pragma once

#include <ostream>

#include "content/content.h"
#include "story_explorer.h"

namespace tambrik::tools {

// `texts` gives the first words (nullptr or a node without text: the id alone).
void write_dot(const StoryTable& table, const Exploration& exploration, const Properties& props,
               const content::Language* texts, std::ostream& out);

}  // namespace tambrik::tools
