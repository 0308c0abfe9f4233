// A look is one picture of the game's art, known by name, with its logical size,
// its origin (the point drawn at the object's position) and its animation frames.
// A look is also its object's touch area. Standard library only.
#pragma once

#include <span>
#include <string_view>

#include "engine/geometry.h"

namespace tambrik::engine {

struct Look {
  std::string_view name;  // file stem under assets/art/, e.g. "choice_button_pressed"
  int width = 0;
  int height = 0;
  int origin_x = 0;  // offset of the anchor from the look's top-left corner
  int origin_y = 0;
  int frames = 1;       // animation frames, side by side in the art
  int frame_ticks = 0;  // game frames per animation frame; 0 = still

  // The area the look covers when its origin is placed at `at`.
  Rect area_at(Point at) const {
    return {at.x - origin_x, at.y - origin_y, at.x - origin_x + width, at.y - origin_y + height};
  }
};

// Returns the look of that name, or nullptr; the catalogue is the game's, see screens/looks.h.
const Look* find_look(std::span<const Look> catalogue, std::string_view name);

}  // namespace tambrik::engine
