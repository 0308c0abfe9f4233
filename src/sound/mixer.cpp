/*
 * Play calls only set flags and rewind positions; mix() produces the sound and moves the positions
 * on. Every voice reads the same click_ at its own place. A voice that is on always has samples
 * left, which mix() relies on.
 */
#include "sound/mixer.h"

#include <algorithm>

#include "sound/signal.h"

namespace tambrik::sound {

void Mixer::set_click(std::span<const std::int16_t> click) {
  click_ = click;
  // Old positions could lie past the end of a shorter click, and the subtraction in mix() would
  // wrap.
  voice_on_.fill(false);
}

void Mixer::set_music(Music* music) {
  music_ = music;
  if (music_) music_->restart();
}

void Mixer::play_click() {
  if (click_.empty()) return;
  // A free voice, or else the one that has rung longest.
  std::size_t chosen = 0;
  for (std::size_t v = 0; v < kVoices; ++v) {
    if (!voice_on_[v]) {
      chosen = v;
      break;
    }
    // All voices share one click, so the furthest position is the oldest start.
    if (voice_at_[v] > voice_at_[chosen]) chosen = v;
  }
  voice_on_[chosen] = true;
  voice_at_[chosen] = 0;
}

void Mixer::play_music() {
  playing_ = true;
  paused_ = false;
  if (music_) music_->restart();
}

bool Mixer::clicks_ringing() const {
  return std::find(voice_on_.begin(), voice_on_.end(), true) != voice_on_.end();
}

void Mixer::mix(std::span<std::int16_t> out) {
  // Summed wide, then clipped once: two loud sounds meeting saturate instead of wrapping.
  constexpr std::size_t kBlock = 256;
  std::array<std::int32_t, kBlock> sum;
  for (std::size_t done = 0; done < out.size();) {
    const std::size_t n = std::min(kBlock, out.size() - done);
    std::fill_n(sum.begin(), n, 0);
    // Skipped while paused, so the music's position stands still for resume_music().
    if (music_heard()) music_->add_to(std::span(sum).first(n));
    for (std::size_t v = 0; v < kVoices; ++v) {
      if (!voice_on_[v]) continue;
      // With 640 samples and 512 played, run is 128: the voice ends mid-block and adds nothing to
      // the rest.
      const std::size_t run = std::min(n, click_.size() - voice_at_[v]);
      for (std::size_t j = 0; j < run; ++j) sum[j] += click_[voice_at_[v] + j];
      voice_at_[v] += run;
      if (voice_at_[v] == click_.size()) voice_on_[v] = false;
    }
    for (std::size_t j = 0; j < n; ++j) out[done + j] = clip16(sum[j]);
    done += n;
  }
}

}  // namespace tambrik::sound
