// The three fonts of the game by role, with their files (from fonts-paratype, copied
// into assets/fonts/ by the build) and logical sizes. The renderer and the content
// check both measure with these, so a text that fits in the check fits on screen.
#pragma once

#include <array>
#include <string_view>

#include "engine/draw_list.h"
#include "engine/font_spec.h"

namespace tambrik::screens {

using engine::FontSpec;

// clang-format off
inline constexpr std::array kFonts = {
  //       role                    file          package            size
  FontSpec{engine::Font::narration, "PTF55F.ttf", "fonts-paratype",   30},
  FontSpec{engine::Font::label,     "PTS55F.ttf", "fonts-paratype",   28},
  FontSpec{engine::Font::number,    "PTS75F.ttf", "fonts-paratype",   40},
};
// clang-format on

}  // namespace tambrik::screens
