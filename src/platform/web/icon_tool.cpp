// tambrik-icon: the web app's icons from the game's own icon art, as PNG. Built for
// node with the web libraries and run by the site build (make_site.cmake).
//   tambrik-icon ICON.svg SIZE OUT.png [maskable RRGGBB]
// A maskable icon is the art at 80 % on a square of colour RRGGBB (hex): the launcher
// crops it to its own shape, inside a circle of that size.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: tambrik-icon ICON.svg SIZE OUT.png [maskable RRGGBB]\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  const bool maskable = argc == 6;
  const int art = maskable ? size * 4 / 5 : size;
  SDL_RWops* source = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* picture = source ? IMG_LoadSizedSVG_RW(source, art, art) : nullptr;
  if (source) SDL_RWclose(source);
  if (!picture) {
    std::fprintf(stderr, "tambrik-icon: cannot draw %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (maskable) {
    const unsigned long rgb = std::strtoul(argv[5] + (argv[5][0] == '#' ? 1 : 0), nullptr, 16);
    SDL_FillRect(icon, nullptr,
                 SDL_MapRGBA(icon->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                             static_cast<Uint8>(rgb), 0xFF));
  }
  SDL_Rect at{(size - picture->w) / 2, (size - picture->h) / 2, picture->w, picture->h};
  SDL_BlitSurface(picture, nullptr, icon, &at);
  const int saved = IMG_SavePNG(icon, argv[3]);
  SDL_FreeSurface(picture);
  SDL_FreeSurface(icon);
  if (saved != 0) {
    std::fprintf(stderr, "tambrik-icon: cannot write %s: %s\n", argv[3], SDL_GetError());
    return 1;
  }
  return 0;
}
