// The game's one loop, the same on every backend.
#pragma once

#include "engine/backend.h"
#include "engine/runtime.h"

namespace tambrik::engine {

// One frame on `backend`: the input that arrived since the last one, the timers and the
// draw, the picture, then the wait for the next tick. Nothing after the input once it ended
// the game. The browser calls this from its own frame callback.
void play_frame(Backend& backend, Runtime& runtime, InputSink& input);

// Frames until the game ends.
void play(Backend& backend, Runtime& runtime, InputSink& input);

}  // namespace tambrik::engine
