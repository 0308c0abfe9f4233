// The shared values as the automation's `dump` shows them: one JSON object.
#pragma once

#include <string>

#include "state/game.h"

namespace tambrik::app {

std::string state_json(const state::Game& game);

}  // namespace tambrik::app
