// SDL2_image in a page: linked in, since a browser has no shared libraries to open.
// Takes the place of the SDL backend's image_library.cpp in the web build.
#include <SDL_image.h>

#include "platform/sdl/image_library.h"

namespace tambrik::platform::sdl {

const ImageLibrary* ImageLibrary::get(std::string*) {
  static const ImageLibrary linked{IMG_LoadSizedSVG_RW, IMG_SavePNG};
  return &linked;
}

}  // namespace tambrik::platform::sdl
