#include "screens/focus_style.h"

#include <array>
#include <string_view>

namespace tambrik::screens {
namespace {

struct Ring {
  std::string_view button;  // the start of the button's look names: normal, pressed, inactive ...
  std::string_view ring;
};
// clang-format off
constexpr std::array kRings = {
  //   button look      ring look
  Ring{"menu_button",   "focus_menu_button"},
  Ring{"choice_button", "focus_choice_button"},
  Ring{"small_button",  "focus_small_button"},
  Ring{"hidden_text",   "focus_hidden_text"},
  Ring{"tile_",         "focus_tile"},
};
// clang-format on

}  // namespace

engine::FocusStyle focus_style() {
  engine::FocusStyle style;
  style.ring = [](const engine::Runtime& rt, const engine::Object& object) -> const engine::Look* {
    if (!object.look) return nullptr;
    for (const Ring& r : kRings) {
      if (object.look->name.starts_with(r.button)) return &rt.look(r.ring);
    }
    return nullptr;
  };
  style.may_start = [](const engine::Object& object) { return object.name() != "text_button"; };
  return style;
}

}  // namespace tambrik::screens
