// An SVG rasterized a few rows at a time, for work that must leave the thread free between
// its slices (the page's idle time), or in bands of rows on several threads at once, for a
// picture wanted soon: the same parser and rasterizer SDL2_image draws SVG with, in the same
// order for every row, so the picture comes out as Art::rasterize_svg draws it, pixel for
// pixel; only the work is cut between rows.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string_view>

namespace tambrik::platform::sdl {

class SlicedSvg {
 public:
  // `svg` for a raster of `width` x `height` pixels (kept in proportion, fitted inside, as
  // Art::rasterize_svg sizes it); null, with SDL's error set, when it cannot be drawn.
  static std::unique_ptr<SlicedSvg> start(std::string_view svg, int width, int height);
  ~SlicedSvg();
  SlicedSvg(const SlicedSvg&) = delete;
  SlicedSvg& operator=(const SlicedSvg&) = delete;

  // Rasterizes on, a row at a time, for as long as `more()` says (asked after each row, so at
  // least one row goes); true once the picture is whole.
  bool advance(const std::function<bool()>& more);
  bool done() const;

  // Instead of advance: rows [top, bottom) drawn through every shape at once. Bands that do
  // not overlap may be drawn at the same time on threads of their own, as each has its own
  // rasterizer: every band follows each shape's edges down from its top, as the whole
  // picture's pass does, and paints only its own rows. Once every row is drawn, finish_bands
  // ends the picture (its last pass reads the rows around each one). False when it cannot be
  // drawn so (out of memory, or advance has begun).
  bool draw_band(int top, int bottom) const;
  void finish_bands();
  int width() const;   // in pixels
  int height() const;  // in rows
  // The whole picture, RGBA32, once done (the caller frees it); null before, or once taken.
  SDL_Surface* take();

  struct State;

 private:
  explicit SlicedSvg(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tambrik::platform::sdl
