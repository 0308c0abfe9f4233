// The game's window: opening it at a size that fits the desktop, where the logical screen
// sits in it, whether it shows at all, and its events turned into what they mean for
// drawing (a render is due, the textures are gone) and touches in logical coordinates.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/geometry.h"
#include "engine/moment.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/window_place.h"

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

  // Opens the window and its renderer: at `place` where one is given (moved onto a display
  // that exists), else at width x height, else (either 0 or less) fitted to the desktop at
  // its scale. `hidden`, it shows only at show(). False and one clear line in `error` when it
  // cannot; the window may then be open without a renderer.
  bool open(int width, int height, std::string& error, const std::optional<WindowPlace>& place = {},
            bool hidden = false);
  // Shows a window opened hidden (with its minimum size already), fullscreen where its place was.
  void show();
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

  // Desktop fullscreen, letterboxed like any other size, or back to the window it was.
  void toggle_fullscreen();
  bool fullscreen() const;
  // Where the window is now, with the size it had last as a plain window; whether that
  // changed since the last call of take_place_change.
  WindowPlace place() const { return place_; }
  bool take_place_change() { return std::exchange(place_changed_, false); }

  // Takes the renderer's output size afresh; a new fit makes a render due.
  void refresh();
  const Letterbox& letterbox() const { return letterbox_; }  // as of the last refresh
  // Whether anything of the logical screen can be seen.
  bool shown() const { return !minimised_ && letterbox_.visible(); }
  // Whether the window is minimised or hidden.
  bool hidden() const { return minimised_; }

  // A render is due even if the frame is unchanged: the window was shown, resized or reset.
  bool render_due() const { return render_due_; }
  void set_render_due(bool due) { render_due_ = due; }

  // Takes in a window event (shown, hidden, resized, the renderer reset); true when `event`
  // was one.
  bool window_event(const SDL_Event& event);
  // Called when every texture went with the renderer's device.
  std::function<void()> on_textures_lost;
  // Called when the window is minimised or hidden (true), and when it shows again (false);
  // losing the focus alone is neither.
  std::function<void(bool hidden)> on_hidden;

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
  WindowPlace place_;
  bool place_changed_ = false;
  int min_width_ = 0;  // the smallest window, at the desktop's scale
  int min_height_ = 0;
  bool opens_fullscreen_ = false;  // its kept place was fullscreen: so it shows

  void set_minimised(bool minimised);
  void tell_minimum_size();
  void note_place();  // after a move, a resize or a change of fullscreen
};

}  // namespace tambrik::platform::sdl
