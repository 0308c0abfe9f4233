/*
 * Frames differ in whether they pump input first and whether they present, but the runtime hears
 * presented() only after the backend has the picture.
 */
#include "engine/frame_loop.h"

namespace tambrik::engine {

void play_frame(Backend& backend, Runtime& runtime, InputSink& input) {
  backend.pump(input);
  if (runtime.ended()) return;
  backend.present(runtime.finish_frame());
  runtime.presented();
  backend.wait_next_frame();
}

void first_frame(Backend& backend, Runtime& runtime) {
  backend.present(runtime.finish_frame());
  runtime.presented();
  backend.wait_next_frame();
}

void unseen_frame(Backend& backend, Runtime& runtime, InputSink& input) {
  backend.pump(input);
  if (runtime.ended()) return;
  // The draw is dropped without presented() or a wait, so the caller can go straight on.
  runtime.finish_frame();
}

void play(Backend& backend, Runtime& runtime, InputSink& input) {
  while (!runtime.ended()) play_frame(backend, runtime, input);
}

}  // namespace tambrik::engine
