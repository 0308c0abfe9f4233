/*
 * Sorts SDL events into calls on the game's input sink, giving the window first refusal, then the
 * pointer, then the fullscreen key, then the other keys and the close. One touch is followed from
 * press to release by its source, and the key pressing a button by its focus key. While the game
 * cannot listen, the hold-back methods only set flags, and deliver_deferred turns those into the
 * calls the game still has to hear.
 */
#include "platform/sdl/input.h"

namespace tambrik::platform::sdl {
namespace {

// Where a touch that a message box swallowed ends for the game: over nothing, so it
// only lets go of whatever it pressed.
constexpr engine::Point kNowhere{-1, -1};

// The keys of the keyboard focus and the speech switch; nothing for any other.
std::optional<engine::Key> focus_key(const SDL_Keysym& key) {
  // Scancodes name a place on the keyboard and not a letter, so the speech and reading keys stay
  // in the same place on every layout.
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
    case SDL_SCANCODE_R:
      return engine::Key::reread;
    case SDL_SCANCODE_F:
      return engine::Key::say_focus;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool is_fullscreen_key(const SDL_Keysym& key) {
  return key.scancode == SDL_SCANCODE_F11 || (is_enter(key.scancode) && (key.mod & KMOD_ALT) != 0);
}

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
    if (p->down) keys_in_use_ = false;
    // Only the first touch counts: with one finger down, a second finger's press is passed over,
    // and its release matches no source, so the first finger's press stays open.
    if (p->down && !touch_) {
      touch_ = p->source;
      input.press(p->at, p->when);
    } else if (!p->down && touch_ == p->source) {
      touch_.reset();
      input.release(p->at);
    }
    return;
  }
  if (event.type == SDL_KEYDOWN && is_fullscreen_key(event.key.keysym)) {
    // Its Return is not the focus's: neither going down nor coming up reaches the game.
    swallowed_ = event.key.keysym.scancode;
    if (!event.key.repeat) window.toggle_fullscreen();
    return;
  }
  // Matched by scancode alone, because Alt may come up before Return, and is_fullscreen_key would
  // then no longer recognize the key.
  if (event.type == SDL_KEYUP && swallowed_ == event.key.keysym.scancode) {
    swallowed_ = SDL_SCANCODE_UNKNOWN;
    return;
  }
  if (event.type == SDL_KEYDOWN && event.key.repeat) {
    // A held move key goes on moving the focus, at the system's repeat pace; nothing else repeats.
    const std::optional<engine::Key> focus = focus_key(event.key.keysym);
    if (focus && engine::key_repeats(*focus)) input.focus_key(*focus, true);
  } else if (event.type == SDL_KEYDOWN) {
    keys_in_use_ = true;
    const SDL_Scancode key = event.key.keysym.scancode;
    if (is_back(key)) {
      input.back_key();
    } else if (const int k = answer_number(key)) {
      input.answer_key(k);
    } else if (const std::optional<engine::Key> focus = focus_key(event.key.keysym)) {
      // Remembered so that a message coming up before the key is released can still have its
      // release delivered. Move keys pass through without being kept.
      if (engine::key_presses(*focus)) pressing_ = *focus;
      input.focus_key(*focus, true);
    }
  } else if (event.type == SDL_KEYUP) {
    if (const std::optional<engine::Key> focus = focus_key(event.key.keysym)) {
      if (focus == pressing_) pressing_.reset();
      input.focus_key(*focus, false);
    }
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

void Input::hold_back(const SDL_Event& event, Window& window) {
  if (window.window_event(event)) return;
  if (const std::optional<Pointer> p = window.pointer(event)) {
    // A press is dropped without taking touch_, so its release matches nothing even if it comes
    // once handle is back in charge.
    let_go_of_held(*p);
  } else if (event.type == SDL_KEYUP) {
    let_go_of_key_later(event.key.keysym);
  } else if (event.type == SDL_QUIT) {
    quit_later();
  }
}

void Input::let_go_of_key_later(const SDL_Keysym& key) {
  // The first test is needed: focus_key gives nothing for an unrelated key, and two empty
  // optionals compare equal, so such a key would count as the pressed one.
  if (pressing_ && focus_key(key) == pressing_) key_up_pending_ = true;
}

void Input::deliver_deferred(engine::InputSink& input) {
  // The flag is set only while pressing_ has a value, and the dereference below relies on that
  // value still being there. The close goes last, after the key and the touch have been let go.
  if (key_up_pending_) {
    key_up_pending_ = false;
    input.focus_key(*pressing_, false);
    pressing_.reset();
  }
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
