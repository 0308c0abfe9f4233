#include "platform/sdl/art.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tambrik::platform::sdl {
namespace {

// Room for every look of a screen at phone-sized windows; a bigger frame still draws.
constexpr std::size_t kArtBudgetBytes = 24u << 20;

std::filesystem::path svg_file(const std::filesystem::path& folder, std::string_view name) {
  return folder / (std::string(name) + ".svg");
}

// An opaque raster is copied instead of blended, which the software renderer does far faster.
bool opaque(const SDL_Surface* surface) {
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) return false;
  const auto* rows = static_cast<const std::uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    const std::uint8_t* pixel = rows + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      if (pixel[4 * x + 3] != 0xFF) return false;  // RGBA32: alpha is the fourth byte
    }
  }
  return true;
}

}  // namespace

Art::Art(SDL_Renderer* renderer, std::filesystem::path folder)
    : renderer_(renderer), folder_(std::move(folder)), cache_(kArtBudgetBytes) {}

std::string Art::check_files(const std::filesystem::path& folder, std::span<const engine::Look> looks) {
  for (const engine::Look& look : looks) {
    const std::filesystem::path file = svg_file(folder, look.name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
      return "Missing art file " + file.string() +
             ": the game's assets folder is incomplete, reinstall the game";
    }
  }
  return {};
}

SDL_Surface* Art::rasterize(const std::filesystem::path& file, int width, int height) {
  SDL_RWops* source = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!source) return nullptr;
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(source, width, height);
  SDL_RWclose(source);
  return surface;
}

SDL_Texture* Art::strip(const engine::Look& look, float scale) {
  if (SDL_Texture* cached = cache_.find({look.name, scale})) return cached;
  if (unreadable_.contains(look.name)) return nullptr;

  const int frames = look.frames > 0 ? look.frames : 1;
  const int width =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(look.width * frames) * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(look.height) * scale)));
  const std::filesystem::path file = svg_file(folder_, look.name);
  SDL_Surface* surface = rasterize(file, width, height);
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
  if (!texture) {
    std::fprintf(stderr, "Cannot draw art file %s: %s\n", file.string().c_str(), SDL_GetError());
    unreadable_.emplace(look.name);
    SDL_FreeSurface(surface);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, opaque(surface) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_FreeSurface(surface);
  return cache_.insert(Key{std::string(look.name), scale}, texture);
}

}  // namespace tambrik::platform::sdl
