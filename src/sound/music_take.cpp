#include "sound/music_take.h"

#include <algorithm>

#include "sound/signal.h"

namespace tambrik::sound {

MusicTake::MusicTake(int rate) : music_(rate) {
  if (music_.empty()) return;
  loop_start_ = music_.overhang();
  size_ = music_.length() + loop_start_;
  samples_.reserve(size_);
}

bool MusicTake::make(std::size_t samples) {
  const std::size_t n = std::min(samples, size_ - samples_.size());
  sum_.assign(n, 0);
  music_.add_to(sum_);
  // Clipped as the mixer clips: the music alone never reaches full scale, but a take
  // must hold what the mix would.
  for (std::int32_t v : sum_) samples_.push_back(clip16(v));
  return done();
}

}  // namespace tambrik::sound
