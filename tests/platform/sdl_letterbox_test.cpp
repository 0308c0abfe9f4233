// Where the logical screen sits in the window, and where touches land on it.
#include "platform/sdl/letterbox.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tambrik::platform::sdl {
namespace {

struct FitCase {
  int width, height;
  float scale;
  int left, top;
  bool visible;
};

// clang-format off
constexpr std::array kFits = {
  //      output      scale        left  top  visible
  FitCase{ 720, 1280, 1.0f,           0,   0, true},
  FitCase{ 360,  640, 0.5f,           0,   0, true},
  FitCase{ 500,  640, 0.5f,          70,   0, true},   // bars left and right
  FitCase{ 360, 1000, 0.5f,           0, 180, true},   // bars above and below
  FitCase{1080, 1920, 1.5f,           0,   0, true},
  FitCase{   1,    1, 1.0f / 1280,    0,   0, false},  // a window dragged down to nothing
  FitCase{   0,    0, 0.0f,           0,   0, false},  // minimised on some systems
  FitCase{ 640,    0, 0.0f,           0,   0, false},
  FitCase{  -5,   -5, 0.0f,           0,   0, false},
};
// clang-format on

TEST(Letterbox, FitsTheLogicalScreenKeepingItsAspect) {
  for (const FitCase& c : kFits) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const Letterbox box = Letterbox::fit(c.width, c.height);
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    EXPECT_EQ(box.left, c.left);
    EXPECT_EQ(box.top, c.top);
    EXPECT_EQ(box.visible(), c.visible);
  }
}

struct PointCase {
  int width, height;
  float px, py;
  engine::Point want;
};

// clang-format off
constexpr std::array kPoints = {
  //        output      pixel              logical
  PointCase{ 500,  640,   70.0f,   0.0f, {   0,    0}},
  PointCase{ 500,  640,   69.9f,   0.0f, {  -1,    0}},   // in the left bar: off the screen
  PointCase{ 500,  640,  170.0f, 150.0f, { 200,  300}},
  PointCase{ 500,  640,  430.0f, 640.0f, { 720, 1280}},   // just past the far corner
  PointCase{ 360, 1000,  180.0f, 179.0f, { 360,   -2}},   // in the top bar
  PointCase{1080, 1920, 1079.0f, 1919.0f, { 719, 1279}},
  PointCase{   0,    0,   10.0f,  10.0f, {  -1,   -1}},   // no output: nowhere
};
// clang-format on

TEST(Letterbox, MapsOutputPixelsToLogicalPoints) {
  for (const PointCase& c : kPoints) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " + std::to_string(c.px) +
                 ", " + std::to_string(c.py));
    const engine::Point got = Letterbox::fit(c.width, c.height).to_logical(c.px, c.py);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
  }
}

// Rounding must never put the screen's far edge past the output, or the last row is lost.
TEST(Letterbox, FarEdgeStaysInsideTheOutput) {
  for (int width = 1; width <= 1200; ++width) {
    for (int height : {width * 16 / 9, width * 16 / 9 + 1, width * 2, width}) {
      const Letterbox box = Letterbox::fit(width, height);
      ASSERT_LE(box.x_pixel(720), box.output_width) << width << " x " << height;
      ASSERT_LE(box.y_pixel(1280), box.output_height) << width << " x " << height;
      ASSERT_GE(box.left, 0) << width << " x " << height;
      ASSERT_GE(box.top, 0) << width << " x " << height;
    }
  }
}

}  // namespace
}  // namespace tambrik::platform::sdl
