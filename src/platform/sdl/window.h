// The game's window: opening it at a size that fits the desktop, where the logical screen
// sits in it, whether it shows at all, and its events turned into what they mean for
// drawing (a render is due, the textures are gone) and touches in logical coordinates.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/geometry.h"
#include "engine/moment.h"
#include "platform/sdl/letterbox.h"

namespace tambrik::platform::sdl {

// Who holds the one touch: the mouse, or one finger.
struct Source {
  bool finger = false;
  SDL_FingerID id = 0;
  bool operator==(const Source&) const = default;
};

// A touch beginning or ending.
struct Pointer {
  bool down;
  Source source;
  engine::Point at;     // logical
  engine::Moment when;  // when it arrived, on the steady clock
};

// The scale a window of that size in pixels gets, or, where either is 0 or less, the one it
// most likely gets once open_window fits it to the desktop.
float expected_scale(int width, int height);

class Window {
 public:
  Window() = default;
  ~Window() { close(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window (fitted to the desktop where either size is 0 or less) and its
  // renderer. False and one clear line in `error` when it cannot; the window may then be
  // open without a renderer.
  bool open(int width, int height, std::string& error);
  void close();

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // The software renderer, which draws straight into the window's pixels.
  bool software() const { return software_; }
  // The largest texture the renderer can hold each way.
  int largest_texture() const { return largest_texture_; }
  // Whether the video driver can sleep until an event comes; without a display server SDL
  // can only poll for them.
  bool waits_for_events() const { return waits_for_events_; }

  // Takes the renderer's output size afresh; a new fit makes a render due.
  void refresh();
  const Letterbox& letterbox() const { return letterbox_; }  // as of the last refresh
  // Whether anything of the logical screen can be seen.
  bool shown() const { return !minimised_ && letterbox_.visible(); }

  // A render is due even if the frame is unchanged: the window was shown, resized or reset.
  bool render_due() const { return render_due_; }
  void set_render_due(bool due) { render_due_ = due; }

  // Takes in a window event (shown, hidden, resized, the renderer reset); true when `event`
  // was one.
  bool window_event(const SDL_Event& event);
  // Called when every texture went with the renderer's device.
  std::function<void()> on_textures_lost;

  // A left mouse button or a finger going down or up, at its logical point.
  std::optional<Pointer> pointer(const SDL_Event& event);

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;
  int largest_texture_ = 0;
  bool waits_for_events_ = true;
  Letterbox letterbox_;
  bool render_due_ = true;
  bool minimised_ = false;
};

}  // namespace tambrik::platform::sdl
