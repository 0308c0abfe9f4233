// The game's pictures: each look's SVG under assets/art/, rasterized at the output
// scale on first use (the frames of an animated look side by side in one strip)
// and kept by (look, scale). Each frame is kept cut in pieces: its opaque middle,
// copied as it is, and the edges around it, blended; so a mostly opaque card costs a
// copy rather than a blend of all its pixels. Rasterizing, the slow part, can run on
// worker threads ahead of the first use, and its results are kept on disk for the next
// launch. Knows nothing of screens or frames.
#pragma once

#include <SDL.h>

#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/look.h"
#include "platform/sdl/raster_store.h"
#include "platform/sdl/sliced_svg.h"
#include "platform/sdl/texture_cache.h"

namespace tambrik::platform::sdl {

// One part of a frame: its texture (blended, or copied when opaque) and where it lies
// in the frame, in pixels from the frame's top-left corner.
struct Piece {
  SDL_Texture* texture = nullptr;
  SDL_Rect at{};
  bool opaque = false;  // hides whatever lies under it
  // The texture's size where it is smaller than `at` (a draft's, drawn magnified); else 0 x 0.
  SDL_Point texels{};
};
// `part` of a piece, from its top-left corner in the frame's pixels, in its texture's pixels.
SDL_Rect texture_part(const Piece& piece, const SDL_Rect& part);

// A look at one scale: the pieces of each of its frames, which together cover the frame.
struct Picture {
  int frame_width = 0;  // pixels
  int height = 0;
  bool opaque = false;  // every pixel of every frame: drawing it hides whatever lies under it
  bool draft = false;   // made from a smaller raster, in place of the whole picture for now
  std::vector<std::vector<Piece>> frames;
  std::filesystem::path kept;  // the store's file it was made from (RasterStore::taken), if any
};
void release(Picture& picture);
// The pieces of animation frame `frame`, counted round; the picture has at least one frame.
const std::vector<Piece>& frame_pieces(const Picture& picture, int frame);

// A look rasterized and cut, not yet made into textures: what a worker thread can do.
struct Raster;

class Art {
 public:
  // `kept`: where rasters are kept between launches (see RasterStore); empty for nowhere.
  // `packed`: written there packed (where the folder is held in memory).
  explicit Art(std::filesystem::path folder, std::filesystem::path kept = {}, bool packed = false);
  ~Art();
  Art(const Art&) = delete;
  Art& operator=(const Art&) = delete;

  // Where the pictures' textures are made; before any picture.
  void set_renderer(SDL_Renderer* renderer) { renderer_ = renderer; }
  // The pixel format the window will most likely have, before it is made: pictures prefetched
  // from then on are made ready for its textures on their workers.
  void expect_window_format(Uint32 format) { window_format_ = format; }

  // "" when every look has its file in `folder`, else one line naming the first missing one.
  static std::string check_files(const std::filesystem::path& folder, std::span<const engine::Look> looks);
  // Where files come after the start (a page's second download): the looks of `looks` whose
  // file is not there yet are not ready until `arrived`; the others are.
  void expect_later(std::span<const engine::Look> looks);
  // Whether `look` can be drawn now, or its file is still to come.
  bool ready(std::string_view look) const { return later_.empty() || !later_.contains(look); }
  bool expecting() const { return !later_.empty(); }
  // The files that were to come are there, or never will be: those are then drawn as broken.
  void arrived() { later_.clear(); }
  // The SVG at `width` x `height` pixels (kept in proportion, fitted inside), or null.
  static SDL_Surface* rasterize(const std::filesystem::path& file, int width, int height);
  static SDL_Surface* rasterize_svg(std::string_view svg, int width, int height);

  // `look`'s SVG at `width` x `height` pixels as a surface of its own (the caller frees it),
  // read back when an earlier launch kept it; null when it cannot be drawn. For pictures
  // that are no texture, such as the window's icon.
  SDL_Surface* surface(std::string_view look, int width, int height) const;

  // Starts rasterizing `look` at `scale` on a worker thread, unless it is kept or under way.
  void prefetch(const engine::Look& look, float scale);
  // The same for `looks` one after another on a single worker, in that order: for pictures
  // kept on disk, whose reading back takes less than a thread apiece costs the caller. The
  // worker first runs `before` (waiting for the pictures to be kept, say), if it has any to read.
  void prefetch_in_turn(std::span<const engine::Look* const> looks, float scale,
                        std::function<void()> before = {});
  // Whether an earlier launch kept `look` at `scale` on disk, to be read back, not rasterized.
  bool kept(const engine::Look& look, float scale) const;
  bool cached(const engine::Look& look, float scale) { return cache_.find({look.name, scale}) != nullptr; }

  // Rasterizes `look` at `scale` into the store of kept pictures unless it is kept there
  // already (or cannot be drawn), a few rows at a time for as long as `more()` says: its
  // first use then only reads it back (a use before it is whole finishes it at once). Where
  // drafts are drawn, a large picture's draft is kept first, so that a use before the whole
  // is kept reads the draft back (a use while the draft is made finishes that). True when it
  // did some of that work, false when there was none to do. Nothing when nothing is kept.
  // `only_draft`: the draft's work only, none once the draft is kept (or when none is drawn).
  bool keep_ahead(const engine::Look& look, float scale, const std::function<bool()>& more,
                  bool only_draft = false);
  // Rasterizes `look` at `scale` into the store unless it is kept there already; touches
  // nothing but the store, so that several may run at once on threads of their own. `draw`
  // draws the picture's rows, in bands on threads of its own perhaps (see
  // SlicedSvg::draw_band), and says whether it drew them all; by default in one pass.
  void keep(const engine::Look& look, float scale,
            const std::function<bool(const SlicedSvg&)>& draw = {}) const;
  // Whether there is a store to keep pictures in.
  bool keeps() const { return store_.keeps(); }

  // `look` at `scale`; null when it cannot be drawn at that scale (said once on stderr).
  const Picture* picture(const engine::Look& look, float scale);
  // Makes `look` at `scale` for its first use, as picture does (a draft where it would draw
  // one): true when there was that to do, false when it is made, failed, or its file is still
  // to come.
  bool make(const engine::Look& look, float scale);

  // Where one thread does everything (a page), a large picture needed now that is neither kept
  // nor rasterized ahead is drawn first from a raster of a third of its size, magnified, and
  // made whole by `refine` between frames: rasterizing it whole would hold the frame for as
  // long as five drafts take. Natively the workers make it whole in time.
  void draft_when_needed(bool on) { drafts_ = on; }
  // Whether each frame is cut in its opaque middle, copied, and its edges, blended (the
  // default): the software renderer copies several times faster than it blends. A GPU blends
  // as fast, and on a page the cut (looking at every pixel, and a copy of each part) is work
  // for its only thread: there each frame is blended bands of its rows, their textures filled
  // straight from the raster. Pictures made from then on.
  void cut_frames(bool cut) { cut_ = cut; }
  // Makes the drafts whole, the latest first, a step at a time for as long as `more()` says:
  // rasterized a few rows at a time, kept, cut, made into textures one by one, and put in the
  // draft's place. True when it did some of that work, false when there was none to do.
  bool refine(const std::function<bool()>& more);
  // Whether a draft is drawn in place of a picture still to be made whole.
  bool drafting() const { return refining_ || !drafted_.empty(); }
  // Whether drafts gave way to their whole pictures since last asked, and none is left: the
  // frame is to be drawn again, once for them all (on a page every new frame costs the
  // browser a copy of the whole canvas).
  bool take_refined() { return !drafting() && std::exchange(refined_, false); }

  void begin_frame() { cache_.begin_frame(); }
  void clear();  // after the renderer lost its textures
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
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return view(a) < view(b);
    }
    static Key::View view(const Key& k) { return k.view(); }
    static const Key::View& view(const Key::View& v) { return v; }
  };

  // The picture being rasterized ahead, and the name it is kept under.
  struct Ahead {
    Key key;
    SDL_Point size;
    std::uint64_t source;
    std::unique_ptr<SlicedSvg> svg;
    bool draft = false;  // its draft, kept first (at its own size)
  };
  // Finishes it and keeps it.
  void keep_ahead_whole();

  // `look` at `scale` read from the store in bands, uncut, and put in the cache; null when it
  // is not kept there (or cannot be read so).
  const Picture* read_kept_in_bands(const engine::Look& look, float scale);
  // Whether a picture of `size` pixels is drawn from a draft first when it is needed and not kept.
  bool drafted(SDL_Point size) const;
  // A draft of `look` at `scale` put in the cache when drafts are on and the picture is large,
  // not kept and not made yet; null otherwise.
  const Picture* draft(const engine::Look& look, float scale);
  // A drafted picture on its way to whole: each step of `refine` in turn.
  struct Refining {
    Key key;
    SDL_Point size;
    int frames;
    std::uint64_t source;
    std::unique_ptr<SlicedSvg> svg;
    std::unique_ptr<Raster> raster;  // once whole: kept, and cut
    Picture picture;                 // its textures, one more at each step
    std::size_t bytes = 0;
  };
  // The next step of the one under way; false when it cannot go on (the draft then stays).

  SDL_Renderer* renderer_ = nullptr;
  Uint32 window_format_ = SDL_PIXELFORMAT_UNKNOWN;
  std::filesystem::path folder_;
  RasterStore store_;
  TextureCache<Key, Picture> cache_;
  std::map<Key, std::future<std::unique_ptr<Raster>>, KeyLess> under_way_;
  std::vector<std::future<void>> in_turn_;       // the workers of prefetch_in_turn
  std::set<Key, KeyLess> failed_;                // looks that could not be drawn, at that scale
  std::set<std::string, std::less<>> reported_;  // failures said on stderr, once per look
  std::unique_ptr<Ahead> ahead_;
  std::set<Key, KeyLess> kept_ahead_;         // found kept by keep_ahead
  std::set<Key, KeyLess> drafts_kept_;        // found by keep_ahead with their drafts kept, or none to keep
  std::set<std::string, std::less<>> later_;  // looks whose files have not come yet
  bool drafts_ = false;
  bool cut_ = true;
  struct Drafted {
    Key key;
    SDL_Point size;  // the whole strip's, in pixels
    int frames;
  };
  std::vector<Drafted> drafted_;  // drafts to make whole, the latest last
  std::unique_ptr<Refining> refining_;
  bool refined_ = false;
};

}  // namespace tambrik::platform::sdl
