// What every screen's objects share: the game's shared values, the content, the
// record files and the settings. Objects keep a reference to it; the runtime gives
// them the platform services. A shared value kept in a record file too is written
// here only, memory and record together, so the two cannot drift apart.
#pragma once

#include <string_view>

#include "content/content.h"
#include "records/record_files.h"
#include "state/game.h"

namespace tambrik::screens {

struct World {
  state::Game game;
  const content::Content& content;
  records::RecordFiles& records;

  // The language of the texts to show now.
  const content::Language& language() const { return content.language(game.rus); }
  std::string_view ui(std::string_view key) const { return language().ui.get(key); }

  // The player's choice of language (1 Russian, 0 English): in memory and in the "game" file.
  void set_language(int rus);
  // The stored language read into memory; Russian when none is stored.
  void load_language();
  // The stored reached flags read into memory; true when the one-time rate prompt is due.
  bool load_endings();
};

}  // namespace tambrik::screens
