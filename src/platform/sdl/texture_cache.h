// Textures kept by what they were made from (a look at a scale, a text block at a
// scale), dropped least recently used first once their pixels pass a byte budget.
// What the frame being drawn uses is never dropped, so a frame larger than the
// budget still draws whole. Owns its textures; SDL renderer textures only.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>

namespace tambrik::platform::sdl {

// Key owns its data and has `View view() const`; View is cheap to build for a lookup
// and ordered (operator<=>), so a lookup allocates nothing.
template <class Key>
class TextureCache {
 public:
  using View = typename Key::View;

  explicit TextureCache(std::size_t budget_bytes) : budget_(budget_bytes) {}
  ~TextureCache() { clear(); }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Everything found or inserted from now on belongs to the new frame.
  void begin_frame() { frame_start_ = ++clock_; }

  SDL_Texture* find(const View& key) {
    auto it = slots_.find(key);
    if (it == slots_.end()) return nullptr;
    it->second.used = ++clock_;
    return it->second.texture;
  }

  // Takes ownership of `texture` (not null) and returns it.
  SDL_Texture* insert(Key key, SDL_Texture* texture) {
    int w = 0;
    int h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    evict_for(bytes);
    auto [it, fresh] = slots_.try_emplace(std::move(key), Slot{texture, bytes, ++clock_});
    if (!fresh) {  // a stale twin: keep the new one
      total_ -= it->second.bytes;
      SDL_DestroyTexture(it->second.texture);
      it->second = Slot{texture, bytes, clock_};
    }
    total_ += bytes;
    return texture;
  }

  void clear() {
    for (auto& [key, slot] : slots_) SDL_DestroyTexture(slot.texture);
    slots_.clear();
    total_ = 0;
  }

  std::size_t bytes() const { return total_; }
  std::size_t size() const { return slots_.size(); }

 private:
  struct Slot {
    SDL_Texture* texture;
    std::size_t bytes;
    std::uint64_t used;
  };
  struct Less {
    using is_transparent = void;
    static View as_view(const Key& k) { return k.view(); }
    static const View& as_view(const View& v) { return v; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return as_view(a) < as_view(b);
    }
  };

  // Eviction scans every slot, but it runs only when something new is made, and
  // the slots number in the tens to hundreds.
  void evict_for(std::size_t incoming) {
    while (total_ + incoming > budget_) {
      auto oldest = slots_.end();
      for (auto it = slots_.begin(); it != slots_.end(); ++it) {
        if (it->second.used >= frame_start_) continue;
        if (oldest == slots_.end() || it->second.used < oldest->second.used) oldest = it;
      }
      if (oldest == slots_.end()) return;
      total_ -= oldest->second.bytes;
      SDL_DestroyTexture(oldest->second.texture);
      slots_.erase(oldest);
    }
  }

  std::map<Key, Slot, Less> slots_;
  std::size_t budget_;
  std::size_t total_ = 0;
  std::uint64_t clock_ = 0;
  std::uint64_t frame_start_ = 0;
};

}  // namespace tambrik::platform::sdl
