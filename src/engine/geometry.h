// Points and rectangles on the logical 720 x 1280 screen. Standard library only.
#pragma once

namespace tambrik::engine {

inline constexpr int kScreenWidth = 720;
inline constexpr int kScreenHeight = 1280;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// Half-open on the right and bottom, so adjacent areas never both contain a point.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Point centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
  bool operator==(const Rect&) const = default;
};

}  // namespace tambrik::engine
