// The mixer behind the audio device: the loop goes round without a seam however the
// device slices its buffers, pausing keeps the place, clicks overlap and clip.
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace tambrik::sound {
namespace {

using Samples = std::vector<std::int16_t>;

// `total` samples mixed in device buffers of the given sizes, in turn.
Samples mix_in_slices(Mixer& mixer, std::size_t total, const std::vector<std::size_t>& slices) {
  Samples out(total);
  std::size_t at = 0;
  for (std::size_t i = 0; at < total; ++i) {
    const std::size_t n = std::min(slices[i % slices.size()], total - at);
    mixer.mix(std::span(out).subspan(at, n));
    at += n;
  }
  return out;
}

TEST(Mixer, TheLoopGoesRoundTheSameWhateverTheBufferSizes) {
  Samples loop(700);
  for (std::size_t i = 0; i < loop.size(); ++i) loop[i] = static_cast<std::int16_t>(i + 1);
  Samples expected(2500);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = loop[i % loop.size()];

  for (const std::vector<std::size_t>& slices :
       std::vector<std::vector<std::size_t>>{{2500}, {1024}, {1}, {3, 700, 257}, {699, 1, 700}}) {
    Mixer mixer;
    mixer.set_music(loop);
    mixer.play_music();
    EXPECT_EQ(mix_in_slices(mixer, expected.size(), slices), expected) << "first slice " << slices[0];
  }
}

TEST(Mixer, PauseKeepsThePlaceAndPlayStartsAgain) {
  const Samples loop = {10, 20, 30, 40, 50};
  Mixer mixer;
  mixer.set_music(loop);
  mixer.play_music();
  EXPECT_EQ(mix_in_slices(mixer, 2, {2}), (Samples{10, 20}));
  mixer.pause_music();
  EXPECT_TRUE(mixer.music_playing());
  EXPECT_FALSE(mixer.music_heard());
  EXPECT_EQ(mix_in_slices(mixer, 3, {3}), (Samples{0, 0, 0}));
  mixer.resume_music();
  EXPECT_EQ(mix_in_slices(mixer, 4, {4}), (Samples{30, 40, 50, 10}));
  mixer.play_music();
  EXPECT_EQ(mix_in_slices(mixer, 2, {2}), (Samples{10, 20}));
}

TEST(Mixer, SilentUntilThereIsSomethingToPlay) {
  Mixer mixer;
  mixer.play_music();  // asked for before the loop is made
  mixer.play_click();  // no click yet
  EXPECT_FALSE(mixer.music_heard());
  EXPECT_EQ(mix_in_slices(mixer, 3, {3}), (Samples{0, 0, 0}));
  const Samples loop = {7, 8};
  mixer.set_music(loop);
  EXPECT_TRUE(mixer.music_heard());
  EXPECT_EQ(mix_in_slices(mixer, 3, {3}), (Samples{7, 8, 7}));
}

TEST(Mixer, ClicksAddToTheMusicAndClipInsteadOfWrapping) {
  const Samples loop = {30000, -30000, 100, 0};
  const Samples click = {5000, -5000, 1};
  Mixer mixer;
  mixer.set_music(loop);
  mixer.set_click(click);
  mixer.play_music();
  mixer.play_click();
  EXPECT_EQ(mix_in_slices(mixer, 4, {4}), (Samples{32767, -32768, 101, 0}));
}

TEST(Mixer, OverlappingClicksRingTogetherAndTheOldestGivesWay) {
  const Samples click = {1, 10, 100, 1000, 10000};
  Mixer mixer;
  mixer.set_click(click);
  mixer.play_click();
  EXPECT_EQ(mix_in_slices(mixer, 1, {1}), (Samples{1}));
  mixer.play_click();  // the first is at its second sample, the new one at its first
  EXPECT_EQ(mix_in_slices(mixer, 2, {2}), (Samples{10 + 1, 100 + 10}));

  Mixer full;
  full.set_click(click);
  for (std::size_t v = 0; v < Mixer::kVoices; ++v) {
    full.play_click();
    mix_in_slices(full, 1, {1});
  }
  // Four voices at samples 4, 3, 2 and 1; the fifth click restarts the one at 4.
  full.play_click();
  EXPECT_EQ(mix_in_slices(full, 1, {1}), (Samples{1 + 1000 + 100 + 10}));
}

}  // namespace
}  // namespace tambrik::sound
