// The random source: a seed draws the same numbers whatever standard library the game is
// built with, and natively the same as the standard distributions always drew.
#include "engine/random.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tambrik::engine {
namespace {

// What seed 1 draws: the web build (another standard library) must draw exactly these too.
TEST(RandomTest, SeedOneDrawsTheseNumbers) {
  StdRandom random(1);
  std::vector<double> uniforms;
  for (int i = 0; i < 3; ++i) uniforms.push_back(random.uniform());
  std::vector<std::size_t> picks;
  for (std::size_t count : {2u, 3u, 7u, 10u, 1000u}) picks.push_back(random.pick(count));
  EXPECT_EQ(uniforms, (std::vector<double>{0.13387664401253274, 0.13640703636619725, 0.45121490384453816}));
  EXPECT_EQ(picks, (std::vector<std::size_t>{0, 1, 6, 4, 74}));
}

TEST(RandomTest, ReseedStartsTheSameSequenceAgain) {
  StdRandom random(42);
  const double first = random.uniform();
  const std::size_t pick = random.pick(9);
  random.reseed();
  EXPECT_EQ(random.uniform(), first);
  EXPECT_EQ(random.pick(9), pick);
}

TEST(RandomTest, DrawsStayInRange) {
  StdRandom random(7);
  for (int i = 0; i < 10000; ++i) {
    const double u = random.uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    ASSERT_LT(random.pick(1 + static_cast<std::size_t>(i % 13)), 1 + static_cast<std::size_t>(i % 13));
  }
}

#if defined(__GLIBCXX__)
// Natively the draws are the ones the standard distributions made before, so every seeded
// run (the end-to-end cases, the walkthroughs) goes as it went.
TEST(RandomTest, DrawsAsLibstdcxxDistributionsDid) {
  for (std::uint64_t seed : {0ull, 1ull, 2ull, 23ull, 123456789ull}) {
    StdRandom random(seed);
    std::mt19937_64 reference(seed);
    for (int i = 0; i < 2000; ++i) {
      const std::size_t count = 1 + static_cast<std::size_t>(i * 7919 % 97);
      if (i % 2 == 0) {
        ASSERT_EQ(random.uniform(), std::uniform_real_distribution<double>(0.0, 1.0)(reference)) << seed;
      } else {
        ASSERT_EQ(random.pick(count), std::uniform_int_distribution<std::size_t>(0, count - 1)(reference))
            << seed;
      }
    }
  }
}
#endif

}  // namespace
}  // namespace tambrik::engine
