// A key pressed and let go, put in SDL's event queue as the keyboard would put it: how the
// page hands the game the keys that reach it from outside the canvas.
#pragma once

#include <SDL.h>

namespace tambrik::platform::web {

inline void push_key_tap(SDL_Scancode scancode, SDL_Keycode sym) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

}  // namespace tambrik::platform::web
