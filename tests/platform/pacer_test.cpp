// The window's frame pace, walked on a made-up clock: ticks 1/60 s apart, a stall starts
// them afresh, an idle screen wakes once per idle sleep and then runs the frames it passed.
#include "platform/sdl/pacer.h"

#include <gtest/gtest.h>

namespace tambrik::platform::sdl {
namespace {

using namespace std::chrono_literals;
using Wait = Pace::Wait;

const PaceClock::time_point kStart = PaceClock::time_point{} + 1h;

TEST(Pacer, BusyFramesSleepToEachTickAndAStallStartsAfresh) {
  PaceState s;
  // The first frame: the next tick one frame from now.
  Pace p = next_pace(s, kStart, 0, true);
  EXPECT_EQ(p.wait, Wait::sleep);
  EXPECT_EQ(p.until, kStart + kFrame);
  // A frame that took a little: still the next tick after it, not a frame from now.
  p = next_pace(s, kStart + kFrame + 3ms, 0, true);
  EXPECT_EQ(p.until, kStart + 2 * kFrame);
  // A frame two frames late or less is caught up; later than that, the ticks start again.
  p = next_pace(s, kStart + 4 * kFrame, 0, true);
  EXPECT_EQ(p.until, kStart + 3 * kFrame) << "a frame a little late is caught up";
  const auto stalled = kStart + 1s;
  p = next_pace(s, stalled, 0, true);
  EXPECT_EQ(p.until, stalled + kFrame) << "a stall must not be raced through";
}

TEST(Pacer, AFrameMoreThanTwoFramesLateStartsTheTicksAfresh) {
  struct Case {
    const char* name;
    int frames_late;  // past the tick the last frame slept to
    bool afresh;
  };
  const Case cases[] = {
      {"on time", 0, false},
      {"two frames late, caught up", 2, false},
      {"a stall of three frames", 3, true},
      {"a stall of a second", 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaceState s;
    const auto tick = next_pace(s, kStart, 0, true).until;
    const auto now = tick + c.frames_late * kFrame;
    const Pace p = next_pace(s, now, 0, true);
    EXPECT_EQ(p.wait, Wait::sleep);
    EXPECT_EQ(p.until, c.afresh ? now + kFrame : tick + kFrame);
  }
}

TEST(Pacer, OnlyAStillScreenWithWakingEventsSleepsIdle) {
  struct Case {
    const char* name;
    int still;
    bool events_wake;
    Wait expected;
  };
  const Case cases[] = {
      {"changing", 0, true, Wait::sleep},
      {"almost still", kStillFrames - 1, true, Wait::sleep},
      {"still", kStillFrames, true, Wait::idle},
      {"still, on a driver that cannot wait for events", kStillFrames, false, Wait::sleep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaceState s;
    const Pace p = next_pace(s, kStart, c.still, c.events_wake);
    EXPECT_EQ(p.wait, c.expected);
    if (p.wait == Wait::idle) {
      EXPECT_EQ(p.until, kStart + kFrame + kIdleSleep);
    }
  }
}

TEST(Pacer, AnIdleSleepsPassedTicksRunAtOnceAndThenThePaceGoesOn) {
  PaceState s;
  ASSERT_EQ(next_pace(s, kStart, kStillFrames, true).wait, Wait::idle);
  // An event woke it before the tick: no frame is owed, it sleeps to the tick.
  EXPECT_FALSE(idle_woke(s, kStart + 5ms));
  EXPECT_EQ(s.owed, 0);
  // The whole idle sleep, 100 ms past the tick: the tick's frame now, and the five whole
  // ticks after it owed.
  const auto woke = kStart + kFrame + kIdleSleep;
  ASSERT_TRUE(idle_woke(s, woke));
  EXPECT_EQ(s.owed, 5);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(next_pace(s, woke, kStillFrames, true).wait, Wait::none) << k;
  // The owed frames are not a stall: the pace goes on from the ticks, not from now.
  const Pace after = next_pace(s, woke + 1ms, 0, true);
  EXPECT_EQ(after.wait, Wait::sleep);
  EXPECT_EQ(after.until, kStart + 7 * kFrame);
}

}  // namespace
}  // namespace tambrik::platform::sdl
