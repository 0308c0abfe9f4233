/*
 * Works out how many game frames a wake-up owes. The caller asks due, runs that many and reports
 * them to ran, which decides on idling; woken ends the idling early.
 */
#include "platform/web/idle_pace.h"

#include <algorithm>
#include <cmath>

namespace tambrik::platform::web {

int IdlePace::due(PageTime now) {
  if (last_tick_ < PageTime{0} || (!idle_ && !catch_up_)) {
    last_tick_ = now;
    return 1;
  }
  const PageTime frame = sdl::kFrame;
  int ticks = static_cast<int>(std::floor((now - last_tick_) / frame));
  if (ticks > kMostOwed) {  // held back: the ticks start afresh
    ticks = 1;
    last_tick_ = now;
  } else {
    // Moves on by whole frames only: after 1.5 frames one runs and the half stays owed.
    last_tick_ += ticks * frame;
  }
  if (catch_up_) {
    catch_up_ = false;
    idle_ = false;
    ticks = std::max(ticks, 1);
    last_tick_ = now;
  }
  return ticks;
}

bool IdlePace::ran(int frames, bool drew) {
  if (drew) {
    still_ = 0;
    idle_ = false;
  } else {
    still_ += frames;
    if (still_ >= sdl::kStillFrames) idle_ = true;
  }
  return idle_;
}

void IdlePace::woken() {
  still_ = 0;
  if (idle_) catch_up_ = true;
}

}  // namespace tambrik::platform::web
