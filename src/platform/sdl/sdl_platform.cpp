#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/sdl/image_library.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/url_encode.h"
#include "platform/sdl/workers.h"

namespace tambrik::platform::sdl {
namespace {

using engine::kScreenHeight;
using engine::kScreenWidth;

constexpr std::chrono::nanoseconds kFrame{16'666'667};
// After this many frames with nothing new to show, the loop wakes once per kIdleSleep only.
constexpr int kStillFrames = 60;
constexpr std::chrono::milliseconds kIdleSleep{100};
constexpr int kPreferredWindowHeight = 800;
constexpr int kMinWindowHeight = 160;
constexpr std::string_view kBackgroundLook = "background";  // every screen's, unless it names another

// Where a touch that a message box swallowed ends for the game: over nothing, so it
// only lets go of whatever it pressed.
constexpr engine::Point kNowhere{-1, -1};

// The message card, in logical units.
constexpr int kCardWidth = 600;
constexpr int kCardPadding = 44;
constexpr int kCardBorder = 3;
constexpr int kButtonWidth = 220;
constexpr int kButtonHeight = 84;
constexpr int kButtonGap = 36;
constexpr SDL_Color kDim{0, 0, 0, 150};
constexpr SDL_Color kCardInk{60, 52, 44, 255};
constexpr SDL_Color kCardPaper{250, 246, 238, 255};
constexpr SDL_Color kButtonFace{230, 222, 206, 255};
constexpr SDL_Color kButtonPressed{196, 184, 162, 255};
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
  width = height * kScreenWidth / kScreenHeight;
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

engine::DrawOp message_text(std::string_view text, int top) {
  engine::DrawOp op;
  op.kind = engine::DrawOp::Kind::text;
  op.content.assign(text);
  op.x = kScreenWidth / 2;
  op.y = top;
  op.wrap = kCardWidth - 2 * kCardPadding;
  op.font = engine::Font::label;
  op.halign = engine::HAlign::centre;
  op.valign = engine::VAlign::top;
  return op;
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
    error = std::string("Cannot open the game window: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlPlatform> platform(new SdlPlatform(options));  // its destructor balances SDL_Init
  // With no display SDL falls back to its offscreen driver, where the game would run unseen and
  // out of reach; that driver and the dummy one serve only when asked for by name.
  const std::string_view chosen = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((chosen == "offscreen" || chosen == "dummy") && (asked == nullptr || *asked == '\0')) {
    error = "Cannot open the game window: no display found (DISPLAY and WAYLAND_DISPLAY name none)";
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
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  audio_ = std::make_unique<DeferredAudio>(options_.audio);
  const char* report = SDL_getenv("TAMBRIK_BENCH_FIRST_FRAME");
  report_first_frame_ = report && std::string_view(report) == "1";
  refresh_output();
  return true;
}

SdlPlatform::~SdlPlatform() {
  audio_.reset();
  text_.reset();  // textures go before their renderer
  art_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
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

void SdlPlatform::draw_picture(const Letterbox& box, const engine::Look& look, int x, int y, int frame,
                               std::span<const SDL_Rect> hidden) {
  const Picture* picture = art_->picture(look, box.scale);
  if (!picture || picture->frames.empty()) return;
  // One raster pixel per output pixel: the art stays as sharp as it was rasterized.
  const int left = box.x_pixel(x - look.origin_x);
  const int top = box.y_pixel(y - look.origin_y);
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
  for (const engine::DrawOp& op : ops) {
    if (op.kind != engine::DrawOp::Kind::picture) continue;
    const engine::Look* look = engine::find_look(options_.looks, op.content);
    const Picture* picture = look ? art_->picture(*look, box.scale) : nullptr;
    if (!picture || picture->frames.empty()) continue;
    const int left = box.x_pixel(op.x - look->origin_x);
    const int top = box.y_pixel(op.y - look->origin_y);
    for (const Piece& piece : frame_pieces(*picture, op.frame)) {
      if (piece.opaque) hidden_.push_back({left + piece.at.x, top + piece.at.y, piece.at.w, piece.at.h});
    }
  }
  return hidden_;
}

void SdlPlatform::draw_text(const Letterbox& box, const engine::DrawOp& op) {
  SDL_Texture* block = text_->block(op, box.scale);
  if (!block) return;
  int width = 0;
  int height = 0;
  SDL_QueryTexture(block, nullptr, nullptr, &width, &height);
  SDL_Rect target{box.x_pixel(op.x), box.y_pixel(op.y), width, height};
  if (op.halign == engine::HAlign::centre) target.x -= width / 2;
  if (op.halign == engine::HAlign::right) target.x -= width;
  if (op.valign == engine::VAlign::middle) target.y -= height / 2;
  SDL_RenderCopy(renderer_, block, nullptr, &target);
}

void SdlPlatform::prepare_frame(const Letterbox& box, const std::vector<engine::DrawOp>& ops,
                                const engine::Look* backdrop) {
  // Pictures not rasterized yet start all at once on workers, and the texts are laid out
  // meanwhile: a new screen's first frame waits for its slowest picture only.
  int missing = backdrop && !art_->cached(*backdrop, box.scale) ? 1 : 0;
  for (const engine::DrawOp& op : ops) {
    if (op.kind != engine::DrawOp::Kind::picture) continue;
    const engine::Look* look = engine::find_look(options_.looks, op.content);
    if (look && !art_->cached(*look, box.scale)) ++missing;
  }
  if (missing < 2) return;  // one picture gains nothing from a worker
  if (backdrop) art_->prefetch(*backdrop, box.scale);
  for (const engine::DrawOp& op : ops) {
    if (op.kind != engine::DrawOp::Kind::picture) continue;
    if (const engine::Look* look = engine::find_look(options_.looks, op.content))
      art_->prefetch(*look, box.scale);
  }
  for (const engine::DrawOp& op : ops) {
    if (op.kind == engine::DrawOp::Kind::text) text_->block(op, box.scale);
  }
}

void SdlPlatform::draw_frame(const Letterbox& box, const std::vector<engine::DrawOp>& ops,
                             const std::string& background) {
  art_->begin_frame();
  text_->begin_frame();
  SDL_RenderSetClipRect(renderer_, nullptr);
  const SDL_Rect screen{box.left, box.top, box.x_pixel(kScreenWidth) - box.left,
                        box.y_pixel(kScreenHeight) - box.top};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0xFF);  // the bars
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  if (software_) {
    // Clearing the whole window would cost as much as the rest of the frame: only the bars,
    // since everything inside the screen is drawn over below.
    const int right = screen.x + screen.w;
    const int bottom = screen.y + screen.h;
    const std::array<SDL_Rect, 4> bars{{{0, 0, screen.x, box.output_height},
                                        {right, 0, box.output_width - right, box.output_height},
                                        {screen.x, 0, screen.w, screen.y},
                                        {screen.x, bottom, screen.w, box.output_height - bottom}}};
    for (const SDL_Rect& bar : bars) {
      if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
    }
  } else {
    SDL_RenderClear(renderer_);
  }
  SDL_RenderSetClipRect(renderer_, &screen);

  const engine::Look* backdrop = background.empty() ? nullptr : engine::find_look(options_.looks, background);
  prepare_frame(box, ops, backdrop);
  const Picture* picture = backdrop ? art_->picture(*backdrop, box.scale) : nullptr;
  bool covered = false;  // by an opaque background
  if (picture && picture->opaque) {
    const SDL_Rect drawn{box.x_pixel(-backdrop->origin_x), box.y_pixel(-backdrop->origin_y),
                         picture->frame_width, picture->height};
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
    }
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
  using Clock = std::chrono::steady_clock;
  Clock::time_point now = Clock::now();
  // The first frame, or one after a stall (a message, a slow disk): start the ticks afresh
  // rather than race to catch up. Ticks an idle sleep passed on purpose are owed instead.
  if (next_tick_ == Clock::time_point{} || (owed_ == 0 && now > next_tick_ + 2 * kFrame)) next_tick_ = now;
  next_tick_ += kFrame;
  if (owed_ > 0) {  // a tick the idle sleep passed: its frame runs at once
    --owed_;
    return;
  }
  catching_up_ = false;
  if (still_ >= kStillFrames && !plain_sleep_ && now < next_tick_) {
    // Nothing has changed on screen for a while: sleep through several ticks unless an event
    // comes (it stays queued). The frames of the ticks passed then run at once, without the
    // event, which the first frame on time takes: the same frames, the same timers, in a
    // tenth of the wake-ups; only a frame no one is watching change runs late.
    const auto until = next_tick_ + kIdleSleep;
    SDL_WaitEventTimeout(nullptr,
                         static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
    now = Clock::now();
    if (now >= next_tick_) {
      catching_up_ = true;
      owed_ = static_cast<int>((now - next_tick_) / kFrame);
      return;
    }
  }
  // A plain sleep: events wait in SDL's queue until the tick, where the game would take them
  // anyway; waking for each one only cost CPU, about as much again as a whole idle frame.
  std::this_thread::sleep_until(next_tick_);
}

// --- message box ---

void SdlPlatform::draw_message(std::string_view text, bool pressed) {
  const Letterbox& box = letterbox_;
  draw_frame(box, last_ops_, last_background_);
  SDL_Rect screen{box.left, box.top, box.x_pixel(kScreenWidth) - box.left,
                  box.y_pixel(kScreenHeight) - box.top};
  SDL_RenderSetClipRect(renderer_, &screen);
  fill(box, {0, 0, kScreenWidth, kScreenHeight}, kDim);

  engine::DrawOp words = message_text(text, 0);
  SDL_Texture* block = text_->block(words, box.scale);
  int text_height = 0;
  if (block) SDL_QueryTexture(block, nullptr, nullptr, nullptr, &text_height);
  const int logical_text_height = static_cast<int>(std::ceil(static_cast<float>(text_height) / box.scale));
  const int card_height = 2 * kCardPadding + logical_text_height + kButtonGap + kButtonHeight;
  const int card_top = std::max(0, (kScreenHeight - card_height) / 2);
  const int card_left = (kScreenWidth - kCardWidth) / 2;
  card_ = {card_left, card_top, card_left + kCardWidth, card_top + card_height};

  fill(box, card_, kCardInk);
  fill(box,
       {card_.left + kCardBorder, card_.top + kCardBorder, card_.right - kCardBorder,
        card_.bottom - kCardBorder},
       kCardPaper);
  words.y = card_top + kCardPadding;
  draw_text(box, words);

  const int button_top = card_.bottom - kCardPadding - kButtonHeight;
  const engine::Rect button{(kScreenWidth - kButtonWidth) / 2, button_top, (kScreenWidth + kButtonWidth) / 2,
                            button_top + kButtonHeight};
  fill(box, button, kCardInk);
  fill(box,
       {button.left + kCardBorder, button.top + kCardBorder, button.right - kCardBorder,
        button.bottom - kCardBorder},
       pressed ? kButtonPressed : kButtonFace);
  engine::DrawOp ok = message_text("OK", button.centre().y);
  ok.valign = engine::VAlign::middle;
  draw_text(box, ok);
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
