/*
 * Both functions move one PaceState: next_pace advances next_tick by a frame per call, and
 * idle_woke counts the ticks a sleep overran.
 */
#include "platform/sdl/pacer.h"

namespace tambrik::platform::sdl {

Pace next_pace(PaceState& state, PaceClock::time_point now, int still, bool events_wake) {
  // Ticks an idle sleep passed on purpose are owed rather than a stall.
  if (state.next_tick == PaceClock::time_point{} || (state.owed == 0 && now > state.next_tick + 2 * kFrame))
    state.next_tick = now;
  state.next_tick += kFrame;
  if (state.owed > 0) {
    --state.owed;
    return {Pace::Wait::none};
  }
  if (still >= kStillFrames && events_wake && now < state.next_tick)
    return {Pace::Wait::idle, state.next_tick + kIdleSleep};
  return {Pace::Wait::sleep, state.next_tick};
}

bool idle_woke(PaceState& state, PaceClock::time_point now) {
  if (now < state.next_tick) return false;
  // A full 100 ms past the tick is just under six frames, cut to 5 owed; the tick's own frame
  // makes six.
  state.owed = static_cast<int>((now - state.next_tick) / kFrame);
  return true;
}

}  // namespace tambrik::platform::sdl
