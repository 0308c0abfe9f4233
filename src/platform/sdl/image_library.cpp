#include "platform/sdl/image_library.h"

#include <SDL_image.h>

#include <mutex>

namespace tambrik::platform::sdl {
namespace {

constexpr const char* kLibrary = "libSDL2_image-2.0.so.0";

struct Opened {
  ImageLibrary library;
  bool ok = false;
  std::string error;
};

template <class F>
bool bind(void* handle, F& f, const char* name) {
  f = reinterpret_cast<F>(SDL_LoadFunction(handle, name));
  return f != nullptr;
}

Opened open_library() {
  Opened opened;
  // Kept open for the life of the process: surfaces it made may outlive anything here.
  void* handle = SDL_LoadObject(kLibrary);
  if (!handle) {
    opened.error = std::string("cannot load ") + kLibrary + ": " + SDL_GetError();
    return opened;
  }
  // The declarations check that the pointers match the library's own functions.
  decltype(&IMG_LoadSizedSVG_RW) load_sized_svg = nullptr;
  decltype(&IMG_SavePNG) save_png = nullptr;
  if (!bind(handle, load_sized_svg, "IMG_LoadSizedSVG_RW") || !bind(handle, save_png, "IMG_SavePNG")) {
    opened.error = std::string(kLibrary) + " lacks SVG support: " + SDL_GetError();
    SDL_UnloadObject(handle);
    return opened;
  }
  opened.library.load_sized_svg = load_sized_svg;
  opened.library.save_png = save_png;
  opened.ok = true;
  return opened;
}

}  // namespace

const ImageLibrary* ImageLibrary::get(std::string* error) {
  static std::once_flag once;
  static Opened opened;
  std::call_once(once, [] { opened = open_library(); });
  if (!opened.ok && error) *error = opened.error;
  return opened.ok ? &opened.library : nullptr;
}

}  // namespace tambrik::platform::sdl
