// The walkthrough: for every ending the shortest run of answers from the start, with what it
// needs (counters, draws, the sword, the endings found), as Markdown tables in one language
// with the labels the player sees. Reads the exploration and the content; writes text only.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "content/content.h"
#include "story_explorer.h"

namespace tambrik::tools {

// One row of a walkthrough: one release, or a run of the same button repeated.
struct WalkStep {
  int first = 0;  // step numbers, from 1
  int last = 0;
  std::vector<std::string> nodes;  // one, or the two a loop alternates between
  int button = 0;                  // kHiddenText for the hidden text
  int times = 1;
};

// Folds repeats: the same button at the same node, or at two nodes in turn three times or more.
std::vector<WalkStep> fold_steps(const Exploration& exploration, const std::vector<Move>& run);

// What a run needs beyond pressing its buttons, in the language of `rus`, in order met.
std::vector<std::string> run_needs(const Exploration& exploration, const std::vector<Move>& run, int rus);

void write_walkthrough(const StoryTable& table, const Exploration& exploration,
                       const content::Content& content, int rus, std::ostream& out);

}  // namespace tambrik::tools
