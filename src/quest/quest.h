// The custom quest without any screen: the 24 slot draws, the four stages' narrations and
// labels, the lines a choice stores, the retold story and the share link. Reads the phrase
// lists and pieces of content::Quest and writes only the quest's shared values (level, s1..s10,
// opa); it draws nothing, plays nothing and opens nothing.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "content/content.h"
#include "engine/platform.h"
#include "quest/tables.h"
#include "state/game.h"

namespace tambrik::quest {

inline constexpr int kStageCount = 4;
inline constexpr int kFinished = kStageCount + 1;  // `level` once the fourth choice is made

// One text per slot, fixed for a whole visit to the quest.
struct Draws {
  std::array<std::string, kSlotCount> text;
  const std::string& operator[](Slot s) const { return text[index(s)]; }
};

// Draws every slot in the order of kSlots, one uniform pick from its list each. A missing or
// empty list (content the check refuses) gives an empty text and consumes no pick.
Draws draw_slots(const content::Quest& quest, engine::Random& random);

// What a stage shows: the narration and the labels of the three buttons.
struct StageText {
  std::string narration;
  std::array<std::string, 3> labels;
};

// The texts of stage 1 to 4; all empty for any other stage.
StageText stage_text(const content::Quest& quest, const Draws& draws, int stage);

// The line that button 1 to 3 stores at stage 1 to 4: its label, except at stage 4, where
// every line is stored without final punctuation. Empty for other stages or buttons.
std::string stored_line(const content::Quest& quest, const Draws& draws, int stage, int button);

// The stage held in `level`: 1 to 5 in the quest, 0 while it holds a story node or junk.
int stage_of(const state::Game& game);

// Entering the quest: stage 1, fresh draws, and s1, s2, s4, s6, s8, s9 stored from them.
Draws start_quest(state::Game& game, const content::Quest& quest, engine::Random& random);

// Button 1 to 3 released at the current stage: stores its line (s3, s5, s7 or s10) and moves
// to the next stage. True when that was the fourth choice. Does nothing outside stages 1 to 4.
bool take_quest_choice(state::Game& game, const content::Quest& quest, const Draws& draws, int button);

// The retold story from s1..s10 and the story pieces; four quoted speeches in straight quotes.
// A quoted line that ends in "!", "?" or an ellipsis is followed by its attribution without
// the comma the attribution's piece opens with.
std::string assemble_story(const content::Quest& quest, const state::Game& game);

// The share page link, built by plain concatenation; nothing is escaped here.
std::string share_link(const content::Settings& settings, std::string_view title, std::string_view story);

// `text` with its first letter in lower case (Latin and Cyrillic, UTF-8); unchanged otherwise.
std::string lower_first(std::string_view text);
// `text` with its first letter in upper case, the same way.
std::string upper_first(std::string_view text);

}  // namespace tambrik::quest
