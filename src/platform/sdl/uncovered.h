// The parts of a rectangle that none of a set of rectangles covers. The window draws the
// background only where no opaque picture drawn later hides it: under the menu's seven
// cards that is close to half the screen, copied for nothing. SDL_Rect maths only.
#pragma once

#include <SDL_rect.h>

#include <span>
#include <utility>
#include <vector>

namespace tambrik::platform::sdl {

class Uncovered {
 public:
  // `area` less every rectangle of `covers`, as rectangles that do not overlap: cut in
  // bands between the covers' top and bottom edges, a band's pieces joined to the same
  // pieces of the band above. Valid until the next call; reuses its storage, so a frame
  // like the last allocates nothing.
  std::span<const SDL_Rect> of(const SDL_Rect& area, std::span<const SDL_Rect> covers);

 private:
  std::vector<SDL_Rect> rects_;
  std::vector<int> edges_;                 // the bands' top and bottom edges
  std::vector<std::pair<int, int>> runs_;  // a band's covered stretches, [from, to)
};

}  // namespace tambrik::platform::sdl
