#include "platform/sdl/uncovered.h"

#include <algorithm>

namespace tambrik::platform::sdl {

std::span<const SDL_Rect> Uncovered::of(const SDL_Rect& area, std::span<const SDL_Rect> covers) {
  rects_.clear();
  if (area.w <= 0 || area.h <= 0) return {};
  const int top = area.y, bottom = area.y + area.h, left = area.x, right = area.x + area.w;
  edges_.assign({top, bottom});
  for (const SDL_Rect& c : covers) {
    if (c.w <= 0 || c.h <= 0) continue;
    if (c.y > top && c.y < bottom) edges_.push_back(c.y);
    if (c.y + c.h > top && c.y + c.h < bottom) edges_.push_back(c.y + c.h);
  }
  std::sort(edges_.begin(), edges_.end());
  edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());

  for (std::size_t e = 0; e + 1 < edges_.size(); ++e) {
    const int y0 = edges_[e], y1 = edges_[e + 1];
    // No cover has an edge inside a band: one either spans it whole or misses it.
    runs_.clear();
    for (const SDL_Rect& c : covers) {
      if (c.w <= 0 || c.h <= 0 || c.y > y0 || c.y + c.h < y1) continue;
      const int from = std::max(c.x, left), to = std::min(c.x + c.w, right);
      if (from < to) runs_.emplace_back(from, to);
    }
    std::sort(runs_.begin(), runs_.end());
    const std::size_t above_end = rects_.size();
    auto piece = [&](int from, int to) {
      for (std::size_t i = 0; i < above_end; ++i) {  // a piece ending at y0 is of the band above
        SDL_Rect& r = rects_[i];
        if (r.x == from && r.w == to - from && r.y + r.h == y0) {
          r.h += y1 - y0;  // the same piece as above: one rectangle, one copy
          return;
        }
      }
      rects_.push_back({from, y0, to - from, y1 - y0});
    };
    int x = left;
    for (const auto& [from, to] : runs_) {
      if (from > x) piece(x, from);
      x = std::max(x, to);
    }
    if (x < right) piece(x, right);
  }
  return rects_;
}

}  // namespace tambrik::platform::sdl
