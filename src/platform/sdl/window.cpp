#include "platform/sdl/window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/sdl/desktop_scale.h"

namespace tambrik::platform::sdl {
namespace {

using engine::kScreenHeight;
using engine::kScreenWidth;

constexpr int kPreferredWindowHeight = 800;
// The smallest window the player can make: the narration still 12 pixels tall, the labels 11.
constexpr int kMinWindowWidth = 288;
constexpr int kMinWindowHeight = 512;
// What a renderer that names no largest texture is taken to hold.
constexpr int kAssumedLargestTexture = 8192;

int scaled(int size, float scale) { return static_cast<int>(std::lround(static_cast<float>(size) * scale)); }

// Tall enough for the whole logical screen on the desktop, keeping its aspect; `scale` times
// the size a plain desktop gets, so that it looks the same on a denser one.
void fit_desktop(int& width, int& height, float scale) {
  height = scaled(kPreferredWindowHeight, scale);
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

std::vector<DisplayArea> usable_displays() {
  std::vector<DisplayArea> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
      displays.push_back({r.x, r.y, r.w, r.h});
  }
  return displays;
}

// Where a new window goes and how small it may be made, on a desktop of `scale`.
struct Geometry {
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  std::optional<WindowPlace> kept;  // the place given, moved onto a display

  bool same_place(const Geometry& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

Geometry geometry(int width, int height, const std::optional<WindowPlace>& place, float scale) {
  Geometry g;
  g.min_width = scaled(kMinWindowWidth, scale);
  g.min_height = scaled(kMinWindowHeight, scale);
  if (place) g.kept = clamp_to_displays(*place, usable_displays(), g.min_width, g.min_height);
  if (g.kept) {
    g.x = g.kept->x;
    g.y = g.kept->y;
    width = g.kept->width;
    height = g.kept->height;
  } else if (width <= 0 || height <= 0) {
    fit_desktop(width, height, scale);
  }
  g.width = width;
  g.height = height;
  return g;
}

SDL_Window* create_window(const Geometry& g) {
  // A window manager takes the place it is created at, not one it is moved to before it shows.
  return SDL_CreateWindow("Tambrik", g.x, g.y, g.width, g.height,
                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
}

}  // namespace

// Before there is a window: fit_desktop keeps the preferred height on any display tall enough.
float expected_scale(int width, int height) {
  if (width <= 0 || height <= 0) {
    height = kPreferredWindowHeight;
    width = height * kScreenWidth / kScreenHeight;
  }
  return Letterbox::fit(width, height).scale;
}

bool Window::open(int width, int height, std::string& error, const std::optional<WindowPlace>& place,
                  bool hidden) {
  const bool fitted = width <= 0 || height <= 0;
  Geometry g = geometry(width, height, place, 1.0f);
  window_ = create_window(g);
  // A window fitted to the desktop follows its scale, which the window itself is asked, still
  // hidden: on a denser desktop it is made again at the size the scale gives, which a window
  // manager takes better than a change of size. A plain desktop, the most common, needs no
  // second window.
  if (window_ && fitted) {
    if (const float scale = desktop_scale(window_); scale != 1.0f) {
      const Geometry denser = geometry(width, height, place, scale);
      if (!denser.same_place(g)) {
        SDL_DestroyWindow(window_);
        window_ = create_window(denser);
      }
      g = denser;
    }
  }
  if (!window_) {
    error = std::string("Cannot open the game window: ") + SDL_GetError();
    return false;
  }
  // No vsync: frames are paced by the platform's wait_next_frame, and most of them present nothing.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("Cannot draw in the game window: ") + SDL_GetError();
    return false;
  }
  min_width_ = g.min_width;
  min_height_ = g.min_height;
  // After the renderer, which on X11 leaves the window manager's hints without it; still
  // hidden, so that its round trips to the server overlap the workers' start-up rather than
  // hold up the window's showing.
  tell_minimum_size();
  opens_fullscreen_ = g.kept && g.kept->fullscreen;
  place_ = g.kept ? *g.kept : WindowPlace{};
  if (!g.kept) {
    SDL_GetWindowPosition(window_, &place_.x, &place_.y);
    SDL_GetWindowSize(window_, &place_.width, &place_.height);
  }
  if (!hidden) show();
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  waits_for_events_ = driver != "dummy" && driver != "offscreen";
  SDL_RendererInfo info;
  const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
  software_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
  largest_texture_ = kAssumedLargestTexture;
  if (known && info.max_texture_width > 0 && info.max_texture_height > 0)
    largest_texture_ = std::min(info.max_texture_width, info.max_texture_height);
  return true;
}

void Window::show() {
  SDL_ShowWindow(window_);
  if (opens_fullscreen_) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  place_.fullscreen = fullscreen();
}

void Window::tell_minimum_size() { SDL_SetWindowMinimumSize(window_, min_width_, min_height_); }

void Window::close() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
}

void Window::toggle_fullscreen() {
  if (!window_) return;
  const bool leaving = fullscreen();
  SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (leaving) {
    // Back to the window it was: one made fullscreen as it opened has no other size to go
    // back to, and the window manager is told its smallest size again.
    tell_minimum_size();
    if (place_.width > 0 && place_.height > 0) {
      SDL_SetWindowSize(window_, place_.width, place_.height);
      SDL_SetWindowPosition(window_, place_.x, place_.y);
    }
  }
  note_place();
  render_due_ = true;
}

bool Window::fullscreen() const {
  return window_ &&
         (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::note_place() {
  WindowPlace now = place_;
  now.fullscreen = fullscreen();
  const Uint32 flags = SDL_GetWindowFlags(window_);
  // Fullscreen, maximised or minimised, the size to come back to is the plain window's.
  if (!now.fullscreen && (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) == 0) {
    SDL_GetWindowPosition(window_, &now.x, &now.y);
    SDL_GetWindowSize(window_, &now.width, &now.height);
    // The place given to a new window is its frame's, which a window manager puts around it.
    int top = 0;
    int left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
      now.x -= left;
      now.y -= top;
    }
  }
  if (now == place_) return;
  place_ = now;
  place_changed_ = true;
}

void Window::refresh() {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) width = height = 0;
  const Letterbox box = Letterbox::fit(width, height);
  if (box != letterbox_) {
    letterbox_ = box;
    render_due_ = true;
  }
}

void Window::set_minimised(bool minimised) {
  if (minimised == minimised_) return;
  minimised_ = minimised;
  if (on_hidden) on_hidden(minimised);
}

bool Window::window_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          set_minimised(true);
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED:
          set_minimised(false);
          render_due_ = true;
          break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          render_due_ = true;
          note_place();
          break;
        case SDL_WINDOWEVENT_MOVED:
          note_place();
          break;
        default:
          break;
      }
      return true;
    case SDL_RENDER_DEVICE_RESET:  // every texture is gone
      if (on_textures_lost) on_textures_lost();
      render_due_ = true;
      return true;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_APP_DIDENTERFOREGROUND:
      render_due_ = true;
      return true;
    default:
      return false;
  }
}

namespace {

// When `event` arrived, on the steady clock: SDL stamps its events in its own ticks, and the
// game may take them a long frame later.
engine::Moment arrived(const SDL_Event& event) {
  const Uint32 age = SDL_GetTicks() - event.common.timestamp;  // unsigned: right across a wrap
  return engine::steady_now() - std::chrono::milliseconds(age);
}

}  // namespace

std::optional<Pointer> Window::pointer(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches also arrive as mouse events; they are taken as fingers below.
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
        return std::nullopt;
      refresh();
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
                                           static_cast<float>(event.button.y) * sy),
                     arrived(event)};
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
      refresh();
      return Pointer{event.type == SDL_FINGERDOWN, Source{true, event.tfinger.fingerId},
                     letterbox_.to_logical(event.tfinger.x * static_cast<float>(letterbox_.output_width),
                                           event.tfinger.y * static_cast<float>(letterbox_.output_height)),
                     arrived(event)};
    default:
      return std::nullopt;
  }
}

}  // namespace tambrik::platform::sdl
