// The window's events as the game's input: the one touch (the mouse or the first finger),
// Escape and the phone's back key, the answer keys 1, 2, 3 and the close. A message over
// the game holds some of it back: a touch the game held ends over nothing, and a close
// waits, until the game hears them at the next pump.
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/backend.h"
#include "platform/sdl/window.h"

namespace tambrik::platform::sdl {

bool is_enter(SDL_Scancode key);
// F11, or Alt with Return: fullscreen on or off.
bool is_fullscreen_key(const SDL_Keysym& key);
bool is_back(SDL_Scancode key);
// 1, 2 or 3 for an answer's key, 0 for any other.
int answer_number(SDL_Scancode key);

class Input {
 public:
  // Hands one event to the game, or to `window` when it was the window's own.
  void handle(const SDL_Event& event, Window& window, engine::InputSink& input);

  // While a message is up: whether `p` lets go of the game's touch, which then ends for the
  // game over nothing.
  bool let_go_of_held(const Pointer& p);
  bool holds_touch() const { return touch_.has_value(); }
  // Whether a key came after the last touch: a message then shows the focus ring on its OK.
  bool keys_in_use() const { return keys_in_use_; }
  // While a message is up: the window was closed.
  void quit_later() { quit_pending_ = true; }
  // While a message is up: a key came up; if it is the one pressing a button of the game,
  // the game hears it come up once the message is gone.
  void let_go_of_key_later(const SDL_Keysym& key);
  // While the frame waits for its files (nothing of it on screen): the window's own events go
  // to `window`; a touch or a key is let go of unheard, and what the game must still hear of
  // it (its held touch let go, a held key up, a close) waits as during a message.
  void hold_back(const SDL_Event& event, Window& window);
  // What a message held back.
  void deliver_deferred(engine::InputSink& input);

 private:
  std::optional<Source> touch_;  // the game's touch, while it is down
  bool quit_pending_ = false;    // the window was closed during a message
  bool cancel_touch_ = false;    // the game's touch ended during a message
  bool keys_in_use_ = false;
  std::optional<engine::Key> pressing_;            // Return or space, down for the game and not yet up
  bool key_up_pending_ = false;                    // ... and it came up during a message
  SDL_Scancode swallowed_ = SDL_SCANCODE_UNKNOWN;  // the fullscreen key, until it comes up
};

}  // namespace tambrik::platform::sdl
