#include "platform/sdl/art.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace tambrik::platform::sdl {
namespace {

// Room for every look of a screen at phone-sized windows; a bigger frame still draws.
constexpr std::size_t kArtBudgetBytes = 24u << 20;

std::filesystem::path svg_file(const std::filesystem::path& folder, std::string_view name) {
  return folder / (std::string(name) + ".svg");
}

// Opaque pixels are copied instead of blended, which the software renderer does several times
// faster; fully transparent ones are not drawn at all.
enum class Cover { transparent, opaque, mixed };

// The alpha of a pixel of an RGBA32 surface (alpha is the fourth byte).
std::uint8_t alpha_at(const SDL_Surface* surface, int x, int y) {
  return static_cast<const std::uint8_t*>(
      surface->pixels)[static_cast<std::ptrdiff_t>(y) * surface->pitch + 4 * x + 3];
}

Cover cover(const SDL_Surface* surface, const SDL_Rect& area) {
  bool any_opaque = false;
  bool any_transparent = false;
  for (int y = area.y; y < area.y + area.h; ++y) {
    for (int x = area.x; x < area.x + area.w; ++x) {
      const std::uint8_t a = alpha_at(surface, x, y);
      if (a != 0xFF && a != 0) return Cover::mixed;
      (a == 0 ? any_transparent : any_opaque) = true;
      if (any_opaque && any_transparent) return Cover::mixed;
    }
  }
  return any_opaque ? Cover::opaque : Cover::transparent;
}

// A large opaque rectangle of `area` around its middle column: for each row the opaque run
// through that column, and of the bands of rows the one whose common run encloses the most.
// Empty when the middle is not opaque.
SDL_Rect opaque_core(const SDL_Surface* surface, const SDL_Rect& area) {
  const int middle = area.x + area.w / 2;
  std::vector<std::pair<int, int>> runs(static_cast<std::size_t>(area.h));  // [left, right) per row
  for (int y = 0; y < area.h; ++y) {
    int left = middle;
    int right = middle;
    while (right < area.x + area.w && alpha_at(surface, right, area.y + y) == 0xFF) ++right;
    if (right > middle) {
      while (left > area.x && alpha_at(surface, left - 1, area.y + y) == 0xFF) --left;
    }
    runs[static_cast<std::size_t>(y)] = {left, right};
  }
  SDL_Rect best{0, 0, 0, 0};
  long best_area = 0;
  for (int top = 0; top < area.h; ++top) {
    int left = runs[static_cast<std::size_t>(top)].first;
    int right = runs[static_cast<std::size_t>(top)].second;
    for (int bottom = top; bottom < area.h && right > left; ++bottom) {
      left = std::max(left, runs[static_cast<std::size_t>(bottom)].first);
      right = std::min(right, runs[static_cast<std::size_t>(bottom)].second);
      const long size = static_cast<long>(right - left) * (bottom - top + 1);
      if (right > left && size > best_area) {
        best_area = size;
        best = {left, area.y + top, right - left, bottom - top + 1};
      }
    }
  }
  return best;
}

// The pixel format a piece is best kept in: an opaque one in the window's own, so drawing it
// is a plain copy; one with transparency in ARGB8888, the one SDL blends fastest. Unknown
// when the renderer takes neither, and SDL chooses.
Uint32 texture_format(SDL_Renderer* renderer, bool is_opaque) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return SDL_PIXELFORMAT_UNKNOWN;
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  const Uint32 wanted =
      is_opaque && window ? SDL_GetWindowPixelFormat(window) : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
  for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
    if (info.texture_formats[i] == wanted) return wanted;
  }
  return SDL_PIXELFORMAT_UNKNOWN;
}

// The texture of `rect` of an RGBA32 raster, in the format it draws fastest from.
SDL_Texture* piece_texture(SDL_Renderer* renderer, SDL_Surface* raster, SDL_Rect rect, bool is_opaque) {
  Uint32 format = texture_format(renderer, is_opaque);
  if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
  SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, rect.w, rect.h, 32, format);
  if (!part) return nullptr;
  SDL_SetSurfaceBlendMode(raster, SDL_BLENDMODE_NONE);  // the pixels as they are, alpha and all
  SDL_Texture* texture = SDL_BlitSurface(raster, &rect, part, nullptr) == 0
                             ? SDL_CreateTextureFromSurface(renderer, part)
                             : nullptr;
  SDL_FreeSurface(part);
  if (texture) SDL_SetTextureBlendMode(texture, is_opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  return texture;
}

// A frame's pieces: its opaque middle and the four edges around it when the middle is large
// enough to be worth the extra copies, else the frame whole.
bool cut_frame(SDL_Renderer* renderer, SDL_Surface* raster, const SDL_Rect& frame, std::vector<Piece>& pieces,
               std::size_t& bytes) {
  std::vector<SDL_Rect> parts;
  const SDL_Rect core = opaque_core(raster, frame);
  if (core.w >= 32 && core.h >= 16 && 4L * core.w * core.h >= static_cast<long>(frame.w) * frame.h) {
    const int core_right = core.x + core.w;
    const int core_bottom = core.y + core.h;
    parts = {core,
             {frame.x, frame.y, frame.w, core.y - frame.y},
             {frame.x, core_bottom, frame.w, frame.y + frame.h - core_bottom},
             {frame.x, core.y, core.x - frame.x, core.h},
             {core_right, core.y, frame.x + frame.w - core_right, core.h}};
  } else {
    parts = {frame};
  }
  for (const SDL_Rect& part : parts) {
    if (part.w <= 0 || part.h <= 0) continue;
    const Cover c = cover(raster, part);
    if (c == Cover::transparent) continue;
    SDL_Texture* texture = piece_texture(renderer, raster, part, c == Cover::opaque);
    if (!texture) return false;
    pieces.push_back({texture, {part.x - frame.x, part.y - frame.y, part.w, part.h}});
    bytes += static_cast<std::size_t>(part.w) * static_cast<std::size_t>(part.h) * 4;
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

void release(Picture& picture) {
  for (std::vector<Piece>& frame : picture.frames) {
    for (Piece& piece : frame) SDL_DestroyTexture(piece.texture);
  }
  picture.frames.clear();
}

const Picture* Art::picture(const engine::Look& look, float scale) {
  if (const Picture* cached = cache_.find({look.name, scale})) return cached;
  if (unreadable_.contains(look.name)) return nullptr;

  const int frames = look.frames > 0 ? look.frames : 1;
  const int width =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(look.width * frames) * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(look.height) * scale)));
  const std::filesystem::path file = svg_file(folder_, look.name);
  SDL_Surface* raster = rasterize(file, width, height);
  if (raster && raster->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raster);
    raster = converted;
  }
  Picture picture;
  std::size_t bytes = 0;
  bool ok = raster != nullptr;
  if (ok) {
    picture.height = raster->h;
    picture.frame_width = raster->w / frames;
    picture.opaque = true;
    for (int f = 0; f < frames && ok; ++f) {
      // The frames' edges in the strip, as a strip of `frames` equal parts has them.
      const SDL_Rect frame{f * raster->w / frames, 0, (f + 1) * raster->w / frames - f * raster->w / frames,
                           raster->h};
      picture.opaque = picture.opaque && cover(raster, frame) == Cover::opaque;
      ok = cut_frame(renderer_, raster, frame, picture.frames.emplace_back(), bytes);
    }
  }
  SDL_FreeSurface(raster);
  if (!ok) {
    std::fprintf(stderr, "Cannot draw art file %s: %s\n", file.string().c_str(), SDL_GetError());
    unreadable_.emplace(look.name);
    release(picture);
    return nullptr;
  }
  return &cache_.insert(Key{std::string(look.name), scale}, std::move(picture), bytes);
}

}  // namespace tambrik::platform::sdl
