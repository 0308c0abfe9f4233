// The keys a keyboard player uses, by what they do, and where they go: the focus keys,
// the answers 1 to 3, the back key and the speech switch. Backends translate their own
// key codes into these; scripts name them as X11 does. Standard library only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tambrik::engine {

enum class Key : std::uint8_t {
  next,      // Tab
  previous,  // Shift+Tab
  up,
  down,
  left,
  right,
  enter,  // Return, keypad Enter
  space,
  answer1,  // 1, 2, 3: a tap on that answer, where there is one
  answer2,
  answer3,
  back,       // Escape: the device back key
  speech,     // V: self-voicing on or off
  reread,     // R: the page said again
  say_focus,  // F: the focused button's name said again
};

// Whether the key presses a button (and so, like a touch, waits out a screen switch's guard).
constexpr bool key_presses(Key key) {
  return key == Key::enter || key == Key::space || key == Key::answer1 || key == Key::answer2 ||
         key == Key::answer3;
}

// The key a script names: Tab, shift+Tab, Up, Down, Left, Right, Return, space, 1, 2, 3,
// Escape, v, r, f. Nothing for any other name.
std::optional<Key> key_named(std::string_view name);
// The first of the names key_named takes for `key`.
std::string_view key_name(Key key);

// Whether holding the key down repeats it: the keys that move the focus.
constexpr bool key_repeats(Key key) {
  return key == Key::next || key == Key::previous || key == Key::up || key == Key::down || key == Key::left ||
         key == Key::right;
}

// Where a backend hands its keys. A key's release matters only to Return and space.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  virtual void key_down(Key key) = 0;
  virtual void key_up(Key key) = 0;
};

}  // namespace tambrik::engine
