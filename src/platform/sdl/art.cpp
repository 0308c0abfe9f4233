#include "platform/sdl/art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sdl/image_library.h"
#include "platform/sdl/regular_file.h"
#include "platform/sdl/workers.h"

namespace tambrik::platform::sdl {

// A part of a raster: where it lies, whether it is opaque (copied) or blended, and its pixels
// already in the format its texture will most likely have, when a worker could tell.
struct Part {
  SDL_Rect rect;
  bool opaque;
  SDL_Surface* pixels = nullptr;
  bool straight = false;  // a whole frame, uncut: its texture is filled straight from the raster
};

struct Raster {
  SDL_Surface* surface = nullptr;  // RGBA32; null when the file could not be drawn
  std::string error;
  int frame_width = 0;
  bool opaque = false;
  std::vector<int> frame_x;               // each frame's left edge in the strip
  std::vector<std::vector<Part>> frames;  // each frame's parts, placed in the strip
  std::filesystem::path kept;             // the store's file of it, if it has one
  Raster() = default;
  Raster(const Raster&) = delete;
  Raster& operator=(const Raster&) = delete;
  ~Raster() {
    SDL_FreeSurface(surface);
    for (std::vector<Part>& parts : frames) {
      for (Part& part : parts) SDL_FreeSurface(part.pixels);
    }
  }
};

namespace {

// Room for every look of a screen at phone-sized windows; a bigger frame still draws.
constexpr std::size_t kArtBudgetBytes = 24u << 20;
// Our largest SVG is some 160 KiB; a file far beyond that is no art of ours.
constexpr std::size_t kLargestSvgBytes = 4u << 20;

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
// is a plain copy; one with transparency in ARGB8888, the one SDL blends fastest.
Uint32 piece_format(Uint32 window_format, bool is_opaque) {
  return is_opaque ? window_format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
}

// That format for a piece to be drawn by `renderer`; unknown when the renderer takes
// neither, and SDL chooses.
Uint32 texture_format(SDL_Renderer* renderer, bool is_opaque) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return SDL_PIXELFORMAT_UNKNOWN;
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  const Uint32 wanted = piece_format(window ? SDL_GetWindowPixelFormat(window) : 0, is_opaque && window);
  for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
    if (info.texture_formats[i] == wanted) return wanted;
  }
  return SDL_PIXELFORMAT_UNKNOWN;
}

// `rect` of an RGBA32 raster copied into `part` where that is ARGB8888 or RGB888, the formats
// pieces are kept in: red and blue change places, in a fraction of the time SDL's general
// conversion takes. False for any other format.
bool copy_swapping_red_blue(const SDL_Surface* raster, SDL_Rect rect, SDL_Surface* part) {
  const Uint32 format = part->format->format;
  if (raster->format->format != SDL_PIXELFORMAT_RGBA32 ||
      (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888))
    return false;
  for (int y = 0; y < rect.h; ++y) {
    const auto* from = static_cast<const std::uint8_t*>(raster->pixels) +
                       static_cast<std::ptrdiff_t>(rect.y + y) * raster->pitch +
                       static_cast<std::ptrdiff_t>(rect.x) * 4;
    auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(part->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * part->pitch);
    for (int x = 0; x < rect.w; ++x, from += 4) {
      to[x] = static_cast<std::uint32_t>(from[3]) << 24 | static_cast<std::uint32_t>(from[0]) << 16 |
              static_cast<std::uint32_t>(from[1]) << 8 | from[2];
    }
  }
  return true;
}

// A 32-bit surface for pixels about to be written whole: on the page, SDL's own zeroes them
// first on its only thread, which for the story's backdrop is 17 MB, some 70 ms with the CPU
// 4x slower. Natively SDL's own measured quicker (the first frame some 3 ms sooner), its
// zeroing on the workers. Null when SDL cannot.
SDL_Surface* surface_to_fill(int width, int height, Uint32 format) {
  if (kWorkerLaunch == std::launch::async || width <= 0 || height <= 0)
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
  const auto pitch = static_cast<std::size_t>(width) * 4;
  void* pixels = SDL_malloc(pitch * static_cast<std::size_t>(height));
  if (!pixels) {
    SDL_OutOfMemory();
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, static_cast<int>(pitch), format);
  if (!surface) {
    SDL_free(pixels);
    return nullptr;
  }
  surface->flags &= ~static_cast<Uint32>(SDL_PREALLOC);  // SDL_FreeSurface frees the pixels, with SDL_free
  return surface;
}

// A blended texture of `rect` of an RGBA32 raster, filled straight from the raster's rows in
// its own format; null where the renderer does not take that format (the caller then makes
// it another way).
SDL_Texture* straight_texture(SDL_Renderer* renderer, const SDL_Surface* raster, const SDL_Rect& rect) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 ||
      std::find(info.texture_formats, info.texture_formats + info.num_texture_formats,
                static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32)) ==
          info.texture_formats + info.num_texture_formats)
    return nullptr;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, rect.w, rect.h);
  const auto* from = static_cast<const std::uint8_t*>(raster->pixels) +
                     static_cast<std::ptrdiff_t>(rect.y) * raster->pitch +
                     static_cast<std::ptrdiff_t>(rect.x) * 4;
  if (texture && SDL_UpdateTexture(texture, nullptr, from, raster->pitch) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

// `rect` of an RGBA32 raster as a surface of its own in `format`; null when SDL cannot.
SDL_Surface* part_pixels(SDL_Surface* raster, SDL_Rect rect, Uint32 format) {
  SDL_Surface* part = surface_to_fill(rect.w, rect.h, format);
  if (!part) return nullptr;
  if (copy_swapping_red_blue(raster, rect, part)) return part;
  SDL_SetSurfaceBlendMode(raster, SDL_BLENDMODE_NONE);  // the pixels as they are, alpha and all
  if (SDL_BlitSurface(raster, &rect, part, nullptr) != 0) {
    SDL_FreeSurface(part);
    return nullptr;
  }
  return part;
}

// The texture of `part` of an RGBA32 raster, in the format it draws fastest from: from the
// pixels a worker made when they are in that format, else made here.
SDL_Texture* piece_texture(SDL_Renderer* renderer, SDL_Surface* raster, const Part& part) {
  if (part.straight) {
    if (SDL_Texture* texture = straight_texture(renderer, raster, part.rect)) return texture;
  }
  Uint32 format = texture_format(renderer, part.opaque);
  if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* texture = nullptr;
  if (part.pixels && part.pixels->format->format == format) {
    texture = SDL_CreateTextureFromSurface(renderer, part.pixels);
  } else if (SDL_Surface* pixels = part_pixels(raster, part.rect, format)) {
    texture = SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_FreeSurface(pixels);
  }
  if (texture) SDL_SetTextureBlendMode(texture, part.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  return texture;
}

// A frame's parts: its opaque middle and the four edges around it when the middle is large
// enough to be worth the extra copies, else the frame whole; fully transparent parts go.
void cut_frame(const SDL_Surface* raster, const SDL_Rect& frame, std::vector<Part>& parts) {
  const Cover whole = cover(raster, frame);
  if (whole != Cover::mixed) {
    if (whole == Cover::opaque) parts.push_back({frame, true});
    return;
  }
  std::vector<SDL_Rect> rects;
  const SDL_Rect core = opaque_core(raster, frame);
  if (core.w >= 32 && core.h >= 16 && 4L * core.w * core.h >= static_cast<long>(frame.w) * frame.h) {
    const int core_right = core.x + core.w;
    const int core_bottom = core.y + core.h;
    rects = {core,
             {frame.x, frame.y, frame.w, core.y - frame.y},
             {frame.x, core_bottom, frame.w, frame.y + frame.h - core_bottom},
             {frame.x, core.y, core.x - frame.x, core.h},
             {core_right, core.y, frame.x + frame.w - core_right, core.h}};
  } else {
    rects = {frame};
  }
  for (const SDL_Rect& rect : rects) {
    if (rect.w <= 0 || rect.h <= 0) continue;
    const Cover c = cover(raster, rect);
    if (c != Cover::transparent) parts.push_back({rect, c == Cover::opaque});
  }
}

// The size of a look's whole strip at `scale`, in pixels.
SDL_Point strip_size(const engine::Look& look, float scale) {
  const int frames = look.frames > 0 ? look.frames : 1;
  return {std::max(1, static_cast<int>(std::lround(static_cast<float>(look.width * frames) * scale))),
          std::max(1, static_cast<int>(std::lround(static_cast<float>(look.height) * scale)))};
}

// The SVG's bytes; empty, with SDL's error set, when it cannot be read.
std::string read_svg(const std::filesystem::path& file) {
  std::string error;
  std::optional<std::string> svg = read_regular_file(file, kLargestSvgBytes, error);
  if (!svg || svg->empty()) {
    SDL_SetError("cannot read the file: %s", svg ? "it is empty" : error.c_str());
    return {};
  }
  return std::move(*svg);
}

// `surface` (taken over) in RGBA32, the format rasters are kept and cut in; null with null.
SDL_Surface* as_rgba32(SDL_Surface* surface) {
  if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  return converted;
}

// Keeps a whole RGBA32 raster under `key` (one whose rows have gaps between them cannot be
// kept); true when the store was handed it.
bool keep_raster(const RasterStore& store, const RasterStore::Key& key, const SDL_Surface* surface) {
  if (!surface || surface->pitch != surface->w * 4) return false;
  store.save(key, surface->w, surface->h,
             {static_cast<const std::uint8_t*>(surface->pixels),
              static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h)});
  return true;
}

// The raster the store keeps under `key`, as RGBA32; null when it keeps none.
SDL_Surface* read_kept(const RasterStore& store, const RasterStore::Key& key) {
  // Read straight into the surface: a background is megabytes.
  SDL_Surface* kept = nullptr;
  const bool read = store.load_into(key, [&kept](int width, int height) -> std::uint8_t* {
    kept = surface_to_fill(width, height, SDL_PIXELFORMAT_RGBA32);
    if (!kept || kept->pitch != width * 4) return nullptr;
    return static_cast<std::uint8_t*>(kept->pixels);
  });
  if (read) return kept;
  SDL_FreeSurface(kept);
  return nullptr;
}

// The look's SVG at `size` as RGBA32: from the store when it kept this size of this art,
// else rasterized (and kept). Null, with SDL's error set, when it cannot be drawn.
// `kept`: set to the store's file of it, when it was read from there or written there.
SDL_Surface* rgba_raster(const RasterStore& store, std::string_view look, const std::filesystem::path& file,
                         SDL_Point size, std::filesystem::path* kept_file = nullptr) {
  const std::string svg = read_svg(file);
  if (svg.empty()) return nullptr;
  const RasterStore::Key key{look, size.x, size.y, RasterStore::hash(svg)};
  if (SDL_Surface* kept = read_kept(store, key)) {
    if (kept_file) *kept_file = store.file(key);
    return kept;
  }
  SDL_Surface* surface = as_rgba32(Art::rasterize_svg(svg, size.x, size.y));
  if (keep_raster(store, key, surface) && kept_file && store.keeps()) *kept_file = store.file(key);
  return surface;
}

// An uncut frame's bands: a quarter megapixel at a phone's widths, some 10 ms to make into a
// texture with the CPU slowed.
constexpr int kBandRows = 256;

// `surface` (RGBA32, taken over) cut into its frames' parts. Where the window's pixel format
// is known, the parts are made in their textures' formats too, so that the window's thread
// only has them copied into textures. Uncut (`cut` false), each frame is blended bands of its
// rows.
std::unique_ptr<Raster> cut_raster(SDL_Surface* surface, int frames, Uint32 window_format, bool cut = true) {
  auto raster = std::make_unique<Raster>();
  raster->surface = surface;
  raster->frame_width = surface->w / frames;
  raster->opaque = cut;
  for (int f = 0; f < frames; ++f) {
    // The frames' edges in the strip, as a strip of `frames` equal parts has them.
    const SDL_Rect frame{f * surface->w / frames, 0, (f + 1) * surface->w / frames - f * surface->w / frames,
                         surface->h};
    raster->frame_x.push_back(frame.x);
    if (!cut) {
      // In bands of rows: making a band's texture is a short step of the page's spare time.
      std::vector<Part>& parts = raster->frames.emplace_back();
      for (int y = 0; y < frame.h; y += kBandRows)
        parts.push_back({{frame.x, y, frame.w, std::min(kBandRows, frame.h - y)}, false, nullptr, true});
      continue;
    }
    raster->opaque = raster->opaque && cover(surface, frame) == Cover::opaque;
    cut_frame(surface, frame, raster->frames.emplace_back());
  }
  if (!cut) return raster;
  if (window_format != SDL_PIXELFORMAT_UNKNOWN) {
    for (std::vector<Part>& parts : raster->frames) {
      for (Part& part : parts)
        part.pixels = part_pixels(surface, part.rect, piece_format(window_format, part.opaque));
    }
  }
  return raster;
}

// Rasterizes (or reads back) and cuts; touches no renderer, so it may run on any thread.
std::unique_ptr<Raster> make_raster(const RasterStore& store, std::string_view look,
                                    const std::filesystem::path& file, SDL_Point size, int frames,
                                    Uint32 window_format = SDL_PIXELFORMAT_UNKNOWN, bool cut = true) {
  std::filesystem::path kept;
  SDL_Surface* surface = rgba_raster(store, look, file, size, &kept);
  if (!surface) {
    auto raster = std::make_unique<Raster>();
    raster->error = SDL_GetError();  // the worker's own error, which the main thread cannot see
    return raster;
  }
  std::unique_ptr<Raster> raster = cut_raster(surface, frames, window_format, cut);
  raster->kept = std::move(kept);
  return raster;
}

// Rows of a kept raster read at a time into bands' textures: a megabyte for a phone's widest strip.
constexpr int kReadRows = 64;

// The uncut picture of `key`'s kept raster, of `frames` frames, each frame blended bands of
// kBandRows rows as cut_raster makes them, their textures filled from the store's file a few
// rows at a time: the whole raster is never held (a page's memory, once grown, never
// shrinks). False when the store has no sound file for it or the renderer cannot take the
// raster's format; the caller then makes the picture as ever.
bool read_in_bands(SDL_Renderer* renderer, const RasterStore& store, const RasterStore::Key& key, int frames,
                   Picture& picture, std::size_t& bytes) {
  SDL_RendererInfo info;
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 ||
      std::find(info.texture_formats, info.texture_formats + info.num_texture_formats,
                static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32)) ==
          info.texture_formats + info.num_texture_formats)
    return false;
  std::optional<RasterStore::Rows> rows = store.open(key);
  if (!rows) return false;
  const int width = rows->width();
  const int height = rows->height();
  picture.frame_width = width / frames;
  picture.height = height;
  picture.frames.resize(static_cast<std::size_t>(frames));
  std::vector<std::uint8_t> read(static_cast<std::size_t>(width) * 4 * kReadRows);
  for (int y = 0; y < height; y += kReadRows) {
    const int count = std::min(kReadRows, height - y);
    bool ok = rows->read(read.data(), count);
    for (int f = 0; f < frames && ok; ++f) {
      const int left = f * width / frames;
      const int frame_width = (f + 1) * width / frames - left;
      const int band_top = y - y % kBandRows;
      const int band_rows = std::min(kBandRows, height - band_top);
      std::vector<Piece>& pieces = picture.frames[static_cast<std::size_t>(f)];
      if (band_top == y) {
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                 frame_width, band_rows);
        ok = texture != nullptr;
        if (!ok) break;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        pieces.push_back({texture, {0, band_top, frame_width, band_rows}, false});
        bytes += static_cast<std::size_t>(frame_width) * static_cast<std::size_t>(band_rows) * 4;
      }
      const SDL_Rect rect{0, y - band_top, frame_width, count};
      ok = SDL_UpdateTexture(pieces.back().texture, &rect, read.data() + static_cast<std::size_t>(left) * 4,
                             width * 4) == 0;
    }
    if (!ok) {
      release(picture);
      return false;
    }
  }
  picture.kept = store.file(key);
  return true;
}

enum class Made { all, some, failed };

// The textures of `raster`'s parts into `picture`, on from the last it has, for as long as
// `more()` says (asked after each). `failed`, with `error`, when one cannot be made.
Made add_pieces(SDL_Renderer* renderer, const Raster& raster, Picture& picture, std::size_t& bytes,
                std::string& error, const std::function<bool()>& more) {
  for (std::size_t f = picture.frames.empty() ? 0 : picture.frames.size() - 1; f < raster.frames.size();
       ++f) {
    if (f == picture.frames.size()) picture.frames.emplace_back();
    std::vector<Piece>& pieces = picture.frames[f];
    for (std::size_t p = pieces.size(); p < raster.frames[f].size(); ++p) {
      const Part& part = raster.frames[f][p];
      SDL_Texture* texture = piece_texture(renderer, raster.surface, part);
      if (!texture) {
        error = SDL_GetError();
        return Made::failed;
      }
      pieces.push_back(
          {texture, {part.rect.x - raster.frame_x[f], part.rect.y, part.rect.w, part.rect.h}, part.opaque});
      bytes += static_cast<std::size_t>(part.rect.w) * static_cast<std::size_t>(part.rect.h) * 4;
      const bool last = p + 1 == raster.frames[f].size() && f + 1 == raster.frames.size();
      if (!last && !more()) return Made::some;
    }
  }
  return Made::all;
}

// A draft is rasterized at 1/kDraftShrink of the picture's width and height: a ninth of the
// pixels, and about a fifth of the time. On a phone's screen it looks a little soft for the
// second or two until the whole picture takes its place.
constexpr int kDraftShrink = 3;
// A smaller picture is made whole at once: its draft would save a few milliseconds.
constexpr long kDraftFromPixels = 64L * 1024;

// The size of the draft of a strip of `size` and `frames` frames.
SDL_Point draft_size(SDL_Point size, int frames) {
  return {std::max(frames, size.x / kDraftShrink), std::max(1, size.y / kDraftShrink)};
}

// Keeps a whole RGBA32 raster under `key`, and frees it.
void save(const RasterStore& store, const RasterStore::Key& key, SDL_Surface* surface) {
  keep_raster(store, key, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

Art::Art(std::filesystem::path folder, std::filesystem::path kept, bool packed)
    : folder_(std::move(folder)), store_(std::move(kept), packed), cache_(kArtBudgetBytes) {
  store_.sweep();
}

Art::~Art() {
  in_turn_.clear();    // waits for the workers that read in turn
  under_way_.clear();  // and for the others
  clear();
}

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

void Art::expect_later(std::span<const engine::Look> looks) {
  for (const engine::Look& look : looks) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(svg_file(folder_, look.name), error)) later_.emplace(look.name);
  }
}

SDL_Surface* Art::rasterize(const std::filesystem::path& file, int width, int height) {
  const std::string svg = read_svg(file);
  if (svg.empty()) return nullptr;
  return rasterize_svg(svg, width, height);
}

SDL_Surface* Art::rasterize_svg(std::string_view svg, int width, int height) {
  // Where one thread does everything (a page), the copy of SDL2_image's rasterizer that is
  // built for speed draws it, the same pixels in half the time.
  if constexpr (kWorkerLaunch != std::launch::async) {
    std::unique_ptr<SlicedSvg> sliced = SlicedSvg::start(svg, width, height);
    if (!sliced) return nullptr;
    sliced->advance([] { return true; });
    return sliced->take();
  }
  std::string error;
  const ImageLibrary* image = ImageLibrary::get(&error);
  if (!image) {
    SDL_SetError("%s", error.c_str());
    return nullptr;
  }
  SDL_RWops* source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!source) return nullptr;
  SDL_Surface* surface = image->load_sized_svg(source, width, height);
  SDL_RWclose(source);
  return surface;
}

void release(Picture& picture) {
  for (std::vector<Piece>& frame : picture.frames) {
    for (Piece& piece : frame) SDL_DestroyTexture(piece.texture);
  }
  picture.frames.clear();
  RasterStore::let_go(std::exchange(picture.kept, {}));
}

const std::vector<Piece>& frame_pieces(const Picture& picture, int frame) {
  const int frames = static_cast<int>(picture.frames.size());
  return picture.frames[static_cast<std::size_t>(((frame % frames) + frames) % frames)];
}

SDL_Surface* Art::surface(std::string_view look, int width, int height) const {
  return rgba_raster(store_, look, svg_file(folder_, look), {width, height});
}

bool Art::keep_ahead(const engine::Look& look, float scale, const std::function<bool()>& more,
                     bool only_draft) {
  const Key::View key{look.name, scale};
  if (!ready(look.name) || failed_.contains(key) || under_way_.find(key) != under_way_.end() ||
      cache_.find(key) || kept_ahead_.contains(key))
    return false;
  if (only_draft && (drafts_kept_.contains(key) || (ahead_ && ahead_->key.view() == key && !ahead_->draft)))
    return false;
  if (!ahead_ || ahead_->key.view() != key) {
    const std::string svg = read_svg(svg_file(folder_, look.name));
    const SDL_Point size = strip_size(look, scale);
    const std::uint64_t source = RasterStore::hash(svg);
    if (svg.empty()) return false;
    if (store_.has({look.name, size.x, size.y, source})) {
      kept_ahead_.emplace(Key{std::string(look.name), scale});  // not read and hashed again at each slice
      return false;
    }
    // A picture drawn from a draft when needed has its draft kept first: a tap that comes
    // before the whole is kept then reads the draft back instead of rasterizing it, which
    // for the story's backdrop is some 150 ms on a phone. The whole, once kept, replaces it.
    SDL_Point wanted = size;
    const SDL_Point small = draft_size(size, look.frames > 0 ? look.frames : 1);
    const bool draft = drafted(size) && !store_.has({look.name, small.x, small.y, source});
    if (draft) {
      wanted = small;
    } else {
      drafts_kept_.emplace(Key{std::string(look.name), scale});
      if (only_draft) return false;
    }
    std::unique_ptr<SlicedSvg> sliced = SlicedSvg::start(svg, wanted.x, wanted.y);
    if (!sliced) return false;  // its first use says why
    // In place of one for another look or size: that one is no longer wanted first.
    ahead_.reset(new Ahead{Key{std::string(look.name), scale}, wanted, source, std::move(sliced), draft});
    return true;  // its parsing was this slice's work
  }
  // Whole, it is kept in a slice of its own: copying it into the store is work too.
  if (!ahead_->svg->done()) {
    ahead_->svg->advance(more);
  } else {
    keep_ahead_whole();
  }
  return true;
}

void Art::keep_ahead_whole() {
  std::unique_ptr<Ahead> ahead = std::move(ahead_);
  ahead->svg->advance([] { return true; });
  save(store_, {ahead->key.name, ahead->size.x, ahead->size.y, ahead->source}, ahead->svg->take());
}

void Art::keep(const engine::Look& look, float scale,
               const std::function<bool(const SlicedSvg&)>& draw) const {
  const std::string svg = read_svg(svg_file(folder_, look.name));
  const SDL_Point size = strip_size(look, scale);
  if (svg.empty()) return;
  const RasterStore::Key key{look.name, size.x, size.y, RasterStore::hash(svg)};
  if (store_.has(key)) return;
  // The same rasterizer as SDL2_image's, the same pixels, without loading that library.
  std::unique_ptr<SlicedSvg> sliced = SlicedSvg::start(svg, size.x, size.y);
  if (!sliced) return;  // its first use says why
  if (!draw) {
    sliced->advance([] { return true; });
  } else if (draw(*sliced)) {
    sliced->finish_bands();
  } else {
    return;  // its first use draws it
  }
  save(store_, key, sliced->take());
}

void Art::prefetch(const engine::Look& look, float scale) {
  const Key::View key{look.name, scale};
  if (!ready(look.name) || cache_.find(key) || under_way_.find(key) != under_way_.end() ||
      failed_.contains(key))
    return;
  under_way_.emplace(
      Key{std::string(look.name), scale},
      std::async(kWorkerLaunch, make_raster, std::cref(store_), look.name, svg_file(folder_, look.name),
                 strip_size(look, scale), look.frames > 0 ? look.frames : 1, window_format_, cut_));
}

void Art::prefetch_in_turn(std::span<const engine::Look* const> looks, float scale,
                           std::function<void()> before) {
  if constexpr (kWorkerLaunch != std::launch::async) {  // no threads: each is made where it is asked for
    if (before) before();
    for (const engine::Look* look : looks) prefetch(*look, scale);
    return;
  }
  struct Job {
    std::string name;
    std::filesystem::path file;
    SDL_Point size;
    int frames;
    std::promise<std::unique_ptr<Raster>> done;
  };
  std::vector<Job> jobs;
  for (const engine::Look* look : looks) {
    const Key::View key{look->name, scale};
    if (cache_.find(key) || under_way_.find(key) != under_way_.end() || failed_.contains(key)) continue;
    Job& job = jobs.emplace_back(Job{std::string(look->name),
                                     svg_file(folder_, look->name),
                                     strip_size(*look, scale),
                                     look->frames > 0 ? look->frames : 1,
                                     {}});
    under_way_.emplace(Key{std::string(look->name), scale}, job.done.get_future());
  }
  if (jobs.empty()) return;
  in_turn_.push_back(std::async(std::launch::async, [this, jobs = std::move(jobs), format = window_format_,
                                                     cut = cut_, before = std::move(before)]() mutable {
    if (before) before();
    for (Job& job : jobs) {
      try {
        job.done.set_value(make_raster(store_, job.name, job.file, job.size, job.frames, format, cut));
      } catch (...) {
        job.done.set_exception(std::current_exception());
      }
    }
  }));
}

bool Art::kept(const engine::Look& look, float scale) const {
  const std::string svg = read_svg(svg_file(folder_, look.name));
  const SDL_Point size = strip_size(look, scale);
  return !svg.empty() && store_.has({look.name, size.x, size.y, RasterStore::hash(svg)});
}

SDL_Rect texture_part(const Piece& piece, const SDL_Rect& part) {
  if (piece.texels.x <= 0 || piece.at.w <= 0 || piece.at.h <= 0) return part;
  const int left = part.x * piece.texels.x / piece.at.w;
  const int top = part.y * piece.texels.y / piece.at.h;
  const int right = ((part.x + part.w) * piece.texels.x + piece.at.w - 1) / piece.at.w;
  const int bottom = ((part.y + part.h) * piece.texels.y + piece.at.h - 1) / piece.at.h;
  return {left, top, std::max(1, right - left), std::max(1, bottom - top)};
}

const Picture* Art::picture(const engine::Look& look, float scale) {
  const Key::View key{look.name, scale};
  if (const Picture* cached = cache_.find(key)) return cached;
  if (failed_.contains(key) || !ready(look.name)) return nullptr;  // not failed: its file is still to come
  if (const Picture* drafted = draft(look, scale)) return drafted;
  // Needed now: what was rasterized ahead is finished at once, and read back below.
  if (ahead_ && ahead_->key.view() == key) keep_ahead_whole();

  std::unique_ptr<Raster> raster;
  auto job = under_way_.find(key);
  // A kept picture not yet being read (where there are no threads a job runs when asked for)
  // is read in bands, uncut.
  if (!cut_ && (job == under_way_.end() || kWorkerLaunch == std::launch::deferred)) {
    if (const Picture* made = read_kept_in_bands(look, scale)) return made;
  }
  if (job != under_way_.end()) {
    raster = job->second.get();
    under_way_.erase(job);
  } else {
    raster = make_raster(store_, look.name, svg_file(folder_, look.name), strip_size(look, scale),
                         look.frames > 0 ? look.frames : 1, SDL_PIXELFORMAT_UNKNOWN, cut_);
  }
  // Work for the same look at another scale is for a size the window no longer has.
  std::erase_if(under_way_, [&](const auto& work) { return work.first.name == look.name; });

  Picture picture;
  std::size_t bytes = 0;
  bool ok = raster->surface != nullptr && renderer_ != nullptr;
  std::string error = raster->error;
  if (ok) {
    picture.frame_width = raster->frame_width;
    picture.height = raster->surface->h;
    picture.opaque = raster->opaque;
    ok = add_pieces(renderer_, *raster, picture, bytes, error, [] { return true; }) == Made::all;
  }
  if (!ok) {
    // Said once per look, however many sizes it fails at; tried again at each new size, since
    // a picture too big for the renderer at one window size may fit at the next.
    if (reported_.emplace(look.name).second) {
      std::fprintf(stderr, "Cannot draw art file %s: %s\n", svg_file(folder_, look.name).string().c_str(),
                   error.c_str());
    }
    failed_.emplace(Key{std::string(look.name), scale});
    release(picture);
    return nullptr;
  }
  picture.kept = std::move(raster->kept);
  Picture& made = cache_.insert(Key{std::string(look.name), scale}, std::move(picture), bytes);
  RasterStore::taken(made.kept);  // after the insert, which lets a twin go
  return &made;
}

const Picture* Art::read_kept_in_bands(const engine::Look& look, float scale) {
  const std::string svg = read_svg(svg_file(folder_, look.name));
  if (svg.empty() || !store_.keeps()) return nullptr;
  const SDL_Point size = strip_size(look, scale);
  std::size_t bytes = 0;
  Picture picture;
  if (!read_in_bands(renderer_, store_, {look.name, size.x, size.y, RasterStore::hash(svg)},
                     look.frames > 0 ? look.frames : 1, picture, bytes))
    return nullptr;
  std::erase_if(under_way_, [&](const auto& job) { return job.first.name == look.name; });
  Picture& made = cache_.insert(Key{std::string(look.name), scale}, std::move(picture), bytes);
  RasterStore::taken(made.kept);  // after the insert, which lets a twin go
  return &made;
}

bool Art::drafted(SDL_Point size) const {
  return drafts_ && renderer_ && static_cast<long>(size.x) * size.y >= kDraftFromPixels;
}

bool Art::make(const engine::Look& look, float scale) {
  const Key::View key{look.name, scale};
  if (cache_.find(key) || failed_.contains(key) || !ready(look.name)) return false;
  picture(look, scale);
  return true;
}

const Picture* Art::draft(const engine::Look& look, float scale) {
  const SDL_Point size = strip_size(look, scale);
  const int frames = look.frames > 0 ? look.frames : 1;
  if (!drafted(size)) return nullptr;
  const std::string svg = read_svg(svg_file(folder_, look.name));
  if (svg.empty()) return nullptr;  // the whole picture's path says why
  const std::uint64_t source = RasterStore::hash(svg);
  if (store_.has({look.name, size.x, size.y, source})) return nullptr;  // read back whole at once
  // Kept ahead, or on its way there (finished now); else rasterized.
  const SDL_Point small_size = draft_size(size, frames);
  if (ahead_ && ahead_->draft && ahead_->key.view() == Key::View{look.name, scale}) keep_ahead_whole();
  SDL_Surface* small = read_kept(store_, {look.name, small_size.x, small_size.y, source});
  if (!small) small = as_rgba32(rasterize_svg(svg, small_size.x, small_size.y));
  if (!small) return nullptr;

  // Each frame one piece, magnified over the whole frame's place; smoothly, since it is drawn
  // at three times its size.
  Picture picture;
  picture.draft = true;
  picture.frame_width = size.x / frames;
  picture.height = size.y;
  picture.opaque = true;
  std::size_t bytes = 0;
  bool ok = true;
  for (int f = 0; f < frames && ok; ++f) {
    const SDL_Rect frame{f * small->w / frames, 0, (f + 1) * small->w / frames - f * small->w / frames,
                         small->h};
    const Cover c = cut_ ? cover(small, frame) : Cover::mixed;
    picture.opaque = picture.opaque && c == Cover::opaque;
    std::vector<Piece>& pieces = picture.frames.emplace_back();
    if (c == Cover::transparent) continue;
    SDL_Texture* texture = piece_texture(renderer_, small, {frame, c == Cover::opaque});
    ok = texture != nullptr;
    if (!ok) break;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    pieces.push_back(
        {texture, {0, 0, picture.frame_width, picture.height}, c == Cover::opaque, {frame.w, frame.h}});
    bytes += static_cast<std::size_t>(frame.w) * static_cast<std::size_t>(frame.h) * 4;
  }
  SDL_FreeSurface(small);
  if (!ok) {
    release(picture);
    return nullptr;  // the whole picture's path tries, and says why it cannot
  }
  std::erase_if(under_way_, [&](const auto& job) { return job.first.name == look.name; });
  Key whole{std::string(look.name), scale};
  // Rows already rasterized ahead of need are not done again.
  if (ahead_ && !ahead_->draft && ahead_->key.view() == whole.view() && !refining_) {
    refining_.reset(new Refining{whole, size, frames, source, std::move(ahead_->svg), nullptr, {}, 0});
    ahead_.reset();
  } else {
    std::erase_if(drafted_, [&](const Drafted& d) { return d.key.view() == whole.view(); });
    drafted_.push_back({whole, size, frames});
  }
  return &cache_.insert(std::move(whole), std::move(picture), bytes);
}

bool Art::refine(const std::function<bool()>& more) {
  bool worked = false;
  for (;;) {
    while (!refining_ && !drafted_.empty()) {
      const Drafted d = std::move(drafted_.back());
      drafted_.pop_back();
      const Picture* shown = cache_.find(d.key.view());
      if (!shown || !shown->draft) continue;  // gone from the cache: drafted again if drawn again
      const std::string svg = read_svg(svg_file(folder_, d.key.name));
      std::unique_ptr<SlicedSvg> sliced = svg.empty() ? nullptr : SlicedSvg::start(svg, d.size.x, d.size.y);
      if (!sliced) continue;  // the draft stays
      refining_.reset(
          new Refining{d.key, d.size, d.frames, RasterStore::hash(svg), std::move(sliced), nullptr, {}, 0});
      return true;  // its parsing was this step's work
    }
    if (!refining_) return worked;
    worked = true;
    Refining& r = *refining_;
    if (!r.svg->done()) {
      r.svg->advance(more);
    } else if (!r.raster) {
      SDL_Surface* surface = r.svg->take();
      if (!surface) {
        refining_.reset();
        continue;
      }
      keep_raster(store_, {r.key.name, r.size.x, r.size.y, r.source}, surface);
      r.raster = cut_raster(surface, r.frames, SDL_PIXELFORMAT_UNKNOWN, cut_);
      r.picture.frame_width = r.raster->frame_width;
      r.picture.height = surface->h;
      r.picture.opaque = r.raster->opaque;
    } else {
      std::string error;
      const Made made = add_pieces(renderer_, *r.raster, r.picture, r.bytes, error, more);
      if (made != Made::some) {
        // In the draft's place (the cache lets the draft's textures go); a failure keeps the draft.
        if (made == Made::all) {
          if (store_.keeps()) r.picture.kept = store_.file({r.key.name, r.size.x, r.size.y, r.source});
          RasterStore::taken(cache_.insert(r.key, std::move(r.picture), r.bytes).kept);
          refined_ = true;
        } else {
          release(r.picture);
        }
        refining_.reset();
      }
    }
    if (!more()) return true;
  }
}

void Art::clear() {
  if (refining_) release(refining_->picture);
  refining_.reset();
  drafted_.clear();
  cache_.clear();
}

}  // namespace tambrik::platform::sdl
