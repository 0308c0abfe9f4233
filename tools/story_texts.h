// What the player sees of a run state, taken from the content (the narration and labels
// as the story screen picks them), and the tools' own words in both languages.
// Reads content only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/content.h"
#include "content/loader.h"
#include "story_explorer.h"

namespace tambrik::tools {

// What the content of each story node must hold, for any table (the game's gives story_shapes()).
std::vector<content::NodeShape> shapes_of(const StoryTable& table);

// The texts the story screen shows in `state`: the sword variant at "7k", the usual ones
// elsewhere; nullptr when the node has no record.
const content::NodeText* shown_texts(const content::Language& language, const RunState& state);
// Label k (1..3) as shown in `state`: the all-endings label at "1a" once 1 to 32 are found.
std::string_view shown_label(const content::Language& language, const RunState& state, int k);

// The first words of `text`, no more than `max_chars` characters, with "…" when cut.
std::string first_words(std::string_view text, std::size_t max_chars);

// The tools' own words, per language.
struct ToolWords {
  std::string_view code;  // "ru", "en"
  // play
  std::string_view intro;
  std::string_view tap_text;
  std::string_view choose;  // followed by the numbers
  std::string_view quits;
  std::string_view nothing_here;  // a node the content does not hold
  std::string_view ending_word;   // followed by the number
  std::string_view new_ending;
  std::string_view found_before;
  std::string_view found;  // "found: 3 of 33"
  std::string_view of;
  std::string_view caption;
  std::string_view again;
  // walkthrough
  std::string_view title;
  std::string_view generated;
  std::string_view col_ending, col_end_node, col_presses, col_needs, col_caption;
  std::string_view col_step, col_node, col_narration, col_press, col_answer;
  std::string_view ending_heading;
  std::string_view times;  // "×"
  std::string_view none;
  std::string_view no_text;
  std::string_view unreachable;
  std::string_view needs_all_found, needs_not_all_found;
  std::string_view needs_draw;  // followed by the test, then the chance
  std::string_view chance;
  std::string_view needs_sword, needs_no_sword;
  std::string_view needs_iup, needs_idown, needs_z5;
  std::string_view needs_tap;  // followed by the node
};
const ToolWords& words(int rus);

}  // namespace tambrik::tools
