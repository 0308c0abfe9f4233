/*
 * Looks inside `level` for a node id, falling back to an empty string.
 */
#include "story/game_state.h"

namespace tambrik::story {

const std::string& Game::node() const {
  static const std::string kNone;
  const std::string* id = std::get_if<std::string>(&level);
  return id ? *id : kNone;
}

}  // namespace tambrik::story
