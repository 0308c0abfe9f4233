#include "platform/sdl/input.h"

namespace tambrik::platform::sdl {
namespace {

// Where a touch that a message box swallowed ends for the game: over nothing, so it
// only lets go of whatever it pressed.
constexpr engine::Point kNowhere{-1, -1};

// The keys of the keyboard focus and the speech switch; nothing for any other.
std::optional<engine::Key> focus_key(const SDL_Keysym& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_TAB:
      return (key.mod & KMOD_SHIFT) != 0 ? engine::Key::previous : engine::Key::next;
    case SDL_SCANCODE_UP:
      return engine::Key::up;
    case SDL_SCANCODE_DOWN:
      return engine::Key::down;
    case SDL_SCANCODE_LEFT:
      return engine::Key::left;
    case SDL_SCANCODE_RIGHT:
      return engine::Key::right;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return engine::Key::enter;
    case SDL_SCANCODE_SPACE:
      return engine::Key::space;
    case SDL_SCANCODE_V:
      return engine::Key::speech;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool is_enter(SDL_Scancode key) { return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER; }
bool is_back(SDL_Scancode key) { return key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK; }

int answer_number(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_1:
    case SDL_SCANCODE_KP_1:
      return 1;
    case SDL_SCANCODE_2:
    case SDL_SCANCODE_KP_2:
      return 2;
    case SDL_SCANCODE_3:
    case SDL_SCANCODE_KP_3:
      return 3;
    default:
      return 0;
  }
}

void Input::handle(const SDL_Event& event, Window& window, engine::InputSink& input) {
  if (window.window_event(event)) return;
  if (const std::optional<Pointer> p = window.pointer(event)) {
    if (p->down && !touch_) {
      touch_ = p->source;
      input.press(p->at, p->when);
    } else if (!p->down && touch_ == p->source) {
      touch_.reset();
      input.release(p->at);
    }
    return;
  }
  if (event.type == SDL_KEYDOWN && !event.key.repeat) {
    const SDL_Scancode key = event.key.keysym.scancode;
    if (is_back(key)) {
      input.back_key();
    } else if (const int k = answer_number(key)) {
      input.answer_key(k);
    } else if (const std::optional<engine::Key> focus = focus_key(event.key.keysym)) {
      input.focus_key(*focus, true);
    }
  } else if (event.type == SDL_KEYUP) {
    if (const std::optional<engine::Key> focus = focus_key(event.key.keysym)) input.focus_key(*focus, false);
  } else if (event.type == SDL_QUIT) {
    input.quit();
  }
}

bool Input::let_go_of_held(const Pointer& p) {
  if (p.down || touch_ != p.source) return false;
  touch_.reset();
  cancel_touch_ = true;
  return true;
}

void Input::deliver_deferred(engine::InputSink& input) {
  if (cancel_touch_) {
    cancel_touch_ = false;
    input.release(kNowhere);
  }
  if (quit_pending_) {
    quit_pending_ = false;
    input.quit();
  }
}

}  // namespace tambrik::platform::sdl
