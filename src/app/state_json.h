// The shared values as the automation's `dump` shows them: one JSON object.
#pragma once

#include <string>

#include "story/game_state.h"

namespace tambrik::app {

std::string state_json(const story::Game& game);

}  // namespace tambrik::app
