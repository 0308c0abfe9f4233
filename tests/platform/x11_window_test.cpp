// The game's window on a real X server with a real window manager: what a desktop player
// sees it do when minimised, made fullscreen, resized, closed and opened again, and on a
// screen twice as dense.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "platform/automation/json.h"
#include "sdl_fixture.h"
#include "x11_display.h"

// Last: Xlib's macros would spoil the headers above.
#include <SDL_syswm.h>

namespace tambrik::platform::sdl::testing {
namespace {

// One X server serves the whole run, and each test opens a fresh platform window on it with
// open_fitted. A test then acts through SDL, xdotool keys or an xrdb resource, settles so that the
// window manager's answer is pumped into the platform, and reads the result from SDL, xprop, the
// audio device or a file. Window changes arrive asynchronously, so a measurement taken before
// settling may still see the old state. Tests that open a second window reset platform_ first, so
// that the old window is gone before the new one is created.
X11Display* display = nullptr;
// Filled by a failed start and shown by each test as its reason for skipping.
std::string display_error;

class X11Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    display = new X11Display;
    // A server that will not start is no test failure: display goes back to null, which
    // X11WindowTest::SetUp takes as the sign to skip.
    if (!display->start(true, display_error)) {
      delete display;
      display = nullptr;
    }
  }
  void TearDown() override {
    delete display;
    display = nullptr;
  }
};

// Registered during static initialisation, in time for RUN_ALL_TESTS. GoogleTest owns the object
// and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new X11Environment);

class X11WindowTest : public SdlTest {
 protected:
  void SetUp() override {
    if (!display) GTEST_SKIP() << display_error;
    SdlTest::SetUp();
    // Set after the base's SetUp, so that this driver stands whatever the base chose, and before
    // open_fitted, since SDL reads it when video starts.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("GDK_SCALE");
    // The server outlives a test, so an Xft.dpi merged by an earlier one would still scale this
    // window.
    output_of("xrdb -remove 2>/dev/null");
  }

  // The real window, opened as the player gets it: fitted to the desktop, remembered in `place`.
  // `ahead`: made hidden first, while the game would read its content, and shown after.
  SdlPlatform& open_fitted(const fs::path& place = {}, bool ahead = false) {
    Options o = options(0, 0);
    o.window_place = place;
    std::string error;
    if (ahead) {
      platform_ = SdlPlatform::connect_backend(o, error);
      if (platform_) platform_->prepare_window();
      // A failed opening drops the platform, so both ways of opening report failure alike: a null
      // platform_ and a filled error.
      if (platform_ && !platform_->open_window(error)) platform_.reset();
    } else {
      platform_ = SdlPlatform::create_backend(o, error);
    }
    // Thrown rather than asserted, because ASSERT_* works only in functions returning void and
    // this one returns a reference.
    if (!platform_) throw std::runtime_error(error);
    settle();
    return *platform_;
  }

  // Settles until `done` holds (or two seconds pass, on a loaded machine).
  template <typename Done>
  void settle_until(Done done) {
    // `done` is asked before each round, so a condition that already holds costs only the five
    // closing rounds. Running out of time is not reported here; the caller's own checks then fail
    // on the values.
    for (int i = 0; i < 200 && !done(); ++i) settle(1);
    settle(5);
  }

  // Lets the window manager and the server answer, the platform taking every event.
  void settle(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
      platform_->pump(sink_);
      platform_->present(frame_);
      SDL_Delay(10);
    }
  }

  std::string window_id() {
    SDL_SysWMinfo info;
    // SDL compares this version before it fills the struct, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(platform_->window(), &info)) return {};
    return std::to_string(info.info.x11.window);
  }

  SDL_Point size() {
    SDL_Point p{};
    SDL_GetWindowSize(platform_->window(), &p.x, &p.y);
    return p;
  }

  SDL_Point position() {
    SDL_Point p{};
    SDL_GetWindowPosition(platform_->window(), &p.x, &p.y);
    return p;
  }

  // Keys as the server's keyboard types them, to the window that has the focus.
  void type(const char* keys) {
    output_of("xdotool key " + std::string(keys));
    settle();
  }

  // No game stands behind the window: F11 in these tests has to be handled by the platform itself.
  IgnoredInput sink_;
  engine::DrawList frame_;
};

TEST_F(X11WindowTest, MinimisedTheSoundStopsWhereItIsAndGoesOnWhenShown) {
  SdlPlatform& p = open_fitted();
  SdlAudio& audio = p.sdl_audio();
  ASSERT_TRUE(audio.has_device());
  audio.start_music_loop();
  ASSERT_TRUE(audio.music_heard());

  SDL_MinimizeWindow(p.window());
  settle();
  EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device()), SDL_AUDIO_PAUSED) << "the device plays on, minimised";
  EXPECT_FALSE(audio.music_heard());
  // Silence by minimising must stay apart from the player's choice: the music is not heard, yet it
  // does not count as paused.
  EXPECT_FALSE(audio.music_paused()) << "the player's own Music switch was turned";

  SDL_RestoreWindow(p.window());
  settle();
  EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device()), SDL_AUDIO_PLAYING);
  EXPECT_TRUE(audio.music_heard());
}

TEST_F(X11WindowTest, LosingTheFocusAloneKeepsTheSound) {
  SdlPlatform& p = open_fitted();
  SdlAudio& audio = p.sdl_audio();
  audio.start_music_loop();
  // Another window takes the focus.
  SDL_Window* other = SDL_CreateWindow("other", 0, 0, 100, 100, 0);
  SDL_RaiseWindow(other);
  settle();
  SDL_DestroyWindow(other);
  // There is no settle after the other window is destroyed, so the platform has not yet pumped a
  // returning focus that could hide a pause.
  EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device()), SDL_AUDIO_PLAYING);
  EXPECT_TRUE(audio.music_heard());
}

TEST_F(X11WindowTest, TheMusicAskedForWhileMinimisedWaitsForTheWindow) {
  SdlPlatform& p = open_fitted();
  // The minimise event is pumped before sdl_audio() is called, so the paused state must come from
  // what is remembered of the window, not from the event reaching an open device.
  SDL_MinimizeWindow(p.window());
  settle();
  SdlAudio& audio = p.sdl_audio();  // the device opens now, after the window went
  audio.start_music_loop();
  EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device()), SDL_AUDIO_PAUSED);
}

TEST_F(X11WindowTest, FullscreenKeysToggleToTheScreensSizeAndBack) {
  for (const char* keys : {"F11", "alt+Return"}) {
    SCOPED_TRACE(keys);
    SdlPlatform& p = open_fitted();
    const SDL_Point before = size();
    type(keys);
    // Only the width is awaited; the closing rounds of settle_until give the height and the
    // letterbox time to follow.
    settle_until([&] { return size().x == 3840; });
    EXPECT_EQ(size().x, 3840);
    EXPECT_EQ(size().y, 2160);
    const Letterbox& box = p.letterbox();
    EXPECT_EQ(box.output_height, 2160);
    EXPECT_EQ(box.top, 0) << "letterboxed, the screen fills the height";
    type(keys);
    settle_until([&] { return size().x == before.x; });
    EXPECT_EQ(size().x, before.x);
    EXPECT_EQ(size().y, before.y);
    platform_.reset();
  }
}

TEST_F(X11WindowTest, TheWindowManagerKnowsTheSmallestSize) {
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "made hidden ahead" : "opened at once");
    open_fitted({}, ahead);
    const std::string hints = output_of("xprop -id " + window_id() + " WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("minimum size: 288 by 512"), std::string::npos) << hints;
    // The hint alone is only a request to the window manager, so a size below both minimums is
    // asked for to see it enforced.
    output_of("xdotool windowsize " + window_id() + " 150 200");
    settle();
    EXPECT_GE(size().x, 288);
    EXPECT_GE(size().y, 512);
    // Fullscreen and back must not lose it.
    type("F11");
    type("F11");
    EXPECT_NE(output_of("xprop -id " + window_id() + " WM_NORMAL_HINTS").find("minimum size: 288 by 512"),
              std::string::npos);
    platform_.reset();
  }
}

TEST_F(X11WindowTest, TheWindowOpensAgainWhereItWasLeft) {
  const fs::path file = folder_.path() / "config" / "tambrik" / "window.ini";
  open_fitted(file);
  SDL_SetWindowSize(platform_->window(), 500, 700);
  SDL_SetWindowPosition(platform_->window(), 300, 200);
  // The window manager may shift the window by its frame, hence the range for x. What is compared
  // later is the place it really took, not the 300, 200 asked for.
  settle_until([&] { return size().x == 500 && position().x >= 300 && position().x < 320; });
  const SDL_Point left_at = position();
  const SDL_Point left_size = size();
  platform_->finish();
  platform_.reset();
  ASSERT_TRUE(fs::exists(file));

  open_fitted(file);
  settle_until([&] { return position().x == left_at.x && position().y == left_at.y; });
  EXPECT_EQ(size().x, left_size.x);
  EXPECT_EQ(size().y, left_size.y);
  EXPECT_EQ(position().x, left_at.x);
  EXPECT_EQ(position().y, left_at.y);

  // Closed while fullscreen, the file must keep two things: that it was fullscreen, and the
  // windowed size to return to. Had 3840 been stored as the width, the last check would fail.
  type("F11");
  settle_until([&] { return size().x == 3840; });
  platform_->finish();
  platform_.reset();
  open_fitted(file);
  settle_until([&] { return size().x == 3840; });
  EXPECT_EQ(size().x, 3840) << "opened again, but not fullscreen";
  type("F11");
  settle_until([&] { return size().x == left_size.x; });
  EXPECT_EQ(size().x, left_size.x) << "out of fullscreen, not the window it was";
}

TEST_F(X11WindowTest, ATornPlaceGivesTheFirstWindowAndSaysSoOnce) {
  open_fitted();
  const SDL_Point first = size();
  platform_.reset();
  const fs::path file = folder_.path() / "window.ini";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // window opens. "width=6" still reads as a number, and only the absent height shows the cut.
  std::ofstream(file) << "[window]\nx=100\ny=100\nwidth=6";  // a write cut short
  ::testing::internal::CaptureStderr();
  open_fitted(file);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(size().x, first.x);
  EXPECT_EQ(size().y, first.y);
  EXPECT_NE(said.find("window.ini"), std::string::npos) << said;
  // One newline is one message. The capture spans the settling rounds too, so a warning repeated
  // every frame would be counted.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(X11WindowTest, APlaceOffEveryDisplayComesBackOnOne) {
  const fs::path file = folder_.path() / "window.ini";
  // The size fits the 3840 by 2160 screen, so only the position has to give way: x to at most 3840
  // - 600 = 3240 and y to at most 2160 - 900 = 1260.
  std::ofstream(file) << "[window]\nx=9000\ny=7000\nwidth=600\nheight=900\nfullscreen=0\n";
  open_fitted(file);
  const SDL_Point at = position();
  EXPECT_GE(at.x, 0);
  EXPECT_LE(at.x + size().x, 3840);
  EXPECT_GE(at.y, 0);
  EXPECT_LE(at.y + size().y, 2160);
  EXPECT_EQ(size().x, 600);
}

TEST_F(X11WindowTest, TheFirstWindowFollowsTheDesktopsScale) {
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "made hidden ahead" : "opened at once");
    // The second pass would otherwise measure its plain window with the 192 dpi merged by the
    // first.
    output_of("xrdb -remove 2>/dev/null");
    open_fitted({}, ahead);
    const SDL_Point plain = size();
    platform_.reset();
    // 192 is twice the usual 96 dpi, so the scale is 2 and the smallest size doubles from 288 by
    // 512 to 576 by 1024.
    output_of("echo 'Xft.dpi: 192' | xrdb -merge");
    open_fitted({}, ahead);
    EXPECT_NEAR(size().y, 2 * plain.y, 2) << "opened at half its size on a 2x desktop";
    const std::string hints = output_of("xprop -id " + window_id() + " WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("minimum size: 576 by 1024"), std::string::npos) << hints;
    platform_.reset();
  }
}

// What the server's clipboard holds, read by xclip while the platform answers for it.
std::string read_clipboard(const std::function<void()>& answer, const fs::path& into) {
  // X keeps no copy of the clipboard: its owner hands the text over on request. The reader is
  // therefore a separate process, and a platform living in this one must be pumped while it waits.
  const pid_t reader = spawn_quiet({"sh", "-c", "xclip -o -selection clipboard > '" + into.string() + "'"});
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the reader still runs; its exit, or an error, ends the
  // loop.
  for (int i = 0; i < 300 && waitpid(reader, &status, WNOHANG) == 0; ++i) {
    if (answer) answer();
    SDL_Delay(10);
  }
  std::ifstream in(into);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(X11WindowTest, ACopyIsWhatTheDesktopPastes) {
  SdlPlatform& p = open_fitted();
  const std::string story = "Я очнулся возле \"старого шкафа\" и сказал: \"Ну и ну!\"";
  p.copy(story);
  EXPECT_EQ(read_clipboard([&] { settle(1); }, folder_.path() / "pasted"), story);
}

// The real game, shared from its custom quest's result: the story shown is what is pasted.
TEST_F(X11WindowTest, TheSharedStoryIsOnTheClipboardBeforeTheMessage) {
  const fs::path storage = folder_.path() / "storage";
  fs::create_directories(storage);
  std::ofstream(storage / "game") << "[data]\nlung=1\n";
  // Four choices reach the result, `dump` logs the story, and the closing wait keeps the game
  // alive to answer for the clipboard.
  std::ofstream(storage / "script") << "tap custom\ntap button1_custom\ntap button2_custom\n"
                                       "tap button3_custom\ntap button1_custom\ndump\ntap share\nwait 900\n";
  const fs::path log = folder_.path() / "log";
  // `exec` puts the game in the shell's place, so the pid killed below is the game's own.
  const pid_t game =
      spawn_quiet({"sh", "-c",
                   "exec '" + std::string(TAMBRIK_BINARY) + "' --seed 3 --storage '" + storage.string() +
                       "' --script '" + (storage / "script").string() + "' > '" + log.string() + "'"});
  ASSERT_GT(game, 0);
  std::string lines;
  // Sharing opens the link last, so once that event is logged the clipboard and message events are
  // there too.
  for (int i = 0; i < 1000 && lines.find("\"event\":\"link\"") == std::string::npos; ++i) {
    SDL_Delay(10);
    std::ifstream in(log);
    lines.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // No answer callback is needed, since the game answers from its own process; it must still be
  // running, as the selection goes with its owner.
  const std::string pasted = read_clipboard(nullptr, folder_.path() / "pasted");
  kill(game, SIGKILL);  // SDL would take a SIGTERM for a close and wait for the frame
  waitpid(game, nullptr, 0);
  ASSERT_FALSE(pasted.empty()) << lines;
  // The pasted text is escaped as JSON so that its quotes match the form in the log.
  const std::string shown = "\"opa\":" + automation::json_string(pasted);
  EXPECT_NE(lines.find(shown), std::string::npos) << "pasted: " << pasted << "\n" << lines;
  const std::size_t copied = lines.find("\"event\":\"clipboard\"");
  const std::size_t message = lines.find("\"event\":\"message\"");
  // A missing clipboard event fails here too: find then gives npos, the largest value there is.
  EXPECT_LT(copied, message) << "the message asked for a story not on the clipboard yet";
}

}  // namespace
}  // namespace tambrik::platform::sdl::testing
