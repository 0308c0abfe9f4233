// The room around the screen on screens of other shapes, drawn by the window's renderer from
// the game's own art: the bands above and below a tall phone's screen and beside a landscape
// or tablet one are the room's art, not one edge row or column stretched into streaks, and
// they meet the screen without a seam.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/sdl_backend.h"
#include "screens/fonts.h"
#include "screens/looks.h"
#include "sdl_fixture.h"

namespace tambrik::platform::sdl::testing {
namespace {

int distance(SDL_Color a, SDL_Color b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class RoomBandsTest : public ::testing::Test {
 protected:
  void SetUp() override { use_headless_drivers(); }

  // The menu's background alone, in a window of that many pixels, read back.
  std::unique_ptr<Picture> room(int width, int height) {
    Options o;
    o.assets = TAMBRIK_ASSETS_DIR;
    o.looks = screens::looks();
    o.fonts = screens::kFonts;
    o.audio = false;
    o.window_width = width;
    o.window_height = height;
    std::string error;
    platform_ = SdlPlatform::create_backend(o, error);
    if (!platform_) throw std::runtime_error(error);
    engine::DrawList frame;
    frame.set_background("background");
    platform_->present(frame);
    box_ = platform_->letterbox();
    return std::make_unique<Picture>(SDL_GetRenderer(platform_->window()));
  }

  std::unique_ptr<SdlPlatform> platform_;
  Letterbox box_;
};

// A streak is a column (or row) of the same colour, pixel after pixel, across a band.
constexpr int kLongestRepeat = 4;

TEST_F(RoomBandsTest, TallPhoneBandsAreArtNotStreaks) {
  const auto shot = room(1080, 2340);  // 19.5:9
  const int top = box_.top;
  const int bottom = box_.y_pixel(engine::kScreenHeight);
  ASSERT_GT(top, 100) << "no band above the screen";
  for (const auto& [from, to] : {std::pair{0, top}, std::pair{bottom, shot->height()}}) {
    int repeats = 0;
    int longest = 0;
    for (int y = from + 1; y < to; ++y) {
      bool same = true;
      for (int x = 0; x < shot->width() && same; x += 3)
        same = distance(shot->at(x, y), shot->at(x, y - 1)) == 0;
      repeats = same ? repeats + 1 : 0;
      longest = std::max(longest, repeats);
    }
    EXPECT_LE(longest, kLongestRepeat) << "rows " << from << " to " << to << " repeat one row";
  }
}

// Beside the screen: at its edge the room's colour goes on, with no line down the edge (a
// column brighter or darker than those beside it, all the way down), and further out it is
// the room's, not black.
TEST_F(RoomBandsTest, SideBandsMeetTheScreenWithoutASeam) {
  for (const auto& [width, height] : {std::pair{2340, 1080}, std::pair{1640, 2360}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const auto shot = room(width, height);
    const int left = box_.left;
    const int right = box_.x_pixel(engine::kScreenWidth);
    ASSERT_GT(left, 50);
    // Each column's mean brightness down the window.
    auto column = [&](int x) {
      long sum = 0;
      for (int y = 0; y < height; ++y) {
        const SDL_Color c = shot->at(x, y);
        sum += c.r + c.g + c.b;
      }
      return static_cast<double>(sum) / (3.0 * height);
    };
    for (const int edge : {left, right}) {
      for (int x = edge - 2; x <= edge + 1; ++x) {
        const double beside = (column(x - 2) + column(x + 2)) / 2;
        // The web in the corner reaches the edge on a few rows; a line all the way down, as
        // the paper under an edge pixel the art half covers, stands out by tens.
        EXPECT_NEAR(column(x), beside, 4.0) << "a line down the screen's edge at x " << x;
      }
    }
    for (int y = 0; y < height; y += 7)
      ASSERT_FALSE(near(shot->at(2, y), {0, 0, 0, 255}, 3)) << "black at the window's edge, y " << y;
    platform_.reset();
  }
}

}  // namespace
}  // namespace tambrik::platform::sdl::testing
