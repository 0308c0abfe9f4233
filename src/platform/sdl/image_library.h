// SDL2_image, opened on first use instead of at every start: linked in, it loads and
// binds its TIFF, WebP and JPEG readers before main, though the game draws only SVG
// (and writes PNG screenshots). Its first use is a picture that no launch kept, rasterized
// on a worker, or a screenshot: a first launch's pictures are rasterized without it
// (raster_apart.h).
#pragma once

#include <SDL.h>

#include <string>

namespace tambrik::platform::sdl {

class ImageLibrary {
 public:
  // The library, opened once for the whole process on whichever thread asks first;
  // null when it cannot be opened, with the reason in `error`.
  static const ImageLibrary* get(std::string* error = nullptr);

  // IMG_LoadSizedSVG_RW: the SVG read from `source` at `width` x `height`, or null.
  SDL_Surface* (*load_sized_svg)(SDL_RWops* source, int width, int height) = nullptr;
  // IMG_SavePNG: 0 when written.
  int (*save_png)(SDL_Surface* surface, const char* file) = nullptr;
};

}  // namespace tambrik::platform::sdl
