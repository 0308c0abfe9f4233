// Window events to the game's input: the one touch in logical coordinates (letterbox
// aware), the back key, the answer keys, the focus keys, the window's close; and the modal message
// box, which keeps the events to itself until it is dismissed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdl_fixture.h"

namespace tambrik::platform::sdl::testing {
namespace {

class Log final : public InputSink {
 public:
  void press(engine::Point at, engine::Moment when) override {
    add("press " + xy(at));
    stamps.push_back(when);
  }
  void release(engine::Point at) override { add("release " + xy(at)); }
  void back_key() override { add("back"); }
  void answer_key(int k) override { add("answer " + std::to_string(k)); }
  void focus_key(engine::Key key, bool down) override {
    add("focus " + std::to_string(static_cast<int>(key)) + (down ? " down" : " up"));
  }
  void quit() override { add("quit"); }
  std::vector<std::string> lines;
  std::vector<engine::Moment> stamps;  // of the presses

 private:
  static std::string xy(engine::Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
  void add(std::string line) { lines.push_back(std::move(line)); }
};

// Events as a test writes them: window pixels, fingers in 0..1 of the window.
struct Ev {
  // touch_mouse_down is the mouse event SDL makes up from a touch, and key_repeat is a key-down
  // that comes from holding the key.
  enum Kind {
    mouse_down,
    mouse_up,
    right_down,
    right_up,
    touch_mouse_down,
    finger_down,
    finger_up,
    key,
    key_repeat,
    key_up,
    quit
  };
  Kind kind;
  // Which unit applies depends on kind: 250 is a mouse position in pixels, while 0.5 is a finger
  // halfway across the window. Key and quit events ignore both.
  float x = 0;
  float y = 0;
  SDL_FingerID finger = 0;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  Uint16 mod = KMOD_NONE;
};

// These helpers fill Ev by position, so reordering its fields would silently change what they
// build.
Ev mouse(Ev::Kind kind, float x, float y) { return {kind, x, y}; }
Ev finger(Ev::Kind kind, SDL_FingerID id, float x, float y) { return {kind, x, y, id}; }
Ev key(SDL_Scancode code) { return {Ev::key, 0, 0, 0, code}; }
Ev key_up(SDL_Scancode code) { return {Ev::key_up, 0, 0, 0, code}; }
Ev shifted(SDL_Scancode code) { return {Ev::key, 0, 0, 0, code, KMOD_LSHIFT}; }
// How the focus keys appear in the log.
std::string focus(engine::Key key, const char* way) {
  return "focus " + std::to_string(static_cast<int>(key)) + " " + way;
}

// Queues one event as if SDL had reported it for this window. The ASSERT at the end returns only
// from push, so after a failed push the calling test still runs on.
void push(SDL_Window* window, const Ev& e) {
  SDL_Event event{};
  const Uint32 id = SDL_GetWindowID(window);
  switch (e.kind) {
    case Ev::mouse_down:
    case Ev::mouse_up:
    case Ev::right_down:
    case Ev::right_up:
    case Ev::touch_mouse_down:
      event.type =
          (e.kind == Ev::mouse_up || e.kind == Ev::right_up) ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
      event.button.windowID = id;
      // SDL_TOUCH_MOUSEID is how SDL marks a mouse event made up from a touch; 0 stands for an
      // ordinary mouse here. Without the mark, the echo case would look like a real click.
      event.button.which = e.kind == Ev::touch_mouse_down ? SDL_TOUCH_MOUSEID : 0;
      event.button.button =
          (e.kind == Ev::right_down || e.kind == Ev::right_up) ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
      // Mouse positions are whole pixels in SDL 2, so a fraction is cut off here. Finger positions
      // below stay fractions of the window.
      event.button.x = static_cast<Sint32>(e.x);
      event.button.y = static_cast<Sint32>(e.y);
      break;
    case Ev::finger_down:
    case Ev::finger_up:
      event.type = e.kind == Ev::finger_down ? SDL_FINGERDOWN : SDL_FINGERUP;
      event.tfinger.touchId = 1;
      event.tfinger.fingerId = e.finger;
      event.tfinger.x = e.x;
      event.tfinger.y = e.y;
      event.tfinger.windowID = id;
      break;
    case Ev::key:
    case Ev::key_repeat:
    case Ev::key_up:
      event.type = e.kind == Ev::key_up ? SDL_KEYUP : SDL_KEYDOWN;
      event.key.windowID = id;
      event.key.repeat = e.kind == Ev::key_repeat ? 1 : 0;
      event.key.keysym.scancode = e.scancode;
      event.key.keysym.mod = e.mod;
      break;
    case Ev::quit:
      event.type = SDL_QUIT;
      break;
  }
  // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
  // number on error, so a filtered event fails here too.
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Pushes `e` `ms` from now, from SDL's timer thread: a key for a modal card, which takes only
// keys that went down after it showed (one from before is the game's).
void push_later(SDL_Window* window, const Ev& e, Uint32 ms) {
  struct Later {
    SDL_Window* window;
    Ev e;
  };
  const SDL_TimerID id = SDL_AddTimer(
      ms,
      [](Uint32, void* data) -> Uint32 {
        const std::unique_ptr<Later> later(static_cast<Later*>(data));
        push(later->window, later->e);
        return 0;
      },
      new Later{window, e});
  ASSERT_NE(id, 0) << SDL_GetError();
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "[" + l + "] ";
  return out;
}

struct InputCase {
  const char* what;
  std::vector<Ev> events;
  // The whole log must equal this, so an empty list means the events must reach the game as
  // nothing at all.
  std::vector<std::string> want;
};

// The window is 500 x 640: scale 0.5 with bars 70 pixels wide on either side.
const std::vector<InputCase> kInputCases = {
    {"a click, in logical coordinates",
     {mouse(Ev::mouse_down, 170, 150), mouse(Ev::mouse_up, 180, 160)},
     {"press 200 300", "release 220 320"}},
    {"a release in the bar still ends the touch, off the screen",
     {mouse(Ev::mouse_down, 170, 150), mouse(Ev::mouse_up, 10, 150)},
     {"press 200 300", "release -120 300"}},
    {"the right button is no touch", {mouse(Ev::right_down, 170, 150), mouse(Ev::right_up, 170, 150)}, {}},
    {"a touch's mouse echo is not a second touch",
     {finger(Ev::finger_down, 7, 0.5f, 0.5f), mouse(Ev::touch_mouse_down, 250, 320),
      finger(Ev::finger_up, 7, 0.5f, 0.5f)},
     {"press 360 640", "release 360 640"}},
    {"a second finger is ignored while the first is down",
     {finger(Ev::finger_down, 1, 0.34f, 0.25f), finger(Ev::finger_down, 2, 0.9f, 0.9f),
      finger(Ev::finger_up, 2, 0.9f, 0.9f), finger(Ev::finger_up, 1, 0.34f, 0.25f)},
     {"press 200 320", "release 200 320"}},
    {"the mouse is ignored while a finger is down",
     {finger(Ev::finger_down, 1, 0.5f, 0.5f), mouse(Ev::mouse_down, 100, 100), mouse(Ev::mouse_up, 100, 100),
      finger(Ev::finger_up, 1, 0.5f, 0.5f)},
     {"press 360 640", "release 360 640"}},
    {"Escape and the Android back key",
     {key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_AC_BACK)},
     {"back", "back"}},
    {"1, 2, 3 on either row",
     {key(SDL_SCANCODE_1), key(SDL_SCANCODE_2), key(SDL_SCANCODE_3), key(SDL_SCANCODE_KP_2),
      key(SDL_SCANCODE_4)},
     {"answer 1", "answer 2", "answer 3", "answer 2"}},
    {"a held key repeats nothing", {{Ev::key_repeat, 0, 0, 0, SDL_SCANCODE_ESCAPE}}, {}},
    {"a held move key goes on moving the focus; a held Return does not press again",
     {{Ev::key_repeat, 0, 0, 0, SDL_SCANCODE_TAB},
      {Ev::key_repeat, 0, 0, 0, SDL_SCANCODE_DOWN},
      {Ev::key_repeat, 0, 0, 0, SDL_SCANCODE_RETURN},
      {Ev::key_repeat, 0, 0, 0, SDL_SCANCODE_V}},
     {focus(engine::Key::next, "down"), focus(engine::Key::down, "down")}},
    {"Tab and Shift+Tab, the arrows",
     {key(SDL_SCANCODE_TAB), shifted(SDL_SCANCODE_TAB), key(SDL_SCANCODE_UP), key(SDL_SCANCODE_DOWN),
      key(SDL_SCANCODE_LEFT), key(SDL_SCANCODE_RIGHT)},
     {focus(engine::Key::next, "down"), focus(engine::Key::previous, "down"), focus(engine::Key::up, "down"),
      focus(engine::Key::down, "down"), focus(engine::Key::left, "down"), focus(engine::Key::right, "down")}},
    {"Enter and space go down and come up: a press, then its release",
     {key(SDL_SCANCODE_RETURN), key_up(SDL_SCANCODE_RETURN), key(SDL_SCANCODE_KP_ENTER),
      key(SDL_SCANCODE_SPACE), key_up(SDL_SCANCODE_SPACE)},
     {focus(engine::Key::enter, "down"), focus(engine::Key::enter, "up"), focus(engine::Key::enter, "down"),
      focus(engine::Key::space, "down"), focus(engine::Key::space, "up")}},
    {"V switches speech, R says the page again, F the focused button; a held key repeats no press",
     {key(SDL_SCANCODE_V),
      key(SDL_SCANCODE_R),
      key(SDL_SCANCODE_F),
      {Ev::key_repeat, 0, 0, 0, SDL_SCANCODE_RETURN}},
     {focus(engine::Key::speech, "down"), focus(engine::Key::reread, "down"),
      focus(engine::Key::say_focus, "down")}},
    {"closing the window", {{Ev::quit}}, {"quit"}},
};

class SdlInputTest : public SdlTest {};

TEST_F(SdlInputTest, EventsBecomeTheGamesInput) {
  // The scale is the smaller of 500/720 and 640/1280, which is 0.5; the screen is then 360 pixels
  // wide and leaves (500 - 360) / 2 = 70 on each side. A click at 170,150 becomes (170 - 70) / 0.5
  // = 200 and 150 / 0.5 = 300. One platform serves all cases, so a case that starts a touch must
  // also end it, or the next case's press would be ignored.
  SdlPlatform& platform = open(500, 640);
  for (const InputCase& c : kInputCases) {
    SCOPED_TRACE(c.what);
    Log log;
    platform.pump(log);  // whatever the window said on opening
    log.lines.clear();
    // The whole sequence is queued before a single pump, which must deliver all of it in order.
    for (const Ev& e : c.events) push(platform.window(), e);
    platform.pump(log);
    EXPECT_EQ(log.lines, c.want) << "got " << joined(log.lines);
  }
}

// Events that arrive while the game waits for its frame tick are kept, in order.
TEST_F(SdlInputTest, EventsDuringTheFrameWaitReachTheNextPump) {
  SdlPlatform& platform = open(500, 640);
  Log log;
  platform.pump(log);
  log.lines.clear();
  push(platform.window(), mouse(Ev::mouse_down, 170, 150));
  // The press is queued before this wait and the release after it, so the two halves of the touch
  // must survive separate waits and still come out of one pump as a pair.
  platform.wait_next_frame();
  push(platform.window(), mouse(Ev::mouse_up, 170, 150));
  platform.wait_next_frame();
  platform.pump(log);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"press 200 300", "release 200 300"})) << joined(log.lines);
}

// A touch that waited in the queue through a long frame keeps the moment it came, so that
// the guard after a screen switch knows which screen it was meant for.
TEST_F(SdlInputTest, APressKeepsTheMomentItArrivedNotTheOneItWasTaken) {
  SdlPlatform& platform = open(500, 640);
  Log log;
  platform.pump(log);
  const engine::Moment before = engine::steady_now();
  push(platform.window(), finger(Ev::finger_down, 1, 0.5f, 0.5f));
  const engine::Moment pushed = engine::steady_now();
  SDL_Delay(150);  // the frame the game was busy with
  platform.pump(log);
  ASSERT_EQ(log.stamps.size(), 1u);
  // SDL's stamps are whole milliseconds.
  EXPECT_GE(log.stamps[0], before - std::chrono::milliseconds(2));
  EXPECT_LE(log.stamps[0], pushed + std::chrono::milliseconds(2));
}

// --- the message box ---

// Logical point to window pixel for the 500 x 640 window.
float wx(int x) { return 70.0f + static_cast<float>(x) / 2.0f; }
// There is no offset as in wx, since 1280 * 0.5 fills the window's height. The logical centre
// 360,640 is thus pixel 250,320, the same spot as a finger at 0.5,0.5.
float wy(int y) { return static_cast<float>(y) / 2.0f; }

struct MessageCase {
  const char* what;
  std::vector<Ev> events;  // pushed before the message opens; Enter follows them as a sentinel
  // True when the events alone close the card, which leaves the Enter for the game; false when the
  // Enter is what closes it.
  bool dismissed_before_enter;
};

// Shared by the waiting and the non-waiting message tests. A tap counts only if it goes down and
// comes up on the card, hence one sliding case in each direction.
const std::vector<MessageCase> kMessageCases = {
    {"a tap on the card",
     {mouse(Ev::mouse_down, wx(360), wy(640)), mouse(Ev::mouse_up, wx(360), wy(640))},
     true},
    {"a finger's tap on the card",
     {finger(Ev::finger_down, 3, 0.5f, 0.5f), finger(Ev::finger_up, 3, 0.5f, 0.5f)},
     true},
    {"Escape", {key(SDL_SCANCODE_ESCAPE)}, true},
    {"the back key", {key(SDL_SCANCODE_AC_BACK)}, true},
    {"a tap beside the card",
     {mouse(Ev::mouse_down, wx(20), wy(20)), mouse(Ev::mouse_up, wx(20), wy(20))},
     false},
    {"a touch that slides onto the card",
     {mouse(Ev::mouse_down, wx(20), wy(640)), mouse(Ev::mouse_up, wx(360), wy(640))},
     false},
    {"a touch that slides off the card",
     {mouse(Ev::mouse_down, wx(360), wy(640)), mouse(Ev::mouse_up, wx(20), wy(20))},
     false},
    {"an answer key", {key(SDL_SCANCODE_1)}, false},
};

TEST_F(SdlInputTest, MessageIsDismissedOnlyByItsCardOrKeys) {
  SdlPlatform& platform = open(500, 640);
  for (const MessageCase& c : kMessageCases) {
    SCOPED_TRACE(c.what);
    Log log;
    platform.pump(log);
    log.lines.clear();
    for (const Ev& e : c.events) push(platform.window(), e);
    // A Return behind them: the game's where they dismissed the card; else one a moment after
    // the card showed dismisses it (the card takes no key from before it).
    if (c.dismissed_before_enter) {
      push(platform.window(), key(SDL_SCANCODE_RETURN));
    } else {
      push_later(platform.window(), key(SDL_SCANCODE_RETURN), 20);
    }
    platform.messages().show("Ending 4: you found the door.");
    SDL_PumpEvents();
    const bool enter_left = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0;
    EXPECT_EQ(enter_left, c.dismissed_before_enter);
    platform.pump(log);
    // A Return the message did not take is the game's: a press on the focused button.
    const std::vector<std::string> left = c.dismissed_before_enter
                                              ? std::vector<std::string>{focus(engine::Key::enter, "down")}
                                              : std::vector<std::string>{};
    EXPECT_EQ(log.lines, left) << "the game heard what the message took: " << joined(log.lines);
  }
}

// Where a frame cannot wait (a browser page), show returns at once and the next pumps
// hand the events to the card until it is dismissed, by the same taps and keys.
TEST_F(SdlInputTest, MessageThatDoesNotWaitTakesTheEventsOfLaterPumps) {
  Options o = options(500, 640);
  // open() has no way to pass this option, so the platform is created by hand.
  o.modal_messages = false;
  std::string error;
  platform_ = SdlPlatform::create_backend(o, error);
  ASSERT_TRUE(platform_) << error;
  SdlPlatform& platform = *platform_;
  for (const MessageCase& c : kMessageCases) {
    SCOPED_TRACE(c.what);
    Log log;
    platform.pump(log);
    log.lines.clear();
    platform.messages().show("Ending 4: you found the door.");
    ASSERT_TRUE(platform.showing_message());
    // Pushed after show, unlike in the waiting test, because here it is the later pump that routes
    // events to the card.
    for (const Ev& e : c.events) push(platform.window(), e);
    platform.pump(log);
    EXPECT_EQ(platform.showing_message(), !c.dismissed_before_enter);
    // Enter is pushed only while the card is still up, so it never goes to the game and the log
    // must stay empty in every case.
    if (platform.showing_message()) {  // Enter dismisses what those left up
      push(platform.window(), key(SDL_SCANCODE_RETURN));
      platform.pump(log);
    }
    EXPECT_FALSE(platform.showing_message());
    EXPECT_TRUE(log.lines.empty()) << "the game heard what the message took: " << joined(log.lines);
  }
}

// A card that comes by itself (the rate prompt) while Return is pressing a button: neither
// that key nor any in the card's first moments touch the card; the key's coming up waits
// for the card to go, then lets go of the game's button as it would have.
TEST_F(SdlInputTest, AKeyFromBeforeTheCardOrItsFirstMomentsNeverReachesIt) {
  Options o = options(500, 640);
  o.modal_messages = false;
  o.message_key_guard_ms = 250;
  std::string error;
  platform_ = SdlPlatform::create_backend(o, error);
  ASSERT_TRUE(platform_) << error;
  SdlPlatform& platform = *platform_;
  Log log;
  platform.pump(log);
  log.lines.clear();
  push(platform.window(), key(SDL_SCANCODE_RETURN));
  platform.pump(log);
  ASSERT_EQ(log.lines, std::vector<std::string>{focus(engine::Key::enter, "down")});
  log.lines.clear();
  push(platform.window(), key(SDL_SCANCODE_RETURN));  // went down before the card, not pumped yet
  platform.messages().show("Rate the game?");
  push(platform.window(), key_up(SDL_SCANCODE_RETURN));
  push(platform.window(), key(SDL_SCANCODE_ESCAPE));
  platform.pump(log);
  EXPECT_TRUE(platform.showing_message()) << "a key from before the card or its first moments dismissed it";
  EXPECT_TRUE(log.lines.empty()) << joined(log.lines);
  SDL_Delay(300);
  push(platform.window(), key(SDL_SCANCODE_RETURN));
  platform.pump(log);
  EXPECT_FALSE(platform.showing_message());
  EXPECT_EQ(log.lines, std::vector<std::string>{focus(engine::Key::enter, "up")}) << joined(log.lines);
}

TEST_F(SdlInputTest, MessageIsDrawnOverTheDimmedFrame) {
  SdlPlatform& platform = open(500, 640);
  engine::DrawList frame;
  frame.set_background("paper");
  platform.present(frame);
  const long rendered = platform.rendered_frames();
  push_later(platform.window(), key(SDL_SCANCODE_RETURN), 20);  // the card is modal
  platform.messages().show("Hello");

  Picture window(SDL_GetRenderer(platform.window()));
  const SDL_Color outside = window.at(static_cast<int>(wx(20)), static_cast<int>(wy(20)));
  EXPECT_LT(outside.b, 160) << "the frame around the card is not dimmed: " << describe(outside);
  EXPECT_GT(outside.b, 40) << "the frame around the card is gone: " << describe(outside);
  const SDL_Color bar = window.at(10, 320);  // the paper carried into the bar, dimmed alike
  EXPECT_TRUE(near(bar, outside, 4)) << "the bar is not dimmed with the screen: " << describe(bar);
  const SDL_Color card = window.at(static_cast<int>(wx(80)), static_cast<int>(wy(640)));
  EXPECT_GT(card.r, 230) << "no card in the middle: " << describe(card);

  platform.present(frame);
  EXPECT_EQ(platform.rendered_frames(), rendered + 1) << "the dimmed frame was left on screen";
}

TEST_F(SdlInputTest, ClosingTheWindowDuringAMessageDismissesItAndQuits) {
  SdlPlatform& platform = open(500, 640);
  Log log;
  platform.pump(log);
  log.lines.clear();
  // No Enter follows, so the quit alone has to end show. It must also be kept for the next pump,
  // or the game would never hear of the closing.
  push(platform.window(), {Ev::quit});
  platform.messages().show("Rate the game?");
  platform.pump(log);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"quit"})) << joined(log.lines);
}

// A touch held when the message opened and let go on it must not leave a button pressed.
TEST_F(SdlInputTest, TouchHeldIntoAMessageEndsOverNothing) {
  SdlPlatform& platform = open(500, 640);
  Log log;
  push(platform.window(), mouse(Ev::mouse_down, wx(360), wy(950)));
  platform.pump(log);
  ASSERT_EQ(log.lines, (std::vector<std::string>{"press 360 950"}));
  log.lines.clear();
  push(platform.window(), mouse(Ev::mouse_up, wx(360), wy(950)));
  push_later(platform.window(), key(SDL_SCANCODE_RETURN), 20);
  platform.messages().show("Rate the game?");
  platform.pump(log);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"release -1 -1"})) << joined(log.lines);
}

// The message a handler opens mid-pump: the events after it still reach the game.
TEST_F(SdlInputTest, MessageOpenedByAHandlerLetsLaterEventsThrough) {
  SdlPlatform& platform = open(500, 640);
  struct Opener final : InputSink {
    SdlPlatform* platform;
    std::vector<std::string> lines;
    void press(engine::Point, engine::Moment) override { lines.push_back("press"); }
    void release(engine::Point) override {
      lines.push_back("release");
      push(platform->window(), key(SDL_SCANCODE_RETURN));
      platform->messages().show("Caption");
    }
    void back_key() override { lines.push_back("back"); }
    void answer_key(int) override {}
    void quit() override {}
  } opener;
  opener.platform = &platform;
  platform.pump(opener);
  opener.lines.clear();
  push(platform.window(), mouse(Ev::mouse_down, wx(360), wy(640)));
  push(platform.window(), mouse(Ev::mouse_up, wx(360), wy(640)));
  platform.pump(opener);
  push(platform.window(), key(SDL_SCANCODE_ESCAPE));
  platform.pump(opener);
  EXPECT_EQ(opener.lines, (std::vector<std::string>{"press", "release", "back"})) << joined(opener.lines);
}

}  // namespace
}  // namespace tambrik::platform::sdl::testing
