// Files that come after the start, as the page's second download brings them: the window
// opens without them, a frame or a message that needs one is not drawn and hears no input
// until they are there, and is then drawn as if they had always been.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sdl_fixture.h"

namespace tambrik::platform::sdl::testing {
namespace {

using engine::DrawList;
using engine::Font;
using engine::HAlign;

// What reaches the game, in order.
struct Heard final : engine::InputSink {
  void press(engine::Point at, engine::Moment) override { lines.push_back("press " + xy(at)); }
  void release(engine::Point at) override { lines.push_back("release " + xy(at)); }
  void back_key() override { lines.push_back("back"); }
  void answer_key(int k) override { lines.push_back("answer " + std::to_string(k)); }
  void quit() override { lines.push_back("quit"); }
  static std::string xy(engine::Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
  std::vector<std::string> lines;
};

void push_mouse(SDL_Window* window, bool down, int x, int y) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = SDL_GetWindowID(window);
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = x;
  event.button.y = y;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void push_escape(SDL_Window* window) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = SDL_GetWindowID(window);
  event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

DrawList paper() {
  DrawList frame;
  frame.set_background("paper");
  return frame;
}

DrawList with_box() {
  DrawList frame = paper();
  frame.picture("box", 360, 640);
  return frame;
}

DrawList with_label() {
  DrawList frame = paper();
  frame.select_font(Font::label, HAlign::centre);
  frame.text("Начать игру", 360, 620, 620);
  return frame;
}

// Whether the logical area around (360, 640) shows anything but the paper.
bool inked(const Picture& shot) {
  for (int y = 600; y < 680; ++y) {
    for (int x = 250; x < 470; ++x) {
      if (!near(shot.at(x, y), kPaperColour, 24)) return true;
    }
  }
  return false;
}

struct LateCase {
  const char* file;  // of the assets, there only once the rest has come
  DrawList (*frame)();
};
// clang-format off
constexpr std::array kLate = {
  LateCase{"art/box.svg",      with_box},
  LateCase{"fonts/PTS55F.ttf", with_label},  // the labels'
};
// clang-format on

class SdlFilesLaterTest : public SdlTest {
 protected:
  // The window at one pixel per unit, with `file` still to come.
  SdlPlatform& open_without(const char* file) {
    make_assets(assets());
    fs::rename(assets() / file, folder_.path() / "aside");
    Options o = options(720, 1280);
    o.files_later = true;
    o.audio = false;
    o.modal_messages = false;  // as in a page
    std::string error;
    platform_ = SdlPlatform::create_backend(o, error);
    if (!platform_) throw std::runtime_error(error);
    return *platform_;
  }
  void arrive(const char* file) {
    fs::rename(folder_.path() / "aside", assets() / file);
    platform_->files_arrived();
  }
  std::unique_ptr<Picture> shot() {
    const fs::path png = folder_.path() / "shot.png";
    EXPECT_TRUE(platform_->screenshot(png));
    return std::make_unique<Picture>(png);
  }
};

TEST_F(SdlFilesLaterTest, AFrameWaitsUnheardForItsFilesAndShowsOnceTheyCome) {
  for (const LateCase& c : kLate) {
    SCOPED_TRACE(c.file);
    SdlPlatform& platform = open_without(c.file);
    platform.present(paper());  // needs nothing that is still to come
    EXPECT_EQ(platform.rendered_frames(), 1);
    EXPECT_FALSE(platform.waiting());

    platform.present(c.frame());
    EXPECT_TRUE(platform.waiting());
    EXPECT_EQ(platform.rendered_frames(), 1) << "drawn without its file";
    Heard heard;
    push_mouse(platform.window(), true, 360, 640);
    push_mouse(platform.window(), false, 360, 640);
    push_escape(platform.window());
    platform.pump(heard);
    platform.present(c.frame());
    EXPECT_EQ(heard.lines, std::vector<std::string>{}) << "input reached the game behind a frame not shown";
    EXPECT_EQ(platform.rendered_frames(), 1);

    arrive(c.file);
    platform.present(c.frame());
    EXPECT_FALSE(platform.waiting());
    EXPECT_EQ(platform.rendered_frames(), 2);
    EXPECT_TRUE(inked(*shot())) << "drawn without what came";
    push_escape(platform.window());
    platform.pump(heard);
    EXPECT_EQ(heard.lines, std::vector<std::string>{"back"});
    platform_.reset();
  }
}

// A touch the game held when its next frame began to wait ends for it over nothing, as
// under a message, rather than where the finger left a screen the player never saw.
TEST_F(SdlFilesLaterTest, ATouchHeldWhenTheFrameBeganToWaitEndsOverNothing) {
  SdlPlatform& platform = open_without("art/box.svg");
  platform.present(paper());
  Heard heard;
  push_mouse(platform.window(), true, 100, 100);
  platform.pump(heard);
  platform.present(with_box());
  ASSERT_TRUE(platform.waiting());
  push_mouse(platform.window(), false, 100, 100);
  platform.pump(heard);
  EXPECT_EQ(heard.lines, std::vector<std::string>{"press 100 100"});
  arrive("art/box.svg");
  platform.present(with_box());
  platform.pump(heard);
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"press 100 100", "release -1 -1"}));
}

// The message card's text is the narration's: a card that comes before that font waits too,
// and a tap where it would be does not dismiss it.
TEST_F(SdlFilesLaterTest, AMessageWaitsForItsFontAndATapMeanwhileIsNone) {
  SdlPlatform& platform = open_without("fonts/PTF55F.ttf");
  platform.present(paper());
  platform.messages().show("Progress cannot be saved.");  // a page's card: show returns at once
  ASSERT_TRUE(platform.showing_message());
  EXPECT_TRUE(platform.waiting());
  push_mouse(platform.window(), true, 360, 640);
  push_mouse(platform.window(), false, 360, 640);
  Heard heard;
  platform.pump(heard);
  platform.present(paper());
  EXPECT_TRUE(platform.showing_message()) << "a tap on a card never shown dismissed it";
  // The card dims the room around it once it is drawn.
  const SDL_Color corner = Picture(SDL_GetRenderer(platform.window())).at(20, 20);
  EXPECT_TRUE(near(corner, kPaperColour)) << "drawn without its font: " << describe(corner);

  arrive("fonts/PTF55F.ttf");
  platform.present(paper());
  EXPECT_FALSE(platform.waiting());
  const SDL_Color dimmed = Picture(SDL_GetRenderer(platform.window())).at(20, 20);
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, corner.r + corner.g + corner.b - 200) << describe(dimmed);
}

// What never comes once the rest is said to be there is no reason to wait for ever: a look
// without its file draws as a broken one, a font without its file is said on stderr and its
// texts are not drawn, and the rest of the frame shows around them.
TEST_F(SdlFilesLaterTest, AFileStillMissingOnceTheRestCameIsSaidAndLeftOut) {
  for (const LateCase& c : kLate) {
    SCOPED_TRACE(c.file);
    SdlPlatform& platform = open_without(c.file);
    platform.present(c.frame());
    ASSERT_TRUE(platform.waiting());
    ::testing::internal::CaptureStderr();
    platform.files_arrived();  // without it
    platform.present(c.frame());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.file), std::string::npos) << said;
    EXPECT_FALSE(platform.waiting());
    EXPECT_EQ(platform.rendered_frames(), 1);
    EXPECT_FALSE(inked(*shot()));
    platform_.reset();
  }
}

}  // namespace
}  // namespace tambrik::platform::sdl::testing
