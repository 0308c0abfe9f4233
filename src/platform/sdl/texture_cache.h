// Textures kept by what they were made from (a look at a scale, a text block at a
// scale), dropped least recently used first once their pixels pass a byte budget.
// What the frame being drawn uses is never dropped, so a frame larger than the
// budget still draws whole. Owns its textures; SDL renderer textures only.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace tambrik::platform::sdl {

// How a cached value lets go of its textures; a value type of several textures (a picture
// cut in pieces, art.h) has a `release` of its own beside it.
inline void release(SDL_Texture* texture) { SDL_DestroyTexture(texture); }

// The bytes of a texture's pixels, as the budget counts them.
inline std::size_t texture_bytes(SDL_Texture* texture) {
  int w = 0;
  int h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

// Key owns its data and has `View view() const`; View is cheap to build for a lookup
// and ordered (operator<=>), so a lookup allocates nothing.
template <class Key, class Value = SDL_Texture*>
class TextureCache {
 public:
  using View = typename Key::View;

  explicit TextureCache(std::size_t budget_bytes) : budget_(budget_bytes) {}
  ~TextureCache() { clear(); }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Everything found or inserted from now on belongs to the new frame.
  void begin_frame() { frame_start_ = ++clock_; }

  // The value kept for `key`, or null; it stays where it is until dropped.
  Value* find(const View& key) {
    auto it = slots_.find(key);
    if (it == slots_.end()) return nullptr;
    it->second.used = ++clock_;
    return &it->second.value;
  }

  // Takes ownership of `value`, whose textures hold `bytes` of pixels, and returns it.
  Value& insert(Key key, Value value, std::size_t bytes) {
    // A stale twin (a draft, say) gives way to the new one; its textures go first.
    if (auto twin = slots_.find(key.view()); twin != slots_.end()) {
      total_ -= twin->second.bytes;
      release(twin->second.value);
      slots_.erase(twin);
    }
    evict_for(bytes);
    auto it = slots_.emplace(std::move(key), Slot{std::move(value), bytes, ++clock_}).first;
    total_ += bytes;
    return it->second.value;
  }

  void clear() {
    for (auto& [key, slot] : slots_) release(slot.value);
    slots_.clear();
    total_ = 0;
  }

  std::size_t bytes() const { return total_; }
  std::size_t size() const { return slots_.size(); }

 private:
  struct Slot {
    Value value;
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
      release(oldest->second.value);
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
