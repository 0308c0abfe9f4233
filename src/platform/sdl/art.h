// The game's pictures: each look's SVG under assets/art/, rasterized at the output
// scale on first use (the frames of an animated look side by side in one strip)
// and kept by (look, scale). Knows nothing of screens or frames.
#pragma once

#include <SDL.h>

#include <compare>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "engine/look.h"
#include "platform/sdl/texture_cache.h"

namespace tambrik::platform::sdl {

class Art {
 public:
  Art(SDL_Renderer* renderer, std::filesystem::path folder);

  // "" when every look has its file in `folder`, else one line naming the first missing one.
  static std::string check_files(const std::filesystem::path& folder, std::span<const engine::Look> looks);
  // The SVG at `width` x `height` pixels (kept in proportion, fitted inside), or null.
  static SDL_Surface* rasterize(const std::filesystem::path& file, int width, int height);

  // The whole strip of `look` at `scale`; null when its file cannot be read (said once on stderr).
  SDL_Texture* strip(const engine::Look& look, float scale);

  void begin_frame() { cache_.begin_frame(); }
  void clear() { cache_.clear(); }  // after the renderer lost its textures
  std::size_t cached_bytes() const { return cache_.bytes(); }

 private:
  struct Key {
    std::string name;
    float scale;
    struct View {
      std::string_view name;
      float scale;
      auto operator<=>(const View&) const = default;
    };
    View view() const { return {name, scale}; }
  };

  SDL_Renderer* renderer_;
  std::filesystem::path folder_;
  TextureCache<Key> cache_;
  std::set<std::string, std::less<>> unreadable_;
};

}  // namespace tambrik::platform::sdl
