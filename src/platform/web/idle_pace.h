// The pace of the page's frames. The game's rules tick 60 times a second whatever the
// display's rate: at each browser frame the game runs one frame per 1/60 s tick passed, so
// at 120 Hz every other browser frame runs none, at 30 Hz each runs two. While its frames
// draw nothing the page rests: it wakes by a timer once per tick instead, since asking for
// the browser's frames keeps the browser making one every display frame for nothing. Once
// nothing has changed for the window's still frames (platform/sdl/pacer.h), the page wakes
// once per idle sleep only and runs the ticks it passed at once. An input event wakes it,
// and a touch or a key is answered at the next browser frame even between two ticks. The
// rule alone, with no clock and no browser, so a test can walk it.
#pragma once

#include <chrono>

#include "platform/sdl/pacer.h"

namespace tambrik::platform::web {

using PageTime = std::chrono::duration<double, std::milli>;  // the page's clock, performance.now()

// More ticks than two and a half idle sleeps hold mean the page was held back (a hidden
// tab's timers run once a second at most, a frame stalled): the game waits then, as it does
// natively after a stall, rather than racing through what it missed. Fewer are caught up.
inline constexpr int kMostOwed = static_cast<int>(5 * sdl::kIdleSleep / (2 * sdl::kFrame));
// Idle for a while with nothing of the game's counting down (no timer running: no rule
// waits on the ticks), the page wakes once per still sleep only, and catches its ticks up
// as ever.
inline constexpr std::chrono::milliseconds kStillAfter{5000};
inline constexpr std::chrono::milliseconds kStillSleep{1000};
inline constexpr int kMostOwedStill = static_cast<int>(5 * kStillSleep / (2 * sdl::kFrame));

class IdlePace {
 public:
  // The game frames this wake-up at `now` runs: one per tick passed since the last ran (none
  // while the next is still ahead).
  int due(PageTime now);
  // After them: whether any drew something new. True while the loop should wake once per
  // idle sleep only, false while at every browser frame or resting.
  bool ran(int frames, bool drew);
  // An input event came: the loop is busy again from the next wake-up.
  void woken();
  // A touch or a key came: the next wake-up runs a frame for it even between two ticks, and
  // the ticks go on from there.
  void answer();
  // The page's own work ahead of need took `spent` since the frames ran: the ticks it held
  // back are caught up, however many, as they were no stall.
  void worked(PageTime spent) { worked_ += spent; }
  // The game has just started: its ticks count from the next wake-up, its first frame, and
  // not from the start's own work (reading the content, opening the canvas), which on a
  // phone takes a good part of the half second a timer from the menu's entry should last.
  void start_afresh() {
    last_tick_ = PageTime{-1};
    worked_ = PageTime{0};
  }
  bool idle() const { return idle_; }
  // Whether a timer of the game runs: the idle loop then wakes once per idle sleep, so that
  // it ends on time; else, once idle for kStillAfter, once per still sleep.
  void counting(bool on) { counting_ = on; }
  std::chrono::milliseconds idle_sleep() const { return sleeps_long() ? kStillSleep : sdl::kIdleSleep; }
  // The last frames run drew nothing, and it is not idle yet: the loop wakes once per tick,
  // by a timer. A browser frame with no tick due (a display faster than 60 Hz) leaves it as
  // it was: the frames between a moving picture's ticks draw nothing either.
  bool resting() const { return resting_ && !idle_; }

 private:
  bool sleeps_long() const { return idle_ && long_idle_ && !counting_; }

  bool idle_ = false;
  bool resting_ = false;
  bool counting_ = true;
  bool long_idle_ = false;   // idle for kStillAfter
  PageTime idle_since_{-1};  // the first wake-up of this idle spell
  bool catch_up_ = false;
  bool answer_ = false;
  int still_ = 0;
  PageTime worked_{0};
  PageTime last_tick_{-1};  // none before the first frame
};

}  // namespace tambrik::platform::web
