// The game's real screens in the real SDL window (dummy video driver, software renderer, the
// game's own art and fonts): shrunk to one pixel and back, minimised and restored, touched
// all the while. No crash, no floating-point division by zero (trapped), and once the window
// is back the frame is pixel for pixel what it was: text and art are as sharp as before.
#include <fenv.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <set>
#include <string>

#include "../screens/harness.h"
#include "platform/sdl/sdl_backend.h"
#include "screens/fonts.h"
#include "screens/looks.h"

namespace tambrik::reliability {
namespace {

namespace sdl = platform::sdl;

constexpr int kWidth = 360;
constexpr int kHeight = 640;

// Touches from the window go to the game, as the real binary wires them.
class ToGame final : public sdl::InputSink {
 public:
  explicit ToGame(engine::Runtime& rt) : rt_(rt) {}
  // The harness's runtime counts in frames, not on the window's clock.
  void press(engine::Point at, engine::Moment) override { rt_.press(at); }
  void release(engine::Point at) override { rt_.release(at); }
  void back_key() override {}
  void answer_key(int) override {}
  void quit() override {}

 private:
  engine::Runtime& rt_;
};

// The window's pixels as they are now.
std::vector<std::uint32_t> pixels(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
  return out;
}

void push_window_event(SDL_Window* window, Uint8 what, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = SDL_GetWindowID(window);
  e.window.data1 = data1;
  e.window.data2 = data2;
  SDL_PushEvent(&e);
}

void push_click(SDL_Window* window, int x, int y) {
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

// Floating-point faults become SIGFPE while one lives, so that a division by zero anywhere in
// the backend stops the test where it happens.
class TrapFloatFaults {
 public:
  TrapFloatFaults() { feenableexcept(kTrapped); }
  ~TrapFloatFaults() {
    fedisableexcept(kTrapped);
    feclearexcept(FE_ALL_EXCEPT);
  }

 private:
  static constexpr int kTrapped = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;
};

struct ScreenCase {
  // Named by its name, not its bytes, in test listings and failures.
  friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::function<void(testing::Harness&)> go;
};

class WindowResize : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl::Options options;
    options.assets = TAMBRIK_ASSETS_DIR;
    options.looks = screens::looks();
    options.fonts = screens::kFonts;
    options.audio = false;
    options.window_width = kWidth;
    options.window_height = kHeight;
    std::string error;
    platform_ = sdl::SdlPlatform::create_backend(options, error);
    ASSERT_TRUE(platform_) << error;
  }
  void TearDown() override { platform_.reset(); }

  // Pumps the window's events into the game and presents `frames` of its frames.
  void run(testing::Harness& game, int frames) {
    ToGame input(game.rt);
    for (int i = 0; i < frames; ++i) {
      platform_->pump(input);
      platform_->present(game.rt.finish_frame());
    }
  }

  std::unique_ptr<sdl::SdlPlatform> platform_;
};

TEST_P(WindowResize, OnePixelAndMinimisedThenBackAsSharpAsBefore) {
  testing::Harness game;
  GetParam().go(game);
  SDL_Window* window = platform_->window();
  run(game, 3);
  const engine::DrawList shown = game.rt.last_draw();
  const std::vector<std::uint32_t> before = pixels(window);
  ASSERT_GT(std::set<std::uint32_t>(before.begin(), before.end()).size(), 16u) << "the window shows nothing";

  {
    TrapFloatFaults trap;
    SDL_SetWindowMinimumSize(window, 1, 1);  // a window manager may not hold the game's minimum
    SDL_SetWindowSize(window, 1, 1);
    push_window_event(window, SDL_WINDOWEVENT_SIZE_CHANGED, 1, 1);
    for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {-3, 7}, {5000, 5000}}) push_click(window, x, y);
    run(game, 5);
    EXPECT_FALSE(platform_->letterbox().visible());

    // Odd sizes on the way back: art and text are drawn afresh at each new scale.
    for (auto [w, h] : {std::pair{7, 3}, {1000, 90}, {45, 1600}, {kWidth, kHeight}}) {
      SDL_SetWindowSize(window, w, h);
      push_window_event(window, SDL_WINDOWEVENT_SIZE_CHANGED, w, h);
      push_click(window, w / 2, h / 2);
      run(game, 2);
    }

    SDL_MinimizeWindow(window);
    push_window_event(window, SDL_WINDOWEVENT_MINIMIZED);
    push_click(window, kWidth / 2, kHeight / 2);
    run(game, 5);
    SDL_RestoreWindow(window);
    push_window_event(window, SDL_WINDOWEVENT_RESTORED);
    run(game, 2);
  }

  // The same frame as before the shrink, in the window at its old size.
  ToGame input(game.rt);
  platform_->pump(input);
  platform_->present(shown);
  const std::vector<std::uint32_t> after = pixels(window);
  ASSERT_EQ(after.size(), before.size());
  long differing = 0;
  for (std::size_t i = 0; i < before.size(); ++i) differing += before[i] != after[i] ? 1 : 0;
  EXPECT_EQ(differing, 0) << "pixels changed after the window came back, of " << before.size();
}

const ScreenCase kScreens[] = {
    {"menu", [](testing::Harness&) {}},
    {"story", [](testing::Harness& g) { g.story_at("2a"); }},
    {"sword_duel", [](testing::Harness& g) { g.story_at("7k"); }},
    {"gallery", [](testing::Harness& g) { g.tap("endings"); }},
};

INSTANTIATE_TEST_SUITE_P(Screens, WindowResize, ::testing::ValuesIn(kScreens),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tambrik::reliability
