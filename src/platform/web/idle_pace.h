// The pace of the page's frames: one game frame per browser frame while anything changes,
// and once nothing has changed for the window's still frames (platform/sdl/pacer.h), one
// wake-up per idle sleep that runs the frames of the ticks it passed at once, so that the
// game's frame count keeps in step with time, as natively. An input event wakes it: the
// next browser frame catches up the ticks and the loop is busy again. The rule alone, with
// no clock and no browser, so a test can walk it.
#pragma once

#include <chrono>

#include "platform/sdl/pacer.h"

namespace tambrik::platform::web {

using PageTime = std::chrono::duration<double, std::milli>;  // the page's clock, performance.now()

// More ticks than two and a half idle sleeps hold mean the timer was held back on purpose
// (a hidden tab's timers run once a second at most): the game waits then, as it does while
// the browser draws no frames, rather than racing through what it missed. A timer merely
// late on a busy machine is caught up.
inline constexpr int kMostOwed = static_cast<int>(5 * sdl::kIdleSleep / (2 * sdl::kFrame));

class IdlePace {
 public:
  // The game frames this wake-up at `now` runs: one while busy; idle, one per tick passed
  // since the last ran (none while the next is still ahead).
  int due(PageTime now);
  // After them: whether any drew something new. True while the loop should wake once per
  // idle sleep only, false while at every browser frame.
  bool ran(int frames, bool drew);
  // An input event came: the next wake-up runs the ticks owed and the loop is busy again.
  void woken();
  bool idle() const { return idle_; }

 private:
  bool idle_ = false;
  bool catch_up_ = false;
  int still_ = 0;
  PageTime last_tick_{-1};  // none before the first frame
};

}  // namespace tambrik::platform::web
