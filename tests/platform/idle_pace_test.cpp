// The page's frame pace, walked on a made-up clock: one game frame per browser frame while
// busy; still for the still frames, it idles and each wake-up runs the ticks it passed, so
// the game's frame count keeps in step with time; input wakes it; a held-back timer (a
// hidden tab) is not raced through.
#include "platform/web/idle_pace.h"

#include <gtest/gtest.h>

namespace tambrik::platform::web {
namespace {

constexpr double kTick = 1000.0 / 60;

// Browser frames at 60 Hz, none drawing, until the pace idles; returns the time then.
double until_idle(IdlePace& pace, double now) {
  for (int i = 0; i < sdl::kStillFrames + 5 && !pace.idle(); ++i, now += kTick) {
    EXPECT_EQ(pace.due(PageTime{now}), 1);
    pace.ran(1, false);
  }
  EXPECT_TRUE(pace.idle());
  return now - kTick;
}

TEST(IdlePace, BusyRunsOneFramePerBrowserFrameWhateverTheirTime) {
  IdlePace pace;
  const double times[] = {0, 16, 33, 90, 91, 400};  // a slow browser frame is still one game frame
  for (double t : times) {
    EXPECT_EQ(pace.due(PageTime{t}), 1);
    EXPECT_FALSE(pace.ran(1, true));
  }
}

TEST(IdlePace, StillForTheStillFramesIdlesAndKeepsTheFrameCountInStepWithTime) {
  IdlePace pace;
  const double start = until_idle(pace, 1000);
  // Ten idle wake-ups of 100 ms (a timer a little late, too) run a second's frames, give or take one.
  int frames = 0;
  double now = start;
  for (int i = 0; i < 10; ++i) {
    now += 100 + (i % 3);
    const int due = pace.due(PageTime{now});
    EXPECT_GE(due, 5);
    EXPECT_LE(due, 7);
    frames += due;
    EXPECT_TRUE(pace.ran(due, false));
  }
  EXPECT_NEAR(frames, (now - start) / kTick, 1.0);
  // A wake-up before the next tick runs nothing.
  EXPECT_EQ(pace.due(PageTime{now + 1}), 0);
}

TEST(IdlePace, AFrameThatDrawsOrAnInputMakesItBusyAgain) {
  IdlePace pace;
  double now = until_idle(pace, 0) + 100;
  const int due = pace.due(PageTime{now});
  EXPECT_FALSE(pace.ran(due, true)) << "a frame drawn while idle";
  EXPECT_EQ(pace.due(PageTime{now + kTick}), 1);
  pace.ran(1, false);

  now = until_idle(pace, now + 2 * kTick);
  pace.woken();
  // The browser's next frame, 55 ms into the idle sleep: the three ticks passed at once, then busy.
  EXPECT_EQ(pace.due(PageTime{now + 55}), 3);
  EXPECT_FALSE(pace.ran(3, false));
  EXPECT_EQ(pace.due(PageTime{now + 55 + kTick}), 1);
  // Woken right after a frame: still at least the one frame that takes the input.
  now = until_idle(pace, now + 100);
  pace.woken();
  EXPECT_EQ(pace.due(PageTime{now + 1}), 1);
}

TEST(IdlePace, ALateTimerIsCaughtUpButAHeldBackOneIsNotRacedThrough) {
  IdlePace pace;
  const double now = until_idle(pace, 0);
  EXPECT_EQ(pace.due(PageTime{now + 205}), 12) << "a timer late on a busy machine is caught up";
  EXPECT_EQ(pace.due(PageTime{now + 1200}), 1) << "a hidden tab's timer, a second late";
  EXPECT_EQ(pace.due(PageTime{now + 1305}), 6) << "the ticks start afresh from there";
}

}  // namespace
}  // namespace tambrik::platform::web
