#include "platform/web/idle_pace.h"

#include <algorithm>
#include <cmath>

namespace tambrik::platform::web {

int IdlePace::due(PageTime now) {
  if (last_tick_ < PageTime{0}) {
    last_tick_ = now;
    return 1;
  }
  const PageTime frame = sdl::kFrame;
  // A browser frame a quarter tick early still takes its tick: at 60 Hz the browser's frames
  // wobble round the ticks, and each must run exactly one.
  int ticks = static_cast<int>(std::floor((now - last_tick_ + frame / 4) / frame));
  const int worked = static_cast<int>(std::ceil(worked_ / frame));
  worked_ = PageTime{0};
  const int most = sleeps_long() ? kMostOwedStill : kMostOwed;
  if (!idle_) {
    idle_since_ = PageTime{-1};
    long_idle_ = false;
  } else if (idle_since_ < PageTime{0}) {
    idle_since_ = now;
  } else if (now - idle_since_ >= kStillAfter) {
    long_idle_ = true;
  }
  if (ticks > most + worked) {  // held back: the ticks start afresh
    ticks = 1;
    last_tick_ = now;
  } else {
    last_tick_ += ticks * frame;
  }
  if (catch_up_ || answer_) {
    // The input's frame runs now; the ticks go on from it.
    if (catch_up_ || ticks == 0) last_tick_ = now;
    catch_up_ = false;
    answer_ = false;
    idle_ = false;
    ticks = std::max(ticks, 1);
  }
  return ticks;
}

bool IdlePace::ran(int frames, bool drew) {
  if (drew) {
    still_ = 0;
    idle_ = false;
    resting_ = false;
  } else if (frames > 0) {
    still_ += frames;
    resting_ = true;
    if (still_ >= sdl::kStillFrames) idle_ = true;
  }
  return idle_;
}

void IdlePace::woken() {
  still_ = 0;
  if (idle_) catch_up_ = true;
}

void IdlePace::answer() {
  woken();
  answer_ = true;
}

}  // namespace tambrik::platform::web
