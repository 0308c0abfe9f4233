// The game's texts: three fonts by role, read from their files, lines broken at spaces
// with the measures of the fonts at their logical sizes (so a text breaks the same in
// every window, as the content check breaks it), and each text block rendered once at
// the output scale with its colour and opacity baked in, no line wider than its wrap,
// kept by everything that shapes its pixels. Knows nothing of screens or frames.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <compare>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "engine/font_spec.h"
#include "platform/sdl/texture_cache.h"

namespace tambrik::platform::sdl {

class Text {
 public:
  // Opens every font at its logical size (each on a worker of its own), and warms each up at
  // `warm_scale` when one is given (see warm_up); nullptr and one line naming the file (and
  // the package that installs it) when one cannot be opened, the first in `fonts` that fails.
  // Needs no window, so a missing font stops start-up before one appears.
  // `later`: files come after the start (a page's second download); a font whose file is not
  // there yet is not ready (it measures and draws nothing) until `arrived`, unless the folder's
  // "first" folder holds a cut of it to fewer characters (the first screens'): that one serves
  // the texts whose characters it has meanwhile.
  static std::unique_ptr<Text> open(const std::filesystem::path& folder,
                                    std::span<const engine::FontSpec> fonts, std::string& error,
                                    std::optional<float> warm_scale = std::nullopt, bool later = false);
  // Whether `words` in `font` can be drawn now, or its font's file (or a glyph of it, with only
  // the first cut here) is still to come.
  bool ready(engine::Font font, std::string_view words) const;
  bool expecting() const { return !later_.empty(); }
  // The files that were to come are there: their fonts open, warmed up at `scale` (see
  // warm_up). One that cannot is said on stderr, and its texts are not drawn.
  void arrived(float scale);

  // Where the blocks' textures are made; before any block.
  void set_renderer(SDL_Renderer* renderer) { renderer_ = renderer; }
  ~Text();
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  // Width in logical units, the measure the line breaking uses; 0 for an unknown font.
  int measure(engine::Font font, std::string_view text);
  // The lines of a text op, the same at every scale.
  std::vector<std::string_view> lines(const engine::DrawOp& op);

  // The block of a text op at `scale`: its lines stacked by the font's line skip, each
  // placed in the block by the op's horizontal alignment, and no wider than the op's wrap
  // at that scale. Null for an empty text.
  SDL_Texture* block(const engine::DrawOp& op, float scale);

  void begin_frame() { cache_.begin_frame(); }
  void clear() { cache_.clear(); }  // after the renderer lost its textures
  std::size_t cached_bytes() const { return cache_.bytes(); }
  std::size_t cached_blocks() const { return cache_.size(); }

 private:
  struct Face {
    engine::Font role;
    int size;
    std::string file;
    std::shared_ptr<const std::string> bytes;  // the font file, which SDL_ttf reads as it goes
    TTF_Font* logical = nullptr;               // at `size`: measures, and draws at scale 1
    TTF_Font* scaled = nullptr;                // at the current output scale
    unsigned scaled_dpi = 0;                   // its size, in 1/72 pixel
    bool first_cut = false;                    // the first screens' characters only, till `arrived`
  };
  // Opens the font at `scale` too and shapes and draws a few words with it: a font's first
  // words cost several times what later ones do. Needs no renderer.
  void warm_up(Face& f, float scale);

  struct Key {
    std::string text;
    engine::Font font;
    int wrap;
    engine::HAlign halign;
    std::uint32_t colour;
    float alpha;
    float scale;
    struct View {
      std::string_view text;
      engine::Font font;
      int wrap;
      engine::HAlign halign;
      std::uint32_t colour;
      float alpha;
      float scale;
      auto operator<=>(const View&) const = default;
    };
    View view() const { return {text, font, wrap, halign, colour, alpha, scale}; }
  };

  Text();
  // The face of `wanted` from `folder`; false and one line in `error` when it cannot be opened.
  static bool open_face(const std::filesystem::path& folder, const engine::FontSpec& wanted, Face& face,
                        std::string& error);
  Face* face(engine::Font role);
  TTF_Font* font_at(Face& face, float scale);
  SDL_Surface* render_block(const engine::DrawOp& op, TTF_Font* font, float scale);

  SDL_Renderer* renderer_ = nullptr;
  std::vector<Face> faces_;
  std::filesystem::path folder_;
  std::vector<engine::FontSpec> later_;  // fonts whose files have not come yet
  TextureCache<Key> cache_;
  std::string scratch_;  // NUL-terminated copies for the C API
};

}  // namespace tambrik::platform::sdl
