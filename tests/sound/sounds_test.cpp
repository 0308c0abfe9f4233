#include "sound/click.h"
#include "sound/music.h"
#include "sound/music_take.h"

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

// Three passes of the track from its start, in device-sized slices; made once per rate, as
// a debug build takes a while.
const std::vector<std::int16_t>& three_passes(int rate) {
  static std::map<int, std::vector<std::int16_t>> made;
  auto it = made.find(rate);
  if (it != made.end()) return it->second;
  Music music(rate);
  const std::size_t room = music.ringing_room();
  std::vector<std::int32_t> sum(3 * music.length(), 0);
  for (std::size_t at = 0; at < sum.size(); at += 512) {
    music.add_to(std::span(sum).subspan(at, std::min<std::size_t>(512, sum.size() - at)));
  }
  // Room for the tones that ring together is made up front, so the audio thread never allocates.
  EXPECT_EQ(music.ringing_room(), room) << "more tones rang at once than the score foretold";
  return made.emplace(rate, std::vector<std::int16_t>(sum.begin(), sum.end())).first->second;
}

// The loop as it sounds from the second pass on, once the first has rung into it.
std::vector<std::int16_t> steady_pass(int rate) {
  const auto& all = three_passes(rate);
  const auto pass = static_cast<std::ptrdiff_t>(all.size() / 3);
  return {all.begin() + pass, all.begin() + 2 * pass};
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
  const Music music(rate);
  EXPECT_GE(music.length(), static_cast<std::size_t>(30 * rate)) << "got " << music.length() / rate << " s";
}

// The level is set from the mix's measured peak: a changed tune must not clip, nor turn quiet.
TEST_P(MusicAtRate, PeaksAtSixTenthsOfFullScaleAndIsNeverSilentForLong) {
  const int rate = GetParam();
  const auto music = steady_pass(rate);
  ASSERT_FALSE(music.empty());
  EXPECT_LT(peak(music), 0.65 * 32767) << "headroom left before full scale";
  EXPECT_GT(peak(music), 0.55 * 32767) << "as loud as it was mixed to be";
  // Every second carries sound: a gap would be heard as the track stopping.
  for (std::size_t from = 0; from + rate <= music.size(); from += rate) {
    SCOPED_TRACE(testing::Message() << "second " << from / rate);
    EXPECT_GT(rms(music, from, from + rate), 300.0);
  }
}

// A loop: every pass after the first sounds the same, sample for sample, and the first
// differs only where the notes of a pass before would still ring.
TEST_P(MusicAtRate, EveryPassIsTheSameButTheFirstsOpening) {
  const int rate = GetParam();
  const auto& all = three_passes(rate);
  const std::size_t pass = all.size() / 3;
  const auto at = [&](std::size_t i) { return all.begin() + static_cast<std::ptrdiff_t>(i); };
  EXPECT_TRUE(std::equal(at(pass), at(2 * pass), at(2 * pass))) << "the second and third passes differ";
  const std::size_t rung = 3 * static_cast<std::size_t>(rate);  // the longest tone and its echoes
  EXPECT_TRUE(std::equal(at(rung), at(pass), at(pass + rung))) << "the first pass differs after its opening";
}

// Played as a browser loops a buffer, from its start and then round and round from its
// loop start, a take is the music, over the seams into the second pass and the third,
// however it was sliced while it was made.
TEST_P(MusicAtRate, ATakeLoopedFromItsLoopStartIsTheMusic) {
  const int rate = GetParam();
  const auto& all = three_passes(rate);
  MusicTake take(rate);
  const std::vector<std::size_t> slices = {1, 4093, 70000, 256};
  for (std::size_t i = 0; !take.make(slices[i % slices.size()]); ++i) {
  }
  ASSERT_EQ(take.samples().size(), take.size());
  const std::size_t start = take.loop_start(), round = take.size() - start;
  std::vector<std::int16_t> played(all.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    played[i] = take.samples()[i < take.size() ? i : start + (i - start) % round];
  }
  EXPECT_TRUE(played == all);
  // Where the loop starts matters: the second pass opens otherwise than the first.
  const std::size_t pass = all.size() / 3;
  const auto at = [&](std::size_t i) { return all.begin() + static_cast<std::ptrdiff_t>(i); };
  ASSERT_GT(start, 0u);
  EXPECT_FALSE(std::equal(at(0), at(start), at(pass)));
}

TEST_P(MusicAtRate, SeamRunsOnLikeTheMusicAroundIt) {
  const int rate = GetParam();
  const auto music = steady_pass(rate);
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

// The game's own rate, and a device's usual one.
INSTANTIATE_TEST_SUITE_P(Rates, MusicAtRate, testing::Values(16000, 44100));

// However the device slices its buffers, the same samples come out.
TEST(Music, TheSameWhateverTheBufferSizes) {
  constexpr int kRate = 8000;
  const auto& whole = three_passes(kRate);
  const std::size_t total = Music(kRate).length() + 4 * kRate;  // over the seam
  for (const std::vector<std::size_t>& slices :
       std::vector<std::vector<std::size_t>>{{total}, {1}, {3, 700, 257}, {4096, 1}}) {
    SCOPED_TRACE(testing::Message() << "first slice " << slices[0]);
    Music music(kRate);
    std::vector<std::int32_t> sum(total, 0);
    for (std::size_t at = 0, i = 0; at < total; ++i) {
      const std::size_t n = std::min(slices[i % slices.size()], total - at);
      music.add_to(std::span(sum).subspan(at, n));
      at += n;
    }
    EXPECT_TRUE(std::equal(sum.begin(), sum.end(), whole.begin()));
  }
}

TEST(Music, RestartPlaysFromTheStartWithNothingRinging) {
  constexpr int kRate = 8000;
  Music music(kRate);
  std::vector<std::int32_t> sum(5 * kRate + 123, 0);
  music.add_to(sum);
  music.restart();
  std::fill(sum.begin(), sum.end(), 0);
  music.add_to(sum);
  EXPECT_TRUE(std::equal(sum.begin(), sum.end(), three_passes(kRate).begin()));
}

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
    EXPECT_TRUE(Music(rate).empty());
    MusicTake take(rate);
    EXPECT_TRUE(take.done());
    EXPECT_TRUE(take.make(100));
    EXPECT_TRUE(take.samples().empty());
    std::vector<std::int32_t> sum(16, 0);
    Music(rate).add_to(sum);
    EXPECT_EQ(sum, std::vector<std::int32_t>(16, 0));
  }
}

}  // namespace
}  // namespace tambrik::sound
