#include "engine/keys.h"

#include <array>
#include <utility>

namespace tambrik::engine {

std::optional<Key> key_named(std::string_view name) {
  // clang-format off
  static constexpr std::array<std::pair<std::string_view, Key>, 15> kNames = {{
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
  }};
  // clang-format on
  for (const auto& [n, key] : kNames) {
    if (n == name) return key;
  }
  return std::nullopt;
}

}  // namespace tambrik::engine
