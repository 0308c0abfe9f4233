// The game's one loop, the same on every backend.
#pragma once

#include "engine/backend.h"
#include "engine/runtime.h"

namespace tambrik::engine {

// One frame on `backend`: the input that arrived since the last one, the timers and the
// draw, the picture, then the wait for the next tick. Nothing after the input once it ended
// the game. The browser calls this from its own frame callback.
void play_frame(Backend& backend, Runtime& runtime, InputSink& input);

// The first frame of a window just shown, drawn before anything is taken from it: all it can
// have to say yet is that it was shown, and no one can have touched a window not drawn yet.
// Its events, kept in order, come with the next frame's input.
void first_frame(Backend& backend, Runtime& runtime);

// One frame whose picture no one would see, as the next runs at once after it (a display
// slower than the ticks, ticks caught up): its input, timers and draw, but no present.
void unseen_frame(Backend& backend, Runtime& runtime, InputSink& input);

// Frames until the game ends.
void play(Backend& backend, Runtime& runtime, InputSink& input);

}  // namespace tambrik::engine
