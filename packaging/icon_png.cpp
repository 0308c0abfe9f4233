// icon_png SVG SIZE PNG: draws the game's icon as a square PNG for the desktop's icon theme,
// with the SVG renderer the game itself draws its art with (SDL2_image's nanosvg), so the
// menu's icon is the window's.
#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: icon_png SVG SIZE PNG\n");
    return 2;
  }
  const std::string_view size_text = argv[2];
  int size = 0;
  const auto [end, ec] = std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
  if (ec != std::errc{} || end != size_text.data() + size_text.size() || size < 1 || size > 4096) {
    std::fprintf(stderr, "icon_png: the size must be a whole number from 1 to 4096, not '%s'\n", argv[2]);
    return 2;
  }
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* icon = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
  if (in) SDL_RWclose(in);
  if (!icon) {
    std::fprintf(stderr, "icon_png: cannot draw %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  const bool saved = IMG_SavePNG(icon, argv[3]) == 0;
  SDL_FreeSurface(icon);
  if (!saved) {
    std::fprintf(stderr, "icon_png: cannot write %s: %s\n", argv[3], SDL_GetError());
    return 1;
  }
  return 0;
}
