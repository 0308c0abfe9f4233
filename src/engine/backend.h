// What the game needs from a machine to be played on it: the services that reach the
// player, input, the picture of each frame and the pace of frames. The window
// (platform/sdl), the browser (platform/web) and the headless run (platform/headless, the
// null backend) each implement it; one loop (engine/frame_loop.h) plays the game on any of them.
// Standard library only.
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/draw_list.h"
#include "engine/geometry.h"
#include "engine/keys.h"
#include "engine/moment.h"
#include "engine/platform.h"

namespace tambrik::engine {

// Where a backend's input goes: the one touch, the back key, the answer keys, the focus
// keys, the close.
class InputSink {
 public:
  virtual ~InputSink() = default;
  // Logical coordinates; `when`: the moment the touch began, on the steady clock, which a
  // busy frame may have kept waiting.
  virtual void press(Point at, Moment when) = 0;
  virtual void release(Point at) = 0;
  virtual void back_key() = 0;         // Escape, the phone's back key or gesture
  virtual void answer_key(int k) = 0;  // keys 1, 2, 3: a tap on answer k, where there is one
  // Tab, Shift+Tab, the arrows, Return, space and V, going down and coming up.
  virtual void focus_key(Key /*key*/, bool /*down*/) {}
  virtual void quit() = 0;  // the window or page was closed
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual Audio& audio() = 0;
  virtual MessageBox& messages() = 0;
  virtual LinkOpener& links() = 0;
  virtual Clipboard& clipboard() = 0;

  // Hands the input that arrived since the last call to `input`.
  virtual void pump(InputSink& input) = 0;
  // Shows one frame's draw list (a backend may skip a frame identical to the last).
  virtual void present(const DrawList& frame) = 0;
  // Waits for the next frame's tick; returns at once where the host keeps the pace.
  virtual void wait_next_frame() = 0;
  // Whether presented frames become pictures that `screenshot` can take.
  virtual bool shows_frames() const = 0;
  // PNG of the last presented frame at the logical size; false when it cannot be written.
  virtual bool screenshot(const std::filesystem::path& file) = 0;

  // Whether the system can open links of `scheme` ("market"): asked at each such link, since
  // an application can be installed while the game runs.
  virtual bool handles_scheme(std::string_view scheme) = 0;
  // Whether the system has a program to open links with at all.
  virtual bool opens_links() { return true; }
  // As the game ends: the window goes at once, and a click that rings is let play out.
  virtual void finish() = 0;
};

}  // namespace tambrik::engine
