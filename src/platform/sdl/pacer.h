// The pace of the window's frames: one per 1/60 s tick, and when nothing has changed on
// screen for a while, one wake-up per idle sleep instead of six, the frames of the ticks it
// passed then run at once. The rule alone, with no clock and no SDL, so a test can walk it.
#pragma once

#include <chrono>

namespace tambrik::platform::sdl {

using PaceClock = std::chrono::steady_clock;

inline constexpr std::chrono::nanoseconds kFrame{16'666'667};
// After this many frames with nothing new to show, the loop wakes once per kIdleSleep only.
inline constexpr int kStillFrames = 60;
inline constexpr std::chrono::milliseconds kIdleSleep{100};

struct PaceState {
  PaceClock::time_point next_tick{};  // none before the first frame
  int owed = 0;                       // ticks an idle sleep passed whose frames have not run yet
};

struct Pace {
  enum class Wait {
    none,   // an owed tick: the frame runs at once
    idle,   // wait for an event, at most until `until`; then idle_woke
    sleep,  // sleep until `until`, the next tick
  };
  Wait wait;
  PaceClock::time_point until{};
};

// What to do between this frame and the next, at `now`, after `still` frames in a row that
// showed nothing new. `events_wake`: the video driver can wait for events (a dummy one
// cannot, and only sleeps). The first frame, or one after a stall (a message, a slow disk),
// starts the ticks afresh rather than racing to catch up.
Pace next_pace(PaceState& state, PaceClock::time_point now, int still, bool events_wake);

// An idle wait ended at `now`: true when it passed the tick, whose frame and those of the
// ticks after it then run at once (the latter owed); false when the tick is still ahead.
bool idle_woke(PaceState& state, PaceClock::time_point now);

}  // namespace tambrik::platform::sdl
