// Where the logical 720 x 1280 screen sits in the window's pixels: the largest
// scale that keeps its aspect, centred, with bars outside. Maps window pixels back
// to logical coordinates for touches. Standard library only.
#pragma once

#include "engine/geometry.h"

namespace tambrik::platform::sdl {

struct Letterbox {
  float scale = 0.0f;  // output pixels per logical unit; 0 when the output has no area
  int left = 0;        // output pixel of logical x = 0
  int top = 0;         // output pixel of logical y = 0
  int output_width = 0;
  int output_height = 0;

  // The fit for an output of that many pixels (any size, 0 or negative included).
  static Letterbox fit(int output_width, int output_height);
  // The logical screen drawn 1:1 at the origin, for pictures of the frame.
  static Letterbox logical();

  // Whether the logical screen covers at least one pixel each way.
  bool visible() const;
  // Output pixel of a logical coordinate; logical units map to whole pixels consistently,
  // so pieces drawn side by side leave no seams.
  int x_pixel(int x) const;
  int y_pixel(int y) const;
  // The logical point under an output pixel; outside the screen (in a bar) the point lies
  // outside 0..720 x 0..1280. {-1, -1} when the output has no area.
  engine::Point to_logical(float pixel_x, float pixel_y) const;

  bool operator==(const Letterbox&) const = default;
};

}  // namespace tambrik::platform::sdl
