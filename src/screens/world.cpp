/*
 * Choosing a language sets it in memory and then saves it; loading replaces the values in memory
 * with those from the records.
 */
#include "screens/world.h"

#include "records/operations.h"

namespace tambrik::screens {

void World::set_language(int rus) {
  game.rus = rus;
  records::save_language(records, rus);
}

void World::load_language() { game.rus = records::load_settings(records); }

bool World::load_endings() {
  const records::LoadedEndings loaded = records::load_endings(records);
  game.ending = loaded.reached;
  return loaded.prompt_due;
}

}  // namespace tambrik::screens
