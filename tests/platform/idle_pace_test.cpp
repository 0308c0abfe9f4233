// The page's frame pace, walked on a made-up clock: the ticks each browser frame passed
// while busy, at any display rate; still for the still frames, it idles and each wake-up
// runs the ticks it passed, so the game's frame count keeps in step with time; input wakes
// it; a held-back timer (a hidden tab) is not raced through.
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

// The rules tick 60 times a second at any display rate: over two seconds of busy browser
// frames the game runs 120 frames, give or take one, and each browser frame the ticks it passed.
TEST(IdlePace, BusyRunsTheTicksEachBrowserFramePassedAtAnyDisplayRate) {
  struct Case {
    double hz;
    double wobble;  // ms each frame comes early or late, alternately
    int fewest;     // game frames one browser frame runs
    int most;
  };
  for (const Case c : {Case{60, 0, 1, 1}, Case{60, 3, 1, 1}, Case{90, 0, 0, 1}, Case{120, 0, 0, 1},
                       Case{144, 0.5, 0, 1}, Case{30, 0, 2, 2}, Case{24, 0, 2, 3}}) {
    SCOPED_TRACE(c.hz);
    IdlePace pace;
    int frames = pace.due(PageTime{0});
    pace.ran(frames, true);
    const double period = 1000 / c.hz;
    for (int i = 1; i <= static_cast<int>(2 * c.hz); ++i) {
      const int due = pace.due(PageTime{i * period + (i % 2 == 0 ? c.wobble : -c.wobble)});
      EXPECT_GE(due, c.fewest);
      EXPECT_LE(due, c.most);
      frames += due;
      EXPECT_FALSE(pace.ran(due, true));
    }
    EXPECT_NEAR(frames, 121, 1);  // the first, and one per tick of the two seconds
  }
}

// At 120 Hz a touch between two ticks is answered at the next browser frame, not one later,
// and the rules still tick 60 times a second.
TEST(IdlePace, ATouchIsAnsweredAtTheNextBrowserFrameEvenBetweenTicks) {
  IdlePace pace;
  const double period = 1000.0 / 120;
  int frames = 0;
  for (int i = 0; i <= 240; ++i) {
    if (i % 37 == 5) {
      pace.answer();
      EXPECT_EQ(pace.due(PageTime{i * period}), 1) << "browser frame " << i;
      frames += 1;
    } else {
      frames += pace.due(PageTime{i * period});
    }
    pace.ran(1, true);
  }
  EXPECT_NEAR(frames, 121, 7);  // a touch's frame brings the next tick forward, never adds one
}

// A frame stalled for longer than the owed ticks allow (the page busy a second) starts the
// ticks afresh, as natively, rather than racing through them at once.
TEST(IdlePace, AStallStartsTheTicksAfresh) {
  IdlePace pace;
  pace.due(PageTime{0});
  pace.ran(1, true);
  EXPECT_EQ(pace.due(PageTime{1000 / 60.0}), 1);
  pace.ran(1, true);
  EXPECT_EQ(pace.due(PageTime{100}), 5) << "a long frame's ticks are caught up";
  pace.ran(5, true);
  EXPECT_EQ(pace.due(PageTime{1300}), 1) << "a stall's are not";
  pace.ran(1, true);
  EXPECT_EQ(pace.due(PageTime{1300 + 1000 / 60.0}), 1);

  // The page's own work ahead of need is no stall: the ticks it held back are caught up.
  pace.ran(1, true);
  pace.worked(PageTime{600});
  EXPECT_EQ(pace.due(PageTime{1300 + 1000 / 60.0 + 610}), 36);  // 610 ms of ticks
}

// The ticks of the game's start (the content read, the canvas opened: 200 ms on a phone)
// are not owed to its first frames: the menu's half-second timer lasts half a second on screen.
TEST(IdlePace, TheStartsOwnTimeIsNotCaughtUp) {
  IdlePace pace;
  pace.due(PageTime{0});  // the frame in which the game starts
  pace.start_afresh();
  EXPECT_EQ(pace.due(PageTime{200}), 1) << "the first frame";
  pace.ran(1, true);
  EXPECT_EQ(pace.due(PageTime{200 + 1000 / 60.0}), 1);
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

// Frames whose ticks drew nothing rest the loop on a timer; a browser frame with no tick
// due (at 120 Hz, between a moving picture's ticks) is not taken for a still one.
TEST(IdlePace, FramesThatDrawNothingRestUntilOneDraws) {
  struct Step {
    double at;  // ms
    bool drew;
    bool resting;  // after it
  };
  const double half = kTick / 2;
  const Step steps[] = {
      {0, true, false},      // a moving picture at 120 Hz: its tick draws,
      {half, false, false},  // the browser frame between two ticks runs none
      {kTick, true, false},
      {kTick + half, false, false},
      {2 * kTick, false, true},  // it stands still: a tick that drew nothing
      {2 * kTick + half, false, true},
      {3 * kTick, false, true},
      {4 * kTick, true, false},  // it moves again
      {5 * kTick, false, true},
  };
  IdlePace pace;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at);
    pace.ran(pace.due(PageTime{step.at}), step.drew);
    EXPECT_EQ(pace.resting(), step.resting);
  }
  // Still long enough, it idles instead; an input alone does not end the rest.
  until_idle(pace, 6 * kTick);
  EXPECT_FALSE(pace.resting());
  pace.ran(pace.due(PageTime{10000}), true);
  pace.ran(pace.due(PageTime{10000 + kTick}), false);
  pace.answer();
  EXPECT_TRUE(pace.resting());
  EXPECT_EQ(pace.due(PageTime{10000 + kTick + 1}), 1) << "the input's frame runs at once";
}

TEST(IdlePace, ALateTimerIsCaughtUpButAHeldBackOneIsNotRacedThrough) {
  IdlePace pace;
  const double now = until_idle(pace, 0);
  EXPECT_EQ(pace.due(PageTime{now + 205}), 12) << "a timer late on a busy machine is caught up";
  EXPECT_EQ(pace.due(PageTime{now + 1200}), 1) << "a hidden tab's timer, a second late";
  EXPECT_EQ(pace.due(PageTime{now + 1305}), 6) << "the ticks start afresh from there";
}

// Idle for a while with no timer of the game's running, it sleeps a second at a time and
// each wake-up catches the second's ticks up; a timer running, it wakes as often as before,
// and a second without a wake-up is a held-back timer again.
TEST(IdlePace, IdleWithNothingCountingDownItSleepsLongerAndStillKeepsInStep) {
  IdlePace pace;
  double now = until_idle(pace, 0);
  EXPECT_EQ(pace.idle_sleep(), sdl::kIdleSleep) << "counting until told otherwise";
  pace.counting(false);
  // Its first wake-up idle starts the spell; 100 ms wake-ups until it has lasted kStillAfter.
  const double spell = now + 100;
  do {
    EXPECT_EQ(pace.idle_sleep(), sdl::kIdleSleep) << "idle only " << now - spell << " ms";
    now += 100;
    pace.ran(pace.due(PageTime{now}), false);
  } while (now - spell < kStillAfter.count());
  EXPECT_EQ(pace.idle_sleep(), kStillSleep);
  int frames = 0;
  const double start = now;
  for (int i = 0; i < 5; ++i) {
    now += 1000 + (i % 3);
    const int due = pace.due(PageTime{now});
    EXPECT_GE(due, 59);
    EXPECT_LE(due, 61);
    frames += due;
    EXPECT_TRUE(pace.ran(due, false));
  }
  EXPECT_NEAR(frames, (now - start) / kTick, 1.0);
  EXPECT_EQ(pace.due(PageTime{now + 3000}), 1) << "three seconds without a wake-up: held back";
  now += 3000;
  pace.counting(true);
  EXPECT_EQ(pace.idle_sleep(), sdl::kIdleSleep);
  EXPECT_EQ(pace.due(PageTime{now + 1200}), 1) << "counting, a second late is held back";
}

}  // namespace
}  // namespace tambrik::platform::web
