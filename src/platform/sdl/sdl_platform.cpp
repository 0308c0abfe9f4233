#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/sdl/image_library.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/system_links.h"
#include "platform/sdl/url_encode.h"
#include "platform/sdl/workers.h"

namespace tambrik::platform::sdl {
namespace {

using engine::kScreenHeight;
using engine::kScreenWidth;

constexpr int kPreferredWindowHeight = 800;
// The smallest window the player can make: the narration still 12 pixels tall, the labels 11.
constexpr int kMinWindowWidth = 288;
constexpr int kMinWindowHeight = 512;
constexpr std::string_view kBackgroundLook = "background";  // every screen's, unless it names another
// Art and text are made at most at this many pixels per unit (a window 3840 pixels tall) and
// drawn magnified beyond: on a screen that dense no one sees the difference, and the rasters
// of one screen would take gigabytes.
constexpr float kLargestRasterScale = 3.0f;
// What a renderer that names no largest texture is taken to hold.
constexpr int kAssumedLargestTexture = 8192;
// Where the bars take the background's edge from: a few units in, clear of what lies on the edge.
constexpr int kEdgeInset = 4;

// Where a touch that a message box swallowed ends for the game: over nothing, so it
// only lets go of whatever it pressed.
constexpr engine::Point kNowhere{-1, -1};

// The message card, in logical units: the game's paper card ("message_card") holding the text
// in the narration's font and colour over the OK button ("small_button"). Without those looks,
// flat fills in the same colours.
constexpr std::string_view kCardLook = "message_card";
constexpr std::string_view kButtonLook = "small_button";
constexpr std::string_view kButtonPressedLook = "small_button_pressed";
constexpr int kCardWidth = 640;
constexpr int kCardPadding = 56;
constexpr int kCardBorder = 3;
constexpr int kCardSlice = 120;  // the card art's top and bottom, drawn as they are; the middle stretches
constexpr int kButtonWidth = 240;
constexpr int kButtonHeight = 84;
constexpr int kButtonGap = 32;
constexpr std::uint32_t kStoryColour = 0x000001;  // blue, green, red: practically black
constexpr float kStoryAlpha = 0.8f;
constexpr SDL_Color kDim{11, 7, 9, 160};  // the room's shadow
constexpr SDL_Color kCardInk{43, 27, 20, 255};
constexpr SDL_Color kCardPaper{248, 236, 210, 255};
constexpr SDL_Color kButtonFace{246, 226, 181, 255};
constexpr SDL_Color kButtonPressed{220, 182, 118, 255};
constexpr SDL_Color kPaper{255, 255, 255, 255};  // the screen under a missing or transparent background

// Tall enough for the whole logical screen on the desktop, keeping its aspect.
void fit_desktop(int& width, int& height) {
  height = kPreferredWindowHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    height = std::min(height, usable.h * 9 / 10);  // room for the title bar and panels
    if (height * kScreenWidth / kScreenHeight > usable.w * 9 / 10) {
      height = usable.w * 9 / 10 * kScreenHeight / kScreenWidth;
    }
  }
  height = std::max(height, kMinWindowHeight);
  width = std::max(height * kScreenWidth / kScreenHeight, kMinWindowWidth);
}

// The scale the window will most likely get, before there is one: that of the size asked
// for, or of the preferred height, which fit_desktop keeps on any display tall enough.
float expected_scale(const Options& options) {
  int width = options.window_width;
  int height = options.window_height;
  if (width <= 0 || height <= 0) {
    height = kPreferredWindowHeight;
    width = height * kScreenWidth / kScreenHeight;
  }
  return Letterbox::fit(width, height).scale;
}

bool is_enter(SDL_Scancode key) { return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER; }
bool is_back(SDL_Scancode key) { return key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK; }

int answer_number(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_1:
    case SDL_SCANCODE_KP_1:
      return 1;
    case SDL_SCANCODE_2:
    case SDL_SCANCODE_KP_2:
      return 2;
    case SDL_SCANCODE_3:
    case SDL_SCANCODE_KP_3:
      return 3;
    default:
      return 0;
  }
}

// The keys of the keyboard focus and the speech switch; nothing for any other.
std::optional<engine::Key> focus_key(const SDL_Keysym& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_TAB:
      return (key.mod & KMOD_SHIFT) != 0 ? engine::Key::previous : engine::Key::next;
    case SDL_SCANCODE_UP:
      return engine::Key::up;
    case SDL_SCANCODE_DOWN:
      return engine::Key::down;
    case SDL_SCANCODE_LEFT:
      return engine::Key::left;
    case SDL_SCANCODE_RIGHT:
      return engine::Key::right;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return engine::Key::enter;
    case SDL_SCANCODE_SPACE:
      return engine::Key::space;
    case SDL_SCANCODE_V:
      return engine::Key::speech;
    default:
      return std::nullopt;
  }
}

engine::DrawOp message_text(std::string_view text, int top) {
  engine::DrawOp op;
  op.kind = engine::DrawOp::Kind::text;
  op.content.assign(text);
  op.x = kScreenWidth / 2;
  op.y = top;
  op.wrap = kCardWidth - 2 * kCardPadding;
  op.font = engine::Font::narration;
  op.halign = engine::HAlign::centre;
  op.valign = engine::VAlign::top;
  op.colour = kStoryColour;
  op.alpha = kStoryAlpha;
  return op;
}

engine::DrawOp button_text(std::string_view text, int middle) {
  engine::DrawOp op = message_text(text, middle);
  op.font = engine::Font::label;
  op.valign = engine::VAlign::middle;
  op.colour = 0;
  op.alpha = 1.0f;
  return op;
}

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

// Why no window could be had, as the player can act on it: which display the environment
// names and that it cannot be reached, or that it names none.
std::string no_display(std::string_view sdl_error) {
  std::string named;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = SDL_getenv(variable);
    if (!value || !*value) continue;
    if (!named.empty()) named += " and ";
    named += std::string(variable) + "=" + value;
  }
  std::string line = "Cannot open the game window: ";
  if (named.empty()) {
    line += "no display found (DISPLAY and WAYLAND_DISPLAY are not set)";
  } else {
    line += "the display named by " + named + " cannot be reached";
  }
  if (!sdl_error.empty()) line += " (" + std::string(sdl_error) + ")";
  return line;
}

}  // namespace

std::unique_ptr<Platform> Platform::create(const Options& options, std::string& error) {
  return SdlPlatform::create_backend(options, error);
}

std::unique_ptr<Platform> Platform::connect(const Options& options, std::string& error) {
  return SdlPlatform::connect_backend(options, error);
}

SdlPlatform::SdlPlatform(const Options& options) : options_(options) {}

std::unique_ptr<SdlPlatform> SdlPlatform::create_backend(const Options& options, std::string& error) {
  std::unique_ptr<SdlPlatform> platform = connect_backend(options, error);
  if (!platform || !platform->open_window(error)) return nullptr;
  return platform;
}

std::unique_ptr<SdlPlatform> SdlPlatform::connect_backend(const Options& options, std::string& error) {
  // Everything the game needs from disk is checked before a window appears.
  error = Art::check_files(options.assets / "art", options.looks);
  if (!error.empty()) return nullptr;
  // The first frame's pictures are the slowest part of it, the background under every screen
  // above all; workers start on them now, while SDL connects to the display, at the scale the
  // window will most likely have.
  auto art = std::make_unique<Art>(options.assets / "art", options.kept_art);
  const float scale = expected_scale(options);
  if (const engine::Look* background = engine::find_look(options.looks, kBackgroundLook))
    art->prefetch(*background, scale);
  for (const std::string& name : options.first_looks) {
    if (const engine::Look* look = engine::find_look(options.looks, name)) art->prefetch(*look, scale);
  }

  // The fonts open, and shape and draw their first words, on a worker too. Nothing else uses
  // the font library until open_window takes them.
  const std::filesystem::path font_folder =
      options.font_folder.empty() ? options.assets / "fonts" : options.font_folder;
  std::future<OpenedText> opening_text =
      std::async(kWorkerLaunch, [folder = font_folder, fonts = options.fonts, scale] {
        OpenedText opened;
        opened.text = Text::open(folder, fonts, opened.error);
        if (opened.text) opened.text->warm_up(scale);
        return opened;
      });

  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // a text game must not keep the display awake
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string_view driver = asked ? asked : "";
    // A driver that needs no display failed for its own reasons.
    error = driver == "dummy" || driver == "offscreen"
                ? std::string("Cannot open the game window: ") + SDL_GetError()
                : no_display(SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlPlatform> platform(new SdlPlatform(options));  // its destructor balances SDL_Init
  // With no display SDL falls back to its offscreen driver, where the game would run unseen and
  // out of reach; that driver and the dummy one serve only when asked for by name.
  const std::string_view chosen = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((chosen == "offscreen" || chosen == "dummy") && (asked == nullptr || *asked == '\0')) {
    error = no_display({});
    return nullptr;
  }
  platform->art_ = std::move(art);
  platform->opening_text_ = std::move(opening_text);
  return platform;
}

bool SdlPlatform::open_window(std::string& error) {
  if (window_) return true;
  if (!text_) {
    OpenedText opened = opening_text_.valid() ? opening_text_.get() : OpenedText{};
    if (!opened.text) {
      error = opened.error.empty() ? "Cannot open the game's fonts" : opened.error;
      return false;
    }
    text_ = std::move(opened.text);
  }
  int width = options_.window_width;
  int height = options_.window_height;
  if (width <= 0 || height <= 0) fit_desktop(width, height);
  window_ = SDL_CreateWindow("Tambrik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("Cannot open the game window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
  // No vsync: frames are paced by wait_next_frame, and most of them present nothing.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("Cannot draw in the game window: ") + SDL_GetError();
    return false;
  }

  art_->set_renderer(renderer_);
  text_->set_renderer(renderer_);
  // Without a display server SDL can only wait for events by polling every millisecond; there
  // the idle sleep is a plain one.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  plain_sleep_ = driver == "dummy" || driver == "offscreen";
  SDL_RendererInfo info;
  const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
  software_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
  // A frame of every look must fit in one texture.
  int largest_texture = kAssumedLargestTexture;
  if (known && info.max_texture_width > 0 && info.max_texture_height > 0)
    largest_texture = std::min(info.max_texture_width, info.max_texture_height);
  int largest_frame = 1;
  for (const engine::Look& look : options_.looks)
    largest_frame = std::max({largest_frame, look.width, look.height});
  largest_raster_scale_ =
      std::min(kLargestRasterScale, static_cast<float>(largest_texture) / static_cast<float>(largest_frame));
  audio_ = std::make_unique<DeferredAudio>(options_.audio);
  const char* report = SDL_getenv("TAMBRIK_BENCH_FIRST_FRAME");
  report_first_frame_ = report && std::string_view(report) == "1";
  refresh_output();
  return true;
}

SdlPlatform::~SdlPlatform() {
  if (audio_) audio_->close_soon();  // meanwhile the rest goes
  text_.reset();                     // textures go before their renderer
  art_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  audio_.reset();
  SDL_Quit();
}

// --- output and drawing ---

void SdlPlatform::refresh_output() {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) width = height = 0;
  const Letterbox box = Letterbox::fit(width, height);
  if (box != letterbox_) {
    letterbox_ = box;
    dirty_ = true;
  }
}

const Letterbox& SdlPlatform::letterbox() {
  refresh_output();
  return letterbox_;
}

void SdlPlatform::fill(const Letterbox& box, engine::Rect area, SDL_Color colour) {
  const SDL_Rect rect{box.x_pixel(area.left), box.y_pixel(area.top),
                      box.x_pixel(area.right) - box.x_pixel(area.left),
                      box.y_pixel(area.bottom) - box.y_pixel(area.top)};
  SDL_SetRenderDrawBlendMode(renderer_, colour.a == 0xFF ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
  SDL_RenderFillRect(renderer_, &rect);
}

float SdlPlatform::raster_scale(const Letterbox& box) const {
  return std::min(box.scale, largest_raster_scale_);
}

void SdlPlatform::copy_part(const Picture& picture, int frame, const SDL_Rect& from, const SDL_Rect& to) {
  if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return;
  for (const Piece& piece : frame_pieces(picture, frame)) {
    SDL_Rect part;
    if (!SDL_IntersectRect(&piece.at, &from, &part)) continue;
    const SDL_Rect source{part.x - piece.at.x, part.y - piece.at.y, part.w, part.h};
    const int left = mapped(part.x, from.x, from.w, to.x, to.w);
    const int top = mapped(part.y, from.y, from.h, to.y, to.h);
    const SDL_Rect target{left, top, mapped(part.x + part.w, from.x, from.w, to.x, to.w) - left,
                          mapped(part.y + part.h, from.y, from.h, to.y, to.h) - top};
    SDL_RenderCopy(renderer_, piece.texture, &source, &target);
  }
}

void SdlPlatform::draw_picture(const Letterbox& box, const engine::Look& look, int x, int y, int frame,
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
      const SDL_Rect from{shown.x - target.x, shown.y - target.y, shown.w, shown.h};
      SDL_RenderCopy(renderer_, piece.texture, &from, &shown);
    }
  }
}

std::span<const SDL_Rect> SdlPlatform::opaque_parts(const Letterbox& box,
                                                    const std::vector<engine::DrawOp>& ops) {
  hidden_.clear();
  const float raster = raster_scale(box);
  if (raster != box.scale) return {};  // magnified pieces cover no whole pixels to leave out
  for (const engine::DrawOp& op : ops) {
    if (op.kind != engine::DrawOp::Kind::picture) continue;
    const engine::Look* look = engine::find_look(options_.looks, op.content);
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

SDL_Point SdlPlatform::draw_text(const Letterbox& box, const engine::DrawOp& op) {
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

void SdlPlatform::prepare_frame(const Letterbox& box, const std::vector<engine::DrawOp>& ops,
                                const engine::Look* backdrop) {
  // Pictures not rasterized yet start all at once on workers, and the texts are laid out
  // meanwhile: a new screen's first frame waits for its slowest picture only.
  const float raster = raster_scale(box);
  int missing = backdrop && !art_->cached(*backdrop, raster) ? 1 : 0;
  for (const engine::DrawOp& op : ops) {
    if (op.kind != engine::DrawOp::Kind::picture) continue;
    const engine::Look* look = engine::find_look(options_.looks, op.content);
    if (look && !art_->cached(*look, raster)) ++missing;
  }
  if (missing < 2) return;  // one picture gains nothing from a worker
  if (backdrop) art_->prefetch(*backdrop, raster);
  for (const engine::DrawOp& op : ops) {
    if (op.kind != engine::DrawOp::Kind::picture) continue;
    if (const engine::Look* look = engine::find_look(options_.looks, op.content))
      art_->prefetch(*look, raster);
  }
  for (const engine::DrawOp& op : ops) {
    if (op.kind == engine::DrawOp::Kind::text) text_->block(op, raster);
  }
}

void SdlPlatform::draw_bars(const Letterbox& box, const SDL_Rect& screen, const engine::Look* backdrop,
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

void SdlPlatform::draw_frame(const Letterbox& box, const std::vector<engine::DrawOp>& ops,
                             const std::string& background) {
  art_->begin_frame();
  text_->begin_frame();
  SDL_RenderSetClipRect(renderer_, nullptr);
  const SDL_Rect screen{box.left, box.top, box.x_pixel(kScreenWidth) - box.left,
                        box.y_pixel(kScreenHeight) - box.top};
  const engine::Look* backdrop = background.empty() ? nullptr : engine::find_look(options_.looks, background);
  prepare_frame(box, ops, backdrop);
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
  if (backdrop) draw_picture(box, *backdrop, 0, 0, 0, opaque_parts(box, ops));

  for (const engine::DrawOp& op : ops) {
    if (op.kind == engine::DrawOp::Kind::text) {
      draw_text(box, op);
    } else if (const engine::Look* look = engine::find_look(options_.looks, op.content)) {
      draw_picture(box, *look, op.x, op.y, op.frame);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlPlatform::present(const engine::DrawList& frame) {
  if (message_) {  // (messages that do not wait in show) the card stays over the frame it came up on
    redraw_message();
    return;
  }
  refresh_output();
  const bool changed = frame.ops() != last_ops_ || frame.background() != last_background_;
  if (changed) {
    last_ops_ = frame.ops();  // reuses the old elements' storage
    last_background_ = frame.background();
    dirty_ = true;
  }
  const bool shown = !minimised_ && letterbox_.visible();
  if (dirty_ && shown) render();
  still_ = changed && shown ? 0 : std::min(still_ + 1, kStillFrames);
  // After the first frame is out, so start-up never waits for the sound server or the icon.
  audio_->open();
  if (!icon_set_) set_icon();
}

void SdlPlatform::set_icon() {
  icon_set_ = true;
  if (!engine::find_look(options_.looks, "icon")) return;
  // Kept between launches like every picture: rasterizing it would load the SVG renderer.
  if (SDL_Surface* icon = art_->surface("icon", 64, 64)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
}

void SdlPlatform::render() {
  draw_frame(letterbox_, last_ops_, last_background_);
  SDL_RenderPresent(renderer_);
  dirty_ = false;
  if (++rendered_ == 1 && report_first_frame_) {
    // Read against the same clock by the bench, which took it just before starting the game.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "first-frame %lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  }
}

bool SdlPlatform::screenshot(const std::filesystem::path& file) {
  if (!SDL_RenderTargetSupported(renderer_)) return false;
  SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          kScreenWidth, kScreenHeight);
  SDL_Surface* shot =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = target && shot && SDL_SetRenderTarget(renderer_, target) == 0;
  if (ok) {
    // Drawn afresh at scale 1 rather than read from the window, so the picture does not
    // depend on the window's size.
    draw_frame(Letterbox::logical(), last_ops_, last_background_);
    ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  const ImageLibrary* image = ImageLibrary::get();
  ok = ok && image && image->save_png(shot, file.string().c_str()) == 0;
  if (shot) SDL_FreeSurface(shot);
  if (target) SDL_DestroyTexture(target);
  return ok;
}

// --- input ---

bool SdlPlatform::window_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimised_ = true;
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED:
          minimised_ = false;
          dirty_ = true;
          break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          dirty_ = true;
          break;
        default:
          break;
      }
      return true;
    case SDL_RENDER_DEVICE_RESET:  // every texture is gone
      art_->clear();
      text_->clear();
      dirty_ = true;
      return true;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_APP_DIDENTERFOREGROUND:
      dirty_ = true;
      return true;
    default:
      return false;
  }
}

std::optional<SdlPlatform::Pointer> SdlPlatform::pointer(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches also arrive as mouse events; they are taken as fingers below.
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
        return std::nullopt;
      refresh_output();
      int window_width = 0;
      int window_height = 0;
      SDL_GetWindowSize(window_, &window_width, &window_height);
      // Mouse positions are in window units, which high-DPI displays make larger than pixels.
      const float sx = window_width > 0
                           ? static_cast<float>(letterbox_.output_width) / static_cast<float>(window_width)
                           : 1.0f;
      const float sy = window_height > 0
                           ? static_cast<float>(letterbox_.output_height) / static_cast<float>(window_height)
                           : 1.0f;
      return Pointer{event.type == SDL_MOUSEBUTTONDOWN, Source{},
                     letterbox_.to_logical(static_cast<float>(event.button.x) * sx,
                                           static_cast<float>(event.button.y) * sy)};
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
      refresh_output();
      return Pointer{event.type == SDL_FINGERDOWN, Source{true, event.tfinger.fingerId},
                     letterbox_.to_logical(event.tfinger.x * static_cast<float>(letterbox_.output_width),
                                           event.tfinger.y * static_cast<float>(letterbox_.output_height))};
    default:
      return std::nullopt;
  }
}

void SdlPlatform::handle(const SDL_Event& event, InputSink& input) {
  if (window_event(event)) return;
  if (const std::optional<Pointer> p = pointer(event)) {
    if (p->down && !touch_) {
      touch_ = p->source;
      input.press(p->at);
    } else if (!p->down && touch_ == p->source) {
      touch_.reset();
      input.release(p->at);
    }
    return;
  }
  if (event.type == SDL_KEYDOWN && !event.key.repeat) {
    const SDL_Scancode key = event.key.keysym.scancode;
    if (is_back(key)) {
      input.back_key();
    } else if (const int k = answer_number(key)) {
      input.answer_key(k);
    } else if (const std::optional<engine::Key> focus = focus_key(event.key.keysym)) {
      input.focus_key(*focus, true);
    }
  } else if (event.type == SDL_KEYUP) {
    if (const std::optional<engine::Key> focus = focus_key(event.key.keysym)) input.focus_key(*focus, false);
  } else if (event.type == SDL_QUIT) {
    input.quit();
  }
}

void SdlPlatform::deliver_deferred(InputSink& input) {
  if (cancel_touch_) {
    cancel_touch_ = false;
    input.release(kNowhere);
  }
  if (quit_pending_) {
    quit_pending_ = false;
    input.quit();
  }
}

void SdlPlatform::pump(InputSink& input) {
  SDL_Event event;
  // A message that show did not wait for takes the events until it is dismissed.
  while (message_ && SDL_PollEvent(&event)) message_event(event);
  if (message_) return;
  if (catching_up_) return;  // this frame's tick came before anything waiting in the queue
  deliver_deferred(input);
  while (!message_ && SDL_PollEvent(&event)) {
    handle(event, input);
    deliver_deferred(input);
  }
}

void SdlPlatform::wait_next_frame() {
  const PaceClock::time_point now = PaceClock::now();
  const Pace pace = next_pace(pace_, now, still_, !plain_sleep_);
  if (pace.wait == Pace::Wait::none) return;  // a tick the idle sleep passed: its frame runs at once
  catching_up_ = false;
  if (pace.wait == Pace::Wait::idle) {
    // Nothing has changed on screen for a while: sleep through several ticks unless an event
    // comes (it stays queued). The frames of the ticks passed then run at once, without the
    // event, which the first frame on time takes: the same frames, the same timers, in a
    // tenth of the wake-ups; only a frame no one is watching change runs late.
    SDL_WaitEventTimeout(nullptr,
                         static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(pace.until - now).count()));
    if (idle_woke(pace_, PaceClock::now())) {
      catching_up_ = true;
      return;
    }
  }
  // A plain sleep: events wait in SDL's queue until the tick, where the game would take them
  // anyway; waking for each one only cost CPU, about as much again as a whole idle frame.
  std::this_thread::sleep_until(pace_.next_tick);
}

void SdlPlatform::finish() {
  if (window_) SDL_HideWindow(window_);  // the player sees the game close at once
  if (audio_) {
    audio_->let_clicks_ring();
    audio_->close_soon();
  }
}

// --- message box ---

void SdlPlatform::draw_card(const Letterbox& box, engine::Rect card) {
  const engine::Look* look = engine::find_look(options_.looks, kCardLook);
  const float raster = raster_scale(box);
  const Picture* picture = look ? art_->picture(*look, raster) : nullptr;
  if (!picture || picture->frames.empty()) {
    fill(box, card, kCardInk);
    fill(box,
         {card.left + kCardBorder, card.top + kCardBorder, card.right - kCardBorder,
          card.bottom - kCardBorder},
         kCardPaper);
    return;
  }
  // The card's art as it is at its top and bottom, its plain middle stretched or cut to the text.
  const int slice = std::min(kCardSlice, look->height / 2);
  const int from_slice =
      std::min(picture->height / 2, static_cast<int>(std::lround(static_cast<float>(slice) * raster)));
  const int left = box.x_pixel(card.left);
  const int right = box.x_pixel(card.right);
  const int rows[4] = {box.y_pixel(card.top), box.y_pixel(card.top + slice), box.y_pixel(card.bottom - slice),
                       box.y_pixel(card.bottom)};
  const int from_rows[4] = {0, from_slice, picture->height - from_slice, picture->height};
  for (int band = 0; band < 3; ++band) {
    copy_part(*picture, 0, {0, from_rows[band], picture->frame_width, from_rows[band + 1] - from_rows[band]},
              {left, rows[band], right - left, rows[band + 1] - rows[band]});
  }
}

void SdlPlatform::draw_button(const Letterbox& box, engine::Rect button, bool pressed) {
  const engine::Look* look = engine::find_look(options_.looks, pressed ? kButtonPressedLook : kButtonLook);
  if (look && art_->picture(*look, raster_scale(box))) {
    draw_picture(box, *look, button.centre().x, button.centre().y, 0);
  } else {
    fill(box, button, kCardInk);
    fill(box,
         {button.left + kCardBorder, button.top + kCardBorder, button.right - kCardBorder,
          button.bottom - kCardBorder},
         pressed ? kButtonPressed : kButtonFace);
  }
  draw_text(box, button_text("OK", button.centre().y));
}

void SdlPlatform::draw_message(std::string_view text, bool pressed) {
  const Letterbox& box = letterbox_;
  draw_frame(box, last_ops_, last_background_);
  SDL_Rect screen{box.left, box.top, box.x_pixel(kScreenWidth) - box.left,
                  box.y_pixel(kScreenHeight) - box.top};
  // The room is dimmed wherever it shows, the bars beside the screen too.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, kDim.r, kDim.g, kDim.b, kDim.a);
  SDL_RenderFillRect(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, &screen);

  // The text's height decides the card's, so it is laid out first, in logical units.
  const engine::DrawOp words = message_text(text, 0);
  const float raster = raster_scale(box);
  SDL_Texture* block = text_->block(words, raster);
  int text_height = 0;
  if (block) SDL_QueryTexture(block, nullptr, nullptr, nullptr, &text_height);
  const int logical_text_height = static_cast<int>(std::ceil(static_cast<float>(text_height) / raster));
  const int card_height =
      std::max(2 * kCardSlice, 2 * kCardPadding + logical_text_height + kButtonGap + kButtonHeight);
  const int card_top = std::max(0, (kScreenHeight - card_height) / 2);
  const int card_left = (kScreenWidth - kCardWidth) / 2;
  card_ = {card_left, card_top, card_left + kCardWidth, card_top + card_height};
  draw_card(box, card_);

  const int button_top = card_.bottom - kCardPadding - kButtonHeight;
  // The words are centred in the room above the button.
  const int words_top = card_top + (button_top - kButtonGap - card_top - logical_text_height) / 2;
  engine::DrawOp placed = words;
  placed.y = words_top;
  draw_text(box, placed);
  draw_button(box,
              {(kScreenWidth - kButtonWidth) / 2, button_top, (kScreenWidth + kButtonWidth) / 2,
               button_top + kButtonHeight},
              pressed);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlPlatform::show(std::string_view text) {
  if (message_) return;  // one message at a time; the game never stacks them
  message_.emplace();
  message_->text.assign(text);
  card_ = {};
  redraw_message();
  if (!options_.modal_messages) return;  // pump and present carry the card until it is dismissed
  while (message_) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 250) == 1) message_event(event);
    if (message_) redraw_message();
  }
}

void SdlPlatform::redraw_message() {
  refresh_output();
  if (dirty_) message_->redraw = true;
  if (message_->redraw && !minimised_ && letterbox_.visible()) {
    draw_message(message_->text, message_->pressed);
    dirty_ = false;
    message_->redraw = false;
  }
}

void SdlPlatform::message_event(const SDL_Event& event) {
  if (window_event(event)) return;
  Message& m = *message_;
  bool done = false;
  if (const std::optional<Pointer> p = pointer(event)) {
    if (p->down && !touch_ && !m.own_touch) {
      m.own_touch = p->source;
      m.pressed = card_.contains(p->at);
      m.redraw = m.pressed;
    } else if (!p->down && touch_ == p->source) {
      touch_.reset();  // held since before the message: the game hears it let go, over nothing
      cancel_touch_ = true;
    } else if (!p->down && m.own_touch == p->source) {
      m.own_touch.reset();
      done = m.pressed && card_.contains(p->at);
      m.redraw = m.pressed;
      m.pressed = false;
    }
  } else if (event.type == SDL_KEYDOWN && !event.key.repeat) {
    const SDL_Scancode key = event.key.keysym.scancode;
    done = is_enter(key) || is_back(key);
  } else if (event.type == SDL_QUIT) {
    quit_pending_ = true;
    done = true;
  }
  if (done) {
    message_.reset();
    dirty_ = true;  // the dimmed frame is still on screen
  }
}

// --- links ---

void SdlPlatform::open(std::string_view url, std::string_view /*target*/) {
  // Desktop and phone browsers choose their own window; the target has no meaning here.
  const std::string address = encode_query_values(url);
  if (!safe_to_open(address)) {
    std::fprintf(stderr, "tambrik: not opening a link that the system would take for an option\n");
    return;
  }
  SDL_OpenURL(address.c_str());
}

// --- the records' folder ---

std::filesystem::path user_data_folder() {
#if defined(__unix__) || defined(__APPLE__)
  // SDL would take an empty value as the root of the file system.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '\0') unsetenv("XDG_DATA_HOME");
#endif
  char* path = SDL_GetPrefPath("tambrik", "tambrik");
  if (!path) return {};
  std::filesystem::path folder(path);
  SDL_free(path);
  if (folder.filename().empty()) folder = folder.parent_path();  // drop the trailing separator
  return folder;
}

std::filesystem::path user_cache_folder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg) return std::filesystem::path(xdg) / "tambrik";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".cache" / "tambrik";
  return {};
}

}  // namespace tambrik::platform::sdl
