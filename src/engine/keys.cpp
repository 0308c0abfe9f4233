/*
 * One table serves both directions by linear search, so row order matters only from key to name,
 * where the first match wins.
 */
#include "engine/keys.h"

#include <array>
#include <utility>

namespace tambrik::engine {
namespace {

// clang-format off
constexpr std::array<std::pair<std::string_view, Key>, 19> kNames = {{
  // X11's name   key
  {"Tab",         Key::next},
  {"shift+Tab",   Key::previous},
  {"Up",          Key::up},
  {"Down",        Key::down},
  {"Left",        Key::left},
  {"Right",       Key::right},
  {"Return",      Key::enter},
  {"KP_Enter",    Key::enter},
  {"space",       Key::space},
  {"1",           Key::answer1},
  {"2",           Key::answer2},
  {"3",           Key::answer3},
  {"Escape",      Key::back},
  {"v",           Key::speech},
  {"V",           Key::speech},
  {"r",           Key::reread},
  {"R",           Key::reread},
  {"f",           Key::say_focus},
  {"F",           Key::say_focus},
}};
// clang-format on

}  // namespace

std::optional<Key> key_named(std::string_view name) {
  for (const auto& [n, key] : kNames) {
    // The match is exact, case included: "v" and "V" each need a row, and "tab" finds nothing.
    if (n == name) return key;
  }
  return std::nullopt;
}

std::string_view key_name(Key key) {
  for (const auto& [n, k] : kNames) {
    // Return stands before KP_Enter, so Key::enter gives "Return".
    if (k == key) return n;
  }
  // Every enumerator has a row, so only a key added without one gets this empty name.
  return {};
}

}  // namespace tambrik::engine
