#include "platform/sdl/window.h"

#include <algorithm>
#include <chrono>
#include <string_view>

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

}  // namespace

// Before there is a window: fit_desktop keeps the preferred height on any display tall enough.
float expected_scale(int width, int height) {
  if (width <= 0 || height <= 0) {
    height = kPreferredWindowHeight;
    width = height * kScreenWidth / kScreenHeight;
  }
  return Letterbox::fit(width, height).scale;
}

bool Window::open(int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) fit_desktop(width, height);
  window_ = SDL_CreateWindow("Tambrik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("Cannot open the game window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
  // No vsync: frames are paced by the platform's wait_next_frame, and most of them present nothing.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("Cannot draw in the game window: ") + SDL_GetError();
    return false;
  }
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

void Window::close() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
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

bool Window::window_event(const SDL_Event& event) {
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
          render_due_ = true;
          break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          render_due_ = true;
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
