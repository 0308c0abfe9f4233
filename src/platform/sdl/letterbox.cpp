/*
 * Fits the screen by the tighter of the two ratios, then converts with that scale and offset:
 * rounding towards pixels, flooring back to logical units.
 */
#include "platform/sdl/letterbox.h"

#include <algorithm>
#include <cmath>

namespace tambrik::platform::sdl {

using engine::kScreenHeight;
using engine::kScreenWidth;

Letterbox Letterbox::fit(int output_width, int output_height) {
  Letterbox box;
  box.output_width = std::max(output_width, 0);
  box.output_height = std::max(output_height, 0);
  if (box.output_width == 0 || box.output_height == 0) return box;
  const auto width = static_cast<float>(box.output_width);
  const auto height = static_cast<float>(box.output_height);
  // An output of 1080 x 2400 gives 1.5 and 1.875; 1.5 wins, the picture is 1080 x 1920, and top
  // becomes 240.
  box.scale = std::min(width / kScreenWidth, height / kScreenHeight);
  box.left = static_cast<int>(std::lround((width - kScreenWidth * box.scale) / 2.0f));
  box.top = static_cast<int>(std::lround((height - kScreenHeight * box.scale) / 2.0f));
  return box;
}

Letterbox Letterbox::logical() { return fit(kScreenWidth, kScreenHeight); }

bool Letterbox::visible() const { return scale * kScreenWidth >= 1.0f && scale * kScreenHeight >= 1.0f; }

int Letterbox::x_pixel(int x) const {
  return left + static_cast<int>(std::lround(static_cast<float>(x) * scale));
}

int Letterbox::y_pixel(int y) const {
  return top + static_cast<int>(std::lround(static_cast<float>(y) * scale));
}

engine::Point Letterbox::to_logical(float pixel_x, float pixel_y) const {
  // Also keeps the divisions below from dividing by zero.
  if (scale <= 0.0f) return {-1, -1};
  // Floor, not truncation: a point half a unit left of the screen becomes -1, not 0, so a bar
  // isn't taken for the edge.
  return {static_cast<int>(std::floor((pixel_x - static_cast<float>(left)) / scale)),
          static_cast<int>(std::floor((pixel_y - static_cast<float>(top)) / scale))};
}

}  // namespace tambrik::platform::sdl
