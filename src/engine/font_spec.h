// A font of the game by its role: its file and its size. The screens name the game's
// fonts; a backend opens them. Standard library only.
#pragma once

#include <string_view>

#include "engine/draw_list.h"

namespace tambrik::engine {

struct FontSpec {
  Font role;
  std::string_view file;     // under assets/fonts/, or the font package's folder once installed
  std::string_view package;  // the Debian package that installs it
  int size;                  // pixel size at the logical 720 x 1280 scale
};

}  // namespace tambrik::engine
