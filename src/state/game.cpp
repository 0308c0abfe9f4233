/*
 * Gives the story's node id, or an empty string in the custom quest.
 */
#include "state/game.h"

namespace tambrik::state {

const std::string& Game::node() const {
  static const std::string kNone;
  const std::string* id = std::get_if<std::string>(&level);
  return id ? *id : kNone;
}

}  // namespace tambrik::state
