// The story as text in a terminal, for players with a screen reader and for a quick read of
// a change in the writing: plain lines, numbered answers, the game's own engine, content and
// records. Writes nothing but the endings file, through the game's record operations.
#pragma once

#include <istream>
#include <ostream>

#include "content/content.h"
#include "engine/platform.h"
#include "records/record_files.h"

namespace tambrik::tools {

// The extra answer offered while the hidden text is on the screen at "8p".
inline constexpr int kTapTextAnswer = 4;

struct PlaySettings {
  int rus = 1;            // 1 Russian, 0 English
  bool show_ids = false;  // print each node's id before its narration
};

// Plays visit after visit until "q" or the end of the input. The reached flags are read from
// `files` before each visit, as the menu does, and every ending is recorded there.
void play(const content::Content& content, records::RecordFiles& files, engine::Random& random,
          const PlaySettings& settings, std::istream& in, std::ostream& out);

}  // namespace tambrik::tools
