#include "sound/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

namespace tambrik::sound {
namespace {

int peak(const std::vector<std::int16_t>& s) {
  int p = 0;
  for (std::int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
  return p;
}

double rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

int jump(const std::vector<std::int16_t>& s, std::size_t i) {  // from sample i to the next, round the loop
  return std::abs(static_cast<int>(s[(i + 1) % s.size()]) - static_cast<int>(s[i]));
}

// The track takes a while in a debug build: make it once per rate.
const std::vector<std::int16_t>& music_at(int rate) {
  static std::map<int, std::vector<std::int16_t>> made;
  auto it = made.find(rate);
  if (it == made.end()) it = made.emplace(rate, music_samples(rate)).first;
  return it->second;
}

// How well the samples just before `at` foretell the next few: the residual of a linear
// predictor fitted to the 4096 samples before `at` (autocorrelation, Levinson-Durbin).
// Music is sums of decaying sines and predicts well; a step where the loop is joined
// does not. Returns {largest residual inside the fitted stretch, largest over the 4 samples from `at`}.
std::pair<double, double> prediction_residuals(const std::vector<double>& y, std::size_t at) {
  constexpr int kOrder = 48;
  constexpr std::size_t kFit = 4096;
  const std::size_t from = at - kFit;
  auto window = [&](std::size_t n) {
    return 0.5 -
           0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(kFit - 1));
  };
  std::vector<double> r(kOrder + 1, 0.0);
  for (int k = 0; k <= kOrder; ++k) {
    for (std::size_t n = k; n < kFit; ++n) {
      r[k] += y[from + n] * window(n) * y[from + n - k] * window(n - k);
    }
  }
  std::vector<double> a(kOrder + 1, 0.0), prev;
  a[0] = 1.0;
  double err = r[0];
  for (int i = 1; i <= kOrder; ++i) {
    double acc = r[i];
    for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
    const double k = -acc / err;
    prev = a;
    for (int j = 1; j < i; ++j) a[j] = prev[j] + k * prev[i - j];
    a[i] = k;
    err *= 1.0 - k * k;
  }
  auto residual = [&](std::size_t n) {
    double sum = 0.0;
    for (int k = 0; k <= kOrder; ++k) sum += a[k] * y[n - k];
    return std::abs(sum);
  };
  double inside = 0.0, next = 0.0;
  for (std::size_t n = at - kFit / 2; n < at; ++n) inside = std::max(inside, residual(n));
  for (std::size_t n = at; n < at + 4; ++n) next = std::max(next, residual(n));
  return {inside, next};
}

class MusicAtRate : public testing::TestWithParam<int> {};

TEST_P(MusicAtRate, LastsAtLeastThirtySeconds) {
  const int rate = GetParam();
  const auto& music = music_at(rate);
  EXPECT_GE(music.size(), static_cast<std::size_t>(30 * rate)) << "got " << music.size() / rate << " s";
}

TEST_P(MusicAtRate, NeverClipsAndIsNeverSilentForLong) {
  const int rate = GetParam();
  const auto& music = music_at(rate);
  ASSERT_FALSE(music.empty());
  EXPECT_LT(peak(music), 32000) << "headroom left before full scale";
  // Every second carries sound: a gap would be heard as the track stopping.
  for (std::size_t from = 0; from + rate <= music.size(); from += rate) {
    SCOPED_TRACE(testing::Message() << "second " << from / rate);
    EXPECT_GT(rms(music, from, from + rate), 300.0);
  }
}

TEST_P(MusicAtRate, SeamRunsOnLikeTheMusicAroundIt) {
  const int rate = GetParam();
  const auto& music = music_at(rate);
  ASSERT_GT(music.size(), static_cast<std::size_t>(rate));
  const std::size_t last = music.size() - 1;
  const int seam = jump(music, last);

  // The jumps within 10 ms either side of the seam, the seam itself left out.
  const auto window = static_cast<std::size_t>(rate / 100);
  int local = 0;
  for (std::size_t k = 1; k <= window; ++k) {
    local = std::max(local, jump(music, last - k));
    local = std::max(local, jump(music, k - 1));
  }
  EXPECT_LE(seam, local) << "the loop's end does not run on into its start";

  // And against the whole track: the seam is an ordinary step, not one of the rare big ones.
  std::vector<int> jumps(last);
  for (std::size_t i = 0; i < last; ++i) jumps[i] = jump(music, i);
  std::nth_element(jumps.begin(), jumps.begin() + static_cast<long>(jumps.size() * 99 / 100), jumps.end());
  EXPECT_LE(seam, jumps[jumps.size() * 99 / 100]);

  // Sample steps alone cannot show a cut: the music box's overtones move as far from one
  // sample to the next. Prediction can: the end, played on into the start, must be as
  // foreseeable as the end itself. A loop whose notes are cut at the end misses by 100 times.
  std::vector<double> joined;
  for (std::size_t i = music.size() - 8192; i < music.size(); ++i) joined.push_back(music[i]);
  for (std::size_t i = 0; i < 8192; ++i) joined.push_back(music[i]);
  const auto [inside, across] = prediction_residuals(joined, 8192);
  EXPECT_LT(across, 10.0 * std::max(inside, 1.0))
      << "residual before the seam " << inside << ", across it " << across;
}

INSTANTIATE_TEST_SUITE_P(CommonRates, MusicAtRate, testing::Values(22050, 44100, 48000));

TEST(Click, IsShortSoftAndStartsAndEndsInSilence) {
  for (int rate : {22050, 44100, 48000}) {
    SCOPED_TRACE(testing::Message() << "rate " << rate);
    const auto click = click_samples(rate);
    ASSERT_FALSE(click.empty());
    const double ms = 1000.0 * static_cast<double>(click.size()) / rate;
    EXPECT_GE(ms, 20.0);
    EXPECT_LE(ms, 60.0);
    EXPECT_GT(peak(click), 4000) << "audible";
    EXPECT_LT(peak(click), 16384) << "soft: well below full scale";
    // A sample far from zero at either end would itself sound as a second click.
    EXPECT_LT(std::abs(click.front()), 300);
    EXPECT_LT(std::abs(click.back()), 300);
  }
}

TEST(Rates, OutsideTheRangeGiveNothing) {
  for (int rate : {0, -44100, kMinRate - 1, kMaxRate + 1}) {
    SCOPED_TRACE(testing::Message() << "rate " << rate);
    EXPECT_TRUE(click_samples(rate).empty());
    EXPECT_TRUE(music_samples(rate).empty());
  }
}

}  // namespace
}  // namespace tambrik::sound
