#include "platform/sdl/frame_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/sdl/image_library.h"
#include "platform/sdl/window.h"

namespace tambrik::platform::sdl {
namespace {

using engine::kScreenHeight;
using engine::kScreenWidth;

// Art and text are made at most at this many pixels per unit (a window 3840 pixels tall) and
// drawn magnified beyond: on a screen that dense no one sees the difference, and the rasters
// of one screen would take gigabytes.
constexpr float kLargestRasterScale = 3.0f;
// Where the bars take the background's edge from: a few units in, clear of what lies on the edge.
constexpr int kEdgeInset = 4;
constexpr SDL_Color kPaper{255, 255, 255, 255};
constexpr SDL_Color kNight{0x12, 0x0e, 0x16, 255};  // the room's darkest, where its band art fades out  //
                                                    // the screen under a missing or transparent background

// `rect` of a raster drawn `factor` times its size with its origin at (left, top). Edges are
// rounded alike, so pieces side by side leave no seams.
SDL_Rect magnified(const SDL_Rect& rect, int left, int top, float factor) {
  if (factor == 1.0f) return {left + rect.x, top + rect.y, rect.w, rect.h};
  auto edge = [factor](int v) { return static_cast<int>(std::lround(static_cast<float>(v) * factor)); };
  return {left + edge(rect.x), top + edge(rect.y), edge(rect.x + rect.w) - edge(rect.x),
          edge(rect.y + rect.h) - edge(rect.y)};
}

// Where `v` of the span [from, from + from_size) lands in [to, to + to_size).
int mapped(int v, int from, int from_size, int to, int to_size) {
  return to + static_cast<int>(std::lround(static_cast<double>(v - from) * to_size / from_size));
}

}  // namespace

FrameRenderer::FrameRenderer(std::span<const engine::Look> looks, std::unique_ptr<Art> art)
    : looks_(looks), art_(std::move(art)) {}

void FrameRenderer::set_text(std::unique_ptr<Text> text) {
  text_ = std::move(text);
  if (text_ && renderer_) text_->set_renderer(renderer_);
}

void FrameRenderer::attach(const Window& window) {
  renderer_ = window.renderer();
  software_ = window.software();
  art_->set_renderer(renderer_);
  if (text_) text_->set_renderer(renderer_);
  // A frame of every look must fit in one texture.
  int largest_frame = 1;
  for (const engine::Look& look : looks_) largest_frame = std::max({largest_frame, look.width, look.height});
  largest_raster_scale_ = std::min(
      kLargestRasterScale, static_cast<float>(window.largest_texture()) / static_cast<float>(largest_frame));
}

void FrameRenderer::make_pictures(const Letterbox& box, std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    if (const engine::Look* found = look(name)) art_->picture(*found, raster_scale(box));
  }
}

bool FrameRenderer::take(const engine::DrawList& frame) {
  if (frame.ops() == ops_ && frame.background() == background_) return false;
  ops_ = frame.ops();  // reuses the old elements' storage
  background_ = frame.background();
  return true;
}

bool FrameRenderer::ready(const engine::DrawOp& op) const {
  if (op.kind == engine::DrawOp::Kind::text) return !text_ || text_->ready(op.font, op.content);
  return art_->ready(op.content);
}

bool FrameRenderer::ready(std::span<const engine::DrawOp> over) const {
  if (!art_->expecting() && (!text_ || !text_->expecting())) return true;
  if (!background_.empty()) {
    // The room around the screen too, whichever of its pieces the window's shape shows.
    for (std::string_view band : {"", "_left", "_right", "_far", "_top", "_bottom"}) {
      if (!art_->ready(background_ + std::string(band))) return false;
    }
  }
  const auto drawable = [this](const engine::DrawOp& op) { return ready(op); };
  return std::all_of(ops_.begin(), ops_.end(), drawable) && std::all_of(over.begin(), over.end(), drawable);
}

void FrameRenderer::files_arrived(const Letterbox& box) {
  art_->arrived();
  if (text_) text_->arrived(raster_scale(box));
}

void FrameRenderer::forget_textures() {
  art_->clear();
  text_->clear();
}

const engine::Look* FrameRenderer::look(std::string_view name) const {
  return engine::find_look(looks_, name);
}

void FrameRenderer::fill(const Letterbox& box, engine::Rect area, SDL_Color colour) {
  const SDL_Rect rect{box.x_pixel(area.left), box.y_pixel(area.top),
                      box.x_pixel(area.right) - box.x_pixel(area.left),
                      box.y_pixel(area.bottom) - box.y_pixel(area.top)};
  SDL_SetRenderDrawBlendMode(renderer_, colour.a == 0xFF ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
  SDL_RenderFillRect(renderer_, &rect);
}

float FrameRenderer::raster_scale(const Letterbox& box) const {
  return std::min(box.scale, largest_raster_scale_);
}

void FrameRenderer::copy_part(const Picture& picture, int frame, const SDL_Rect& from, const SDL_Rect& to) {
  if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return;
  for (const Piece& piece : frame_pieces(picture, frame)) {
    SDL_Rect part;
    if (!SDL_IntersectRect(&piece.at, &from, &part)) continue;
    const SDL_Rect source = texture_part(piece, {part.x - piece.at.x, part.y - piece.at.y, part.w, part.h});
    const int left = mapped(part.x, from.x, from.w, to.x, to.w);
    const int top = mapped(part.y, from.y, from.h, to.y, to.h);
    const SDL_Rect target{left, top, mapped(part.x + part.w, from.x, from.w, to.x, to.w) - left,
                          mapped(part.y + part.h, from.y, from.h, to.y, to.h) - top};
    SDL_RenderCopy(renderer_, piece.texture, &source, &target);
  }
}

void FrameRenderer::draw_picture(const Letterbox& box, const engine::Look& look, int x, int y, int frame,
                                 std::span<const SDL_Rect> hidden) {
  const float raster = raster_scale(box);
  const Picture* picture = art_->picture(look, raster);
  if (!picture || picture->frames.empty()) return;
  const int left = box.x_pixel(x - look.origin_x);
  const int top = box.y_pixel(y - look.origin_y);
  if (raster != box.scale) {  // a window too big to make the art for: drawn magnified
    copy_part(*picture, frame, {0, 0, picture->frame_width, picture->height},
              magnified({0, 0, picture->frame_width, picture->height}, left, top, box.scale / raster));
    return;
  }
  // One raster pixel per output pixel: the art stays as sharp as it was rasterized.
  for (const Piece& piece : frame_pieces(*picture, frame)) {
    const SDL_Rect target{left + piece.at.x, top + piece.at.y, piece.at.w, piece.at.h};
    if (hidden.empty()) {
      SDL_RenderCopy(renderer_, piece.texture, nullptr, &target);
      continue;
    }
    for (const SDL_Rect& shown : uncovered_.of(target, hidden)) {
      const SDL_Rect from = texture_part(piece, {shown.x - target.x, shown.y - target.y, shown.w, shown.h});
      SDL_RenderCopy(renderer_, piece.texture, &from, &shown);
    }
  }
}

std::span<const SDL_Rect> FrameRenderer::opaque_parts(const Letterbox& box) {
  hidden_.clear();
  const float raster = raster_scale(box);
  if (raster != box.scale) return {};  // magnified pieces cover no whole pixels to leave out
  for (const engine::DrawOp& op : ops_) {
    if (op.kind != engine::DrawOp::Kind::picture) continue;
    const engine::Look* look = engine::find_look(looks_, op.content);
    const Picture* picture = look ? art_->picture(*look, raster) : nullptr;
    if (!picture || picture->frames.empty()) continue;
    const int left = box.x_pixel(op.x - look->origin_x);
    const int top = box.y_pixel(op.y - look->origin_y);
    for (const Piece& piece : frame_pieces(*picture, op.frame)) {
      if (piece.opaque) hidden_.push_back({left + piece.at.x, top + piece.at.y, piece.at.w, piece.at.h});
    }
  }
  return hidden_;
}

SDL_Point FrameRenderer::draw_text(const Letterbox& box, const engine::DrawOp& op) {
  const float raster = raster_scale(box);
  SDL_Texture* block = text_->block(op, raster);
  if (!block) return {0, 0};
  int width = 0;
  int height = 0;
  SDL_QueryTexture(block, nullptr, nullptr, &width, &height);
  SDL_Rect target =
      magnified({0, 0, width, height}, box.x_pixel(op.x), box.y_pixel(op.y), box.scale / raster);
  if (op.halign == engine::HAlign::centre) target.x -= target.w / 2;
  if (op.halign == engine::HAlign::right) target.x -= target.w;
  if (op.valign == engine::VAlign::middle) target.y -= target.h / 2;
  SDL_RenderCopy(renderer_, block, nullptr, &target);
  return {target.w, target.h};
}

std::array<const engine::Look*, 3> FrameRenderer::bands_shown(const Letterbox& box,
                                                              const engine::Look* backdrop) const {
  if (!backdrop) return {};
  const std::string name(backdrop->name);
  if (box.left > 0) {
    return {look(name + "_left"), look(name + "_right"),
            box.x_pixel(-kScreenWidth) > 0 ? look(name + "_far") : nullptr};
  }
  if (box.top > 0) return {look(name + "_top"), look(name + "_bottom"), nullptr};
  return {};
}

bool FrameRenderer::make_pictures_ahead(const Letterbox& box, const std::function<bool()>& more) {
  const float raster = raster_scale(box);
  const engine::Look* backdrop = background_.empty() ? nullptr : look(background_);
  std::vector<const engine::Look*> wanted{backdrop};
  for (const engine::Look* band : bands_shown(box, backdrop)) wanted.push_back(band);
  for (const engine::DrawOp& op : ops_) {
    if (op.kind == engine::DrawOp::Kind::picture) wanted.push_back(look(op.content));
  }
  bool worked = false;
  for (const engine::Look* next : wanted) {
    // The same look again (the menu's buttons) is made already, or failed: no work.
    if (!next || !art_->make(*next, raster)) continue;
    worked = true;
    if (!more()) return true;
  }
  return worked;
}

void FrameRenderer::prepare(const Letterbox& box, const engine::Look* backdrop) {
  // Pictures not rasterized yet start all at once on workers, and the texts are laid out
  // meanwhile: a new screen's first frame waits for its slowest picture only.
  const float raster = raster_scale(box);
  int missing = backdrop && !art_->cached(*backdrop, raster) ? 1 : 0;
  const std::array<const engine::Look*, 3> bands = bands_shown(box, backdrop);
  for (const engine::Look* band : bands) {
    if (band && !art_->cached(*band, raster)) ++missing;
  }
  for (const engine::DrawOp& op : ops_) {
    if (op.kind != engine::DrawOp::Kind::picture) continue;
    const engine::Look* look = engine::find_look(looks_, op.content);
    if (look && !art_->cached(*look, raster)) ++missing;
  }
  if (missing < 2) return;  // one picture gains nothing from a worker
  if (backdrop) art_->prefetch(*backdrop, raster);
  for (const engine::Look* band : bands) {
    if (band) art_->prefetch(*band, raster);
  }
  for (const engine::DrawOp& op : ops_) {
    if (op.kind != engine::DrawOp::Kind::picture) continue;
    if (const engine::Look* look = engine::find_look(looks_, op.content)) art_->prefetch(*look, raster);
  }
  for (const engine::DrawOp& op : ops_) {
    if (op.kind == engine::DrawOp::Kind::text) text_->block(op, raster);
  }
}

void FrameRenderer::draw_bars(const Letterbox& box, const SDL_Rect& screen, const engine::Look* backdrop,
                              const Picture* picture) {
  const int right = screen.x + screen.w;
  const int bottom = screen.y + screen.h;
  const std::array<SDL_Rect, 4> bars{{{0, 0, screen.x, box.output_height},
                                      {right, 0, box.output_width - right, box.output_height},
                                      {screen.x, 0, screen.w, screen.y},
                                      {screen.x, bottom, screen.w, box.output_height - bottom}}};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0xFF);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
  }
  if (backdrop && draw_room_bands(box, bars, *backdrop)) return;
  // Over black, so that an edge a little translucent at this scale blends as it does on screen.
  if (!picture || picture->frames.empty()) return;
  // The room goes on beyond the screen: the background's column (or row) a few units in from
  // each edge, drawn across the bar beside it.
  const float raster = raster_scale(box);
  const int inset = std::max(0, static_cast<int>(std::lround(static_cast<float>(kEdgeInset) * raster)));
  const int w = picture->frame_width;
  const int h = picture->height;
  const SDL_Rect art = magnified({0, 0, w, h}, box.x_pixel(-backdrop->origin_x),
                                 box.y_pixel(-backdrop->origin_y), box.scale / raster);
  const std::array<SDL_Rect, 4> edges{{{std::min(inset, w - 1), 0, 1, h},
                                       {std::max(0, w - 1 - inset), 0, 1, h},
                                       {0, std::min(inset, h - 1), w, 1},
                                       {0, std::max(0, h - 1 - inset), w, 1}}};
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const SDL_Rect& bar = bars[i];
    if (bar.w <= 0 || bar.h <= 0) continue;
    const bool side = i < 2;
    copy_part(*picture, 0, edges[i],
              side ? SDL_Rect{bar.x, art.y, bar.w, art.h} : SDL_Rect{art.x, bar.y, art.w, bar.h});
  }
}

bool FrameRenderer::draw_room_bands(const Letterbox& box, const std::array<SDL_Rect, 4>& bars,
                                    const engine::Look& backdrop) {
  const std::string name(backdrop.name);
  const engine::Look* beside[2] = {look(name + "_left"), look(name + "_right")};
  const engine::Look* far = look(name + "_far");
  const engine::Look* ends[2] = {look(name + "_top"), look(name + "_bottom")};
  if (!beside[0] || !beside[1] || !far || !ends[0] || !ends[1]) return false;
  // Beyond the art (a window far taller than the screen), the night it fades into.
  SDL_SetRenderDrawColor(renderer_, kNight.r, kNight.g, kNight.b, 0xFF);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const SDL_Rect& bar = bars[i];
    if (bar.w <= 0 || bar.h <= 0) continue;
    SDL_RenderFillRect(renderer_, &bar);
    SDL_RenderSetClipRect(renderer_, &bar);
    if (i < 2) {
      // Tiles side by side out from the screen's edge, in logical units, until the bar is full;
      // their edges fall on the same pixels, so they meet without a seam.
      const int step = i == 0 ? -kScreenWidth : kScreenWidth;
      for (int k = 1;; ++k) {
        const int x = i == 0 ? step * k : step * (k - 1) + kScreenWidth;
        if (i == 0 ? box.x_pixel(x + kScreenWidth) <= bar.x : box.x_pixel(x) >= bar.x + bar.w) break;
        draw_picture(box, k == 1 ? *beside[i] : *far, x, 0, 0);
      }
    } else {
      const engine::Look& end = *ends[i - 2];
      draw_picture(box, end, 0, i == 2 ? -end.height : kScreenHeight, 0);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  return true;
}

void FrameRenderer::draw(const Letterbox& box) {
  art_->begin_frame();
  text_->begin_frame();
  SDL_RenderSetClipRect(renderer_, nullptr);
  const SDL_Rect screen{box.left, box.top, box.x_pixel(kScreenWidth) - box.left,
                        box.y_pixel(kScreenHeight) - box.top};
  const engine::Look* backdrop = background_.empty() ? nullptr : engine::find_look(looks_, background_);
  prepare(box, backdrop);
  const float raster = raster_scale(box);
  const Picture* picture = backdrop ? art_->picture(*backdrop, raster) : nullptr;
  // Clearing the whole window would cost the software renderer as much as the rest of the
  // frame: only the bars are drawn, since everything inside the screen is drawn over below.
  if (!software_) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0xFF);
    SDL_RenderClear(renderer_);
  }
  draw_bars(box, screen, backdrop, picture);
  SDL_RenderSetClipRect(renderer_, &screen);

  bool covered = false;  // by an opaque background
  if (picture && picture->opaque) {
    const SDL_Rect drawn =
        magnified({0, 0, picture->frame_width, picture->height}, box.x_pixel(-backdrop->origin_x),
                  box.y_pixel(-backdrop->origin_y), box.scale / raster);
    SDL_Rect both;
    covered = SDL_IntersectRect(&drawn, &screen, &both) && both.w == screen.w && both.h == screen.h;
  }
  if (!covered) fill(box, {0, 0, kScreenWidth, kScreenHeight}, kPaper);
  // Not under the cards: on the menu that is close to half the screen not copied twice.
  if (backdrop) draw_picture(box, *backdrop, 0, 0, 0, opaque_parts(box));

  for (const engine::DrawOp& op : ops_) {
    if (op.kind == engine::DrawOp::Kind::text) {
      draw_text(box, op);
    } else if (const engine::Look* look = engine::find_look(looks_, op.content)) {
      draw_picture(box, *look, op.x, op.y, op.frame);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

bool FrameRenderer::screenshot(const std::filesystem::path& file, const Letterbox& box) {
  if (!SDL_RenderTargetSupported(renderer_) || !box.visible()) return false;
  const int width = box.output_width;
  const int height = box.output_height;
  SDL_Texture* target =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = target && shot && SDL_SetRenderTarget(renderer_, target) == 0;
  if (ok) {
    // Drawn afresh rather than read from the window, which may be hidden or partly covered.
    draw(box);
    ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  const ImageLibrary* image = ImageLibrary::get();
  ok = ok && image && image->save_png(shot, file.string().c_str()) == 0;
  if (shot) SDL_FreeSurface(shot);
  if (target) SDL_DestroyTexture(target);
  return ok;
}

}  // namespace tambrik::platform::sdl
