// The music made ahead, for a player that loops a buffer by itself (a browser's Web
// Audio): one pass from its start, with nothing ringing before it, then the start of the
// next pass for as long as the notes of the first still ring into it. Played from sample 0
// and then round [loop_start(), size), it is the music as the mixer plays it, sample for
// sample. Made a slice at a time, so that no frame waits for all of it. Standard library
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sound/music.h"

namespace tambrik::sound {

class MusicTake {
 public:
  // Mono samples at `rate`; outside the rates of signal.h the take is empty, and done.
  explicit MusicTake(int rate);

  // Makes up to `samples` more; true once the whole take is made.
  bool make(std::size_t samples);
  bool done() const { return samples_.size() == size_; }

  std::span<const std::int16_t> samples() const { return samples_; }  // what is made so far
  std::size_t size() const { return size_; }                          // samples in the whole take
  std::size_t loop_start() const { return loop_start_; }

 private:
  Music music_;
  std::size_t size_ = 0;
  std::size_t loop_start_ = 0;
  std::vector<std::int16_t> samples_;
  std::vector<std::int32_t> sum_;  // one slice, before it is clipped to 16 bits
};

}  // namespace tambrik::sound
