// The push button's touch model and the runtime's event order, on a tiny screen.
#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "../support/fake_services.h"
#include "../support/logging_button.h"
#include "controls/push_button.h"
#include "engine/runtime.h"

namespace tambrik {
namespace {

using engine::Look;
using engine::Point;

// Each pressed or inactive look carries the same four numbers as its plain one, so a change of
// look during a touch brings no change of geometry into these tests.
constexpr std::array kLooks = {
    Look{"menu_button", 100, 50, 50, 25},           Look{"menu_button_pressed", 100, 50, 50, 25},
    Look{"small_button", 100, 50, 50, 25},          Look{"small_button_pressed", 100, 50, 50, 25},
    Look{"small_button_inactive", 100, 50, 50, 25},
};

using testing::LoggingButton;

// The order of the members matters: fake comes first because rt and log are both initialised from
// it, and since members are destroyed in reverse, it also outlives the runtime.
struct Fixture : ::testing::Test {
  testing::FakeServices fake;
  engine::Runtime rt{fake.services(), kLooks};
  std::vector<std::string>& log = fake.log;

  // Returns a recipe, not a button, so the object is made only when the recipe is called. Name,
  // place and options are captured by value, but log is reached through this, so a recipe must not
  // outlive the fixture. With accept false the button refuses presses; a non-empty go_to names the
  // screen its action asks for.
  engine::ObjectFactory button(std::string name, Point at, bool accept = true, std::string go_to = {}) {
    return [this, name, at, accept, go_to]() -> std::unique_ptr<engine::Object> {
      auto b = std::make_unique<LoggingButton>(name, log, accept, go_to);
      b->pos = at;
      return b;
    };
  }
  // "under" sits exactly where "leaves" does, so a second tap at the same point meets a button on
  // the new screen. The log is cleared last so that tests can compare it whole. Tests press
  // straight after this without running a frame, so they rely on the starting screen not being
  // guarded.
  void SetUp() override {
    rt.add_screen({"first",
                   {button("a", {100, 100}), button("b", {300, 100}), button("refuses", {100, 300}, false),
                    button("leaves", {300, 300}, true, "second")}});
    rt.add_screen({"second", {button("c", {100, 100}), button("under", {300, 300}, true, "first")}});
    rt.start("first");
    log.clear();
  }
  // The name must be on the current screen, because find gives null for others and the result is
  // dereferenced unchecked. A button of another type makes the cast throw std::bad_cast.
  const controls::PushButton& get(const char* name) {
    return dynamic_cast<const controls::PushButton&>(*rt.find(name));
  }
  std::string look_of(const char* name) { return std::string(rt.find(name)->look->name); }
};

TEST_F(Fixture, PressAndReleaseOnTheSameButtonClicksThenActsThenRestores) {
  rt.press({100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"click"}));
  EXPECT_EQ(get("a").pressed, 1);
  EXPECT_EQ(look_of("a"), "menu_button_pressed");
  // Ten units away from the press on both axes, yet still on the same button: the release need not
  // hit the same point.
  rt.release({110, 110});
  EXPECT_EQ(log, (std::vector<std::string>{"click", "act a"}));
  EXPECT_EQ(get("a").pressed, 0);
  EXPECT_EQ(look_of("a"), "menu_button");
}

TEST_F(Fixture, ARefusedPressLeavesNoTrace) {
  rt.press({100, 300});
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(get("refuses").pressed, 0);
  EXPECT_EQ(look_of("refuses"), "menu_button");
  rt.release({100, 300});
  EXPECT_TRUE(log.empty());
}

TEST_F(Fixture, SlidingOffCancels) {
  struct Case {
    const char* name;
    Point release;
  };
  // Both cases run on one runtime, so the second press also shows that the first cancelled touch
  // left nothing behind. The click stays in the log because it is made at the press; only the
  // action is lost.
  for (const Case& c : {Case{"nowhere", {600, 900}}, Case{"onto another button", {300, 100}}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    rt.press({100, 100});
    rt.release(c.release);
    EXPECT_EQ(log, (std::vector<std::string>{"click"}));
    EXPECT_EQ(get("a").pressed, 0);
    EXPECT_EQ(look_of("a"), "menu_button");
    EXPECT_EQ(get("b").pressed, 0);
  }
}

TEST_F(Fixture, AReleaseOverAButtonAnotherTouchPressedDoesNothing) {
  rt.press({100, 100});
  rt.release({600, 900});  // every release anywhere clears every flag
  log.clear();
  rt.release({100, 100});
  EXPECT_TRUE(log.empty());
}

TEST_F(Fixture, ATouchStartingOutsideEndsOnAButtonWithoutEffect) {
  rt.press({600, 900});
  rt.release({100, 100});
  EXPECT_TRUE(log.empty());
}

TEST_F(Fixture, ASwitchAskedForInTheReleaseWaitsForReleaseAnywhere) {
  rt.press({300, 300});
  EXPECT_EQ(look_of("leaves"), "menu_button_pressed");
  rt.release({300, 300});
  EXPECT_EQ(rt.screen(), "second");
  // The old screen's button got its release anywhere (pressed back to 0) before it went.
  EXPECT_EQ(log, (std::vector<std::string>{"click", "act leaves", "gone with pressed 0", "screen second"}));
  // The log order above is the rule: act, clear the flag, destroy the old screen, then announce
  // the new one. Switching in the middle of the release would destroy the button while it was
  // still being handled.
  EXPECT_EQ(rt.find("leaves"), nullptr);
}

// Without a clock (a script, a test) the guard counts frames of 1/60 s: 250 ms is 15 of them.
constexpr int kGuardFrames = 15;

// A double tap: the second press lands on what the new screen put under the finger.
TEST_F(Fixture, APressSoonAfterASwitchIsIgnoredWithItsRelease) {
  struct Case {
    int frames_after_switch;
    bool acts;
  };
  // The boundary is exact: after 14 frames a press is still ignored, after 15 it acts.
  for (const Case c : {Case{0, false}, Case{1, false}, Case{kGuardFrames - 1, false},
                       Case{kGuardFrames, true}, Case{kGuardFrames + 40, true}}) {
    SCOPED_TRACE(c.frames_after_switch);
    // The cases share one runtime and may end on either screen, so each begins by returning to
    // "first".
    rt.go_to("first");
    rt.back_key();  // applies the switch outside any touch
    // Lets the guard raised by this return run out; otherwise the tap on "leaves" below would
    // itself be ignored.
    for (int i = 0; i < kGuardFrames; ++i) rt.finish_frame();
    rt.press({300, 300});
    rt.release({300, 300});
    ASSERT_EQ(rt.screen(), "second");
    log.clear();
    EXPECT_TRUE(rt.guarding());
    for (int i = 0; i < c.frames_after_switch; ++i) rt.finish_frame();
    rt.press({300, 300});
    EXPECT_EQ(get("under").pressed, c.acts ? 1 : 0);
    rt.release({300, 300});
    if (c.acts) {
      EXPECT_EQ(log, (std::vector<std::string>{"click", "act under", "screen first"}));
      EXPECT_EQ(rt.screen(), "first");
    } else {
      EXPECT_TRUE(log.empty()) << log.front();
      EXPECT_EQ(rt.screen(), "second");
    }
  }
}

// With a clock the guard is time from the new screen's first presented frame, however few
// frames a busy phone managed meanwhile and however late a press was taken.
TEST_F(Fixture, WithAClockTheGuardIsTimeFromTheFirstPresentedFrame) {
  using std::chrono::milliseconds;
  // All times count from the switch. The guard compares pressed with presented; drawn, taken and
  // frames_between vary only to show that they do not decide.
  struct Case {
    const char* what;
    engine::Moment drawn;      // the new screen's first frame drawn, after the switch at 0
    engine::Moment presented;  // and on screen
    engine::Moment pressed;    // when the press arrived
    engine::Moment taken;      // when the game took it
    int frames_between;        // frames drawn after the first before it was taken
    bool acts;
  };
  // With presented at 40, a press at 289 is 249 ms later and ignored despite 15 frames, while one
  // at 290 is 250 ms later and acts with no frame between. A press at 140 is ignored even though
  // it is taken at 700.
  const Case cases[] = {
      {"arrived before the switch, taken after it", milliseconds(400), milliseconds(900), milliseconds(-50),
       milliseconds(1300), 0, false},
      {"arrived while the slow first frame was presented", milliseconds(10), milliseconds(900),
       milliseconds(500), milliseconds(1300), 0, false},
      {"just after it showed", milliseconds(10), milliseconds(40), milliseconds(41), milliseconds(42), 0,
       false},
      {"249 ms after, though many frames ran", milliseconds(10), milliseconds(40), milliseconds(289),
       milliseconds(290), 15, false},
      {"100 ms after, taken a long frame later", milliseconds(10), milliseconds(40), milliseconds(140),
       milliseconds(700), 1, false},
      {"250 ms after, with no frame since", milliseconds(10), milliseconds(40), milliseconds(290),
       milliseconds(290), 0, true},
      {"300 ms after a slow present", milliseconds(600), milliseconds(1500), milliseconds(1800),
       milliseconds(1800), 1, true},
      {"300 ms after, at 30 frames a second", milliseconds(10), milliseconds(40), milliseconds(340),
       milliseconds(345), 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Runtime clocked{fake.services(), kLooks};
    engine::Moment now{};
    // The clock reads now by reference, so each assignment to now below moves the runtime's time.
    clocked.set_clock([&now] { return now; });
    clocked.add_screen({"first", {button("leaves", {300, 300}, true, "second")}});
    clocked.add_screen({"second", {button("under", {300, 300}, true, "first")}});
    clocked.start("first");
    clocked.finish_frame();
    clocked.presented();
    // The press comes before the switch and the release at 0 causes it, which makes 0 the origin
    // of the times in the table.
    now = milliseconds(-100);
    clocked.press({300, 300});
    now = engine::Moment{};
    clocked.release({300, 300});
    ASSERT_EQ(clocked.screen(), "second");
    now = c.drawn;
    clocked.finish_frame();
    now = c.presented;
    clocked.presented();
    // now stays at c.presented here, so these frames raise the frame count without any time
    // passing.
    for (int i = 0; i < c.frames_between; ++i) {
      clocked.finish_frame();
      clocked.presented();
    }
    log.clear();
    now = c.taken;
    // The arrival time is handed over separately from the clock, which already stands at the later
    // moment of taking.
    clocked.press({300, 300}, c.pressed);
    clocked.release({300, 300});
    EXPECT_EQ(clocked.screen(), c.acts ? "first" : "second");
    const std::vector<std::string> acted = {"click", "act under", "screen first"};
    EXPECT_EQ(log, c.acts ? acted : std::vector<std::string>{});
  }
}

TEST_F(Fixture, TheGuardIgnoresOnlyTheTouchThatBeganInIt) {
  rt.press({300, 300});
  rt.release({300, 300});
  ASSERT_EQ(rt.screen(), "second");
  rt.press({100, 100});  // inside the guard
  for (int i = 0; i < kGuardFrames; ++i) rt.finish_frame();
  rt.release({100, 100});  // its release is ignored too, though the guard is over
  rt.press({100, 100});
  rt.release({100, 100});
  // The log was not cleared after the first tap, so it holds both taps that worked. A single
  // "click" and "act c" shows that the touch begun inside the guard added nothing, neither at its
  // press nor at its late release.
  EXPECT_EQ(log, (std::vector<std::string>{"click", "act leaves", "gone with pressed 0", "screen second",
                                           "click", "act c"}));
}

}  // namespace
}  // namespace tambrik
