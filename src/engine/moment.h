// Time as the engine counts it: moments on a monotonic clock from an arbitrary start, and
// the length of one game frame. Standard library only.
#pragma once

#include <chrono>

namespace tambrik::engine {

using Moment = std::chrono::nanoseconds;

// The rules tick 60 times a second: every timer counts these.
inline constexpr Moment kFrameTime{16'666'667};

// Now on the steady clock, the one the window's and the page's input is stamped on.
inline Moment steady_now() { return std::chrono::steady_clock::now().time_since_epoch(); }

}  // namespace tambrik::engine
