// One frame's draw list rendered into the window at its real pixel scale: the background
// under the letterboxed screen and carried on into the bars, the pictures (leaving out what
// opaque ones hide) and the texts; a picture of the last frame at the logical size. Its
// drawing pieces serve what is drawn over the frame, such as the message card.
#pragma once

#include <SDL.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "engine/geometry.h"
#include "engine/look.h"
#include "platform/sdl/art.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/text.h"
#include "platform/sdl/uncovered.h"

namespace tambrik::platform::sdl {

class Window;

class FrameRenderer {
 public:
  FrameRenderer(std::span<const engine::Look> looks, std::unique_ptr<Art> art);

  void set_text(std::unique_ptr<Text> text);
  // Draws into `window` from now on; its texts once set_text gave them.
  void attach(const Window& window);
  bool has_text() const { return text_ != nullptr; }
  // Makes the textures of the looks named now, at the scale `box` draws them, waiting for
  // their rasters if it must: the first frame then finds them made.
  void make_pictures(const Letterbox& box, std::span<const std::string_view> names);

  // Makes the kept frame's pictures (the room around the screen's included) for its first
  // draw at `box`, one after another for as long as `more()` says (at least one): true when
  // it made some, false when there were none left to make.
  bool make_pictures_ahead(const Letterbox& box, const std::function<bool()>& more);

  // Keeps `frame` as the one to draw; false when it is the one kept already.
  bool take(const engine::DrawList& frame);
  // Whether every picture and font of the kept frame, and of `over` drawn over it, can be
  // drawn now: where files come after the start, some may still be to come.
  bool ready(std::span<const engine::DrawOp> over = {}) const;
  // The files that were to come are there (or never will be); the window draws at `box`.
  void files_arrived(const Letterbox& box);
  // The kept frame, drawn to the renderer's target (not presented).
  void draw(const Letterbox& box);
  // PNG of the kept frame as `box` places it (the logical size at scale 1, or a whole window
  // with the room around the screen); false when it cannot be written.
  bool screenshot(const std::filesystem::path& file, const Letterbox& box = Letterbox::logical());
  // The renderer's device lost them all.
  void forget_textures();

  // Art and text are made at this scale and drawn magnified to the window's beyond it.
  float raster_scale(const Letterbox& box) const;
  SDL_Renderer* renderer() const { return renderer_; }
  Art& art() { return *art_; }
  Text& text() { return *text_; }
  const engine::Look* look(std::string_view name) const;

  void fill(const Letterbox& box, engine::Rect area, SDL_Color colour);
  // Leaves out what `hidden` covers: what opaque pictures drawn later will hide.
  void draw_picture(const Letterbox& box, const engine::Look& look, int x, int y, int frame,
                    std::span<const SDL_Rect> hidden = {});
  // The part `from` of a frame of `picture` (its pixels) drawn into `to` (the output's).
  void copy_part(const Picture& picture, int frame, const SDL_Rect& from, const SDL_Rect& to);
  // Its size in the output's pixels.
  SDL_Point draw_text(const Letterbox& box, const engine::DrawOp& op);

 private:
  void prepare(const Letterbox& box, const engine::Look* backdrop);
  // What a window of this shape shows of the room beyond the screen, around `backdrop`.
  std::array<const engine::Look*, 3> bands_shown(const Letterbox& box, const engine::Look* backdrop) const;
  // The bars beside or above the screen: the background's art carried on, or black.
  void draw_bars(const Letterbox& box, const SDL_Rect& screen, const engine::Look* backdrop,
                 const Picture* picture);
  // The room's own art around the screen, where the background has it (its look's name with
  // _left, _right, _far, _top and _bottom); false when it has none.
  bool draw_room_bands(const Letterbox& box, const std::array<SDL_Rect, 4>& bars,
                       const engine::Look& backdrop);
  // Where the opaque pieces of the frame's pictures lie, in pixels.
  std::span<const SDL_Rect> opaque_parts(const Letterbox& box);
  bool ready(const engine::DrawOp& op) const;

  std::span<const engine::Look> looks_;
  std::unique_ptr<Art> art_;
  std::unique_ptr<Text> text_;
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;              // the software renderer, which draws straight into the window's pixels
  float largest_raster_scale_ = 1.0f;  // what the renderer can hold, and no more than is worth it

  std::vector<engine::DrawOp> ops_;  // the kept frame
  std::string background_;
  std::vector<SDL_Rect> hidden_;  // opaque_parts' answer, its storage kept from frame to frame
  Uncovered uncovered_;
};

}  // namespace tambrik::platform::sdl
