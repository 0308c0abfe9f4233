// What is left of a rectangle once others cover parts of it: exactly the uncovered
// pixels, each once, in few rectangles.
#include "platform/sdl/uncovered.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tambrik::platform::sdl {
namespace {

constexpr int kSize = 40;  // the pixels that tests paint: 0 .. kSize on both axes

using Grid = std::vector<int>;

void paint(Grid& grid, const SDL_Rect& r, int by) {
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, kSize); ++y) {
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, kSize); ++x) grid[y * kSize + x] += by;
  }
}

// Painted once by the result wherever the area is not covered, and nowhere else.
void expect_exact(const SDL_Rect& area, const std::vector<SDL_Rect>& covers,
                  std::span<const SDL_Rect> result) {
  Grid want(kSize * kSize, 0), got(kSize * kSize, 0), covered(kSize * kSize, 0);
  paint(want, area, 1);
  for (const SDL_Rect& c : covers) paint(covered, c, 1);
  for (int i = 0; i < kSize * kSize; ++i) want[i] = want[i] && !covered[i] ? 1 : 0;
  for (const SDL_Rect& r : result) {
    EXPECT_GT(r.w, 0);
    EXPECT_GT(r.h, 0);
    paint(got, r, 1);
  }
  EXPECT_EQ(got, want);
}

struct Case {
  const char* name;
  SDL_Rect area;
  std::vector<SDL_Rect> covers;
  std::size_t rects;  // how many the result may take at most
};

TEST(Uncovered, LeavesExactlyWhatNothingCovers) {
  const std::vector<Case> cases = {
      {"nothing over it", {2, 3, 30, 20}, {}, 1},
      {"covered whole", {2, 3, 30, 20}, {{0, 0, 40, 40}}, 0},
      {"a hole in the middle", {0, 0, 40, 40}, {{10, 10, 20, 20}}, 4},
      {"cards down the screen", {0, 0, 40, 40}, {{4, 5, 32, 6}, {4, 14, 32, 6}, {4, 23, 32, 6}}, 10},
      {"a cover reaching out of the area", {10, 10, 20, 20}, {{0, 0, 15, 40}}, 1},
      {"covers overlapping each other", {0, 0, 30, 30}, {{5, 5, 10, 10}, {10, 10, 10, 10}}, 6},
      {"covers side by side", {0, 0, 30, 10}, {{0, 0, 10, 10}, {10, 0, 10, 10}}, 1},
      {"an empty cover", {0, 0, 10, 10}, {{3, 3, 0, 5}, {2, 2, 4, -1}}, 1},
      {"an empty area", {5, 5, 0, 10}, {{0, 0, 3, 3}}, 0},
  };
  Uncovered uncovered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = uncovered.of(c.area, c.covers);
    expect_exact(c.area, c.covers, result);
    EXPECT_LE(result.size(), c.rects);
  }
}

TEST(Uncovered, RandomCoversLeaveExactlyTheRest) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> at(-5, kSize), size(0, 25);
  Uncovered uncovered;  // one for all, as a window keeps one
  for (int round = 0; round < 500; ++round) {
    const SDL_Rect area{at(random), at(random), size(random), size(random)};
    std::vector<SDL_Rect> covers(static_cast<std::size_t>(round % 9));
    for (SDL_Rect& c : covers) c = {at(random), at(random), size(random), size(random)};
    SCOPED_TRACE(testing::Message() << "round " << round);
    expect_exact(area, covers, uncovered.of(area, covers));
  }
}

}  // namespace
}  // namespace tambrik::platform::sdl
