// The mixer behind the audio device: pausing keeps the music's place, starting it
// again plays it from its start, clicks overlap and clip.
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tambrik::sound {
namespace {

using Samples = std::vector<std::int16_t>;

constexpr int kRate =
    8000;  // the music at its cheapest: these tests are about where it is, not how it sounds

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

// The music as a fresh track plays it from its start.
Samples music_from_start(std::size_t total) {
  Music music(kRate);
  std::vector<std::int32_t> sum(total, 0);
  music.add_to(sum);
  return Samples(sum.begin(), sum.end());
}

Samples slice(const Samples& s, std::size_t from, std::size_t n) {
  return Samples(s.begin() + static_cast<std::ptrdiff_t>(from),
                 s.begin() + static_cast<std::ptrdiff_t>(from + n));
}

TEST(Mixer, PauseKeepsThePlaceAndPlayStartsAgain) {
  const Samples expected = music_from_start(6000);
  Music music(kRate);
  Mixer mixer;
  mixer.set_music(&music);
  mixer.play_music();
  EXPECT_EQ(mix_in_slices(mixer, 2000, {512}), slice(expected, 0, 2000));
  mixer.pause_music();
  EXPECT_TRUE(mixer.music_playing());
  EXPECT_FALSE(mixer.music_heard());
  EXPECT_EQ(mix_in_slices(mixer, 300, {300}), Samples(300, 0));
  mixer.resume_music();
  EXPECT_EQ(mix_in_slices(mixer, 4000, {333}), slice(expected, 2000, 4000));
  mixer.play_music();
  EXPECT_EQ(mix_in_slices(mixer, 2000, {2000}), slice(expected, 0, 2000)) << "does not start again";
}

TEST(Mixer, SilentUntilThereIsSomethingToPlay) {
  Mixer mixer;
  mixer.play_music();  // asked for before there is music
  mixer.play_click();  // no click yet
  EXPECT_FALSE(mixer.music_heard());
  EXPECT_EQ(mix_in_slices(mixer, 3, {3}), (Samples{0, 0, 0}));
  Music music(kRate);
  mixer.set_music(&music);
  EXPECT_TRUE(mixer.music_heard());
  EXPECT_EQ(mix_in_slices(mixer, 3000, {1000}), music_from_start(3000));

  Music none(0);  // a rate it cannot be made at
  Mixer silent;
  silent.set_music(&none);
  silent.play_music();
  EXPECT_FALSE(silent.music_heard());
  EXPECT_EQ(mix_in_slices(silent, 3, {3}), (Samples{0, 0, 0}));
}

TEST(Mixer, ClicksAddToTheMusicAndClipInsteadOfWrapping) {
  constexpr std::size_t kLength = 4000;
  const Samples music_alone = music_from_start(kLength);
  const Samples click(kLength, 32000);
  Music music(kRate);
  Mixer mixer;
  mixer.set_music(&music);
  mixer.set_click(click);
  mixer.play_music();
  mixer.play_click();
  const Samples heard = mix_in_slices(mixer, kLength, {kLength});
  int clipped = 0;
  for (std::size_t i = 0; i < kLength; ++i) {
    const int sum = music_alone[i] + click[i];
    ASSERT_EQ(heard[i], std::min(sum, 32767)) << "sample " << i;
    clipped += sum > 32767;
  }
  EXPECT_GT(clipped, 0) << "the music never rose above 767: nothing was tried";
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
