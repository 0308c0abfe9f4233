#include "engine/random.h"

#include <cassert>
#include <cmath>

namespace tambrik::engine {

StdRandom::StdRandom(std::optional<std::uint64_t> fixed_seed) : fixed_seed_(fixed_seed) { reseed(); }

void StdRandom::reseed() {
  if (fixed_seed_) {
    generator_.seed(*fixed_seed_);
    return;
  }
  std::random_device device;
  std::seed_seq seq{device(), device(), device(), device()};
  generator_.seed(seq);
}

// The standard distributions' algorithms are each library's own: the same seed would draw
// other numbers in the browser build (libc++) than natively (libstdc++). These are written
// out here, as libstdc++ has them, so that a seed means one run everywhere.

double StdRandom::uniform() {
  // One 64-bit draw scaled to [0, 1), kept below 1 where rounding reaches it.
  constexpr double kRange = 18446744073709551616.0;  // 2^64
  const double value = static_cast<double>(generator_()) / kRange;
  return value < 1.0 ? value : std::nextafter(1.0, 0.0);
}

namespace {
__extension__ using Wide = unsigned __int128;  // GCC's and Clang's, in every build of the game
}  // namespace

std::size_t StdRandom::pick(std::size_t count) {
  assert(count > 0);
  // Lemire's multiply-and-shift with rejection: unbiased, and one draw almost always.
  const std::uint64_t range = count;
  Wide product = static_cast<Wide>(generator_()) * range;
  auto low = static_cast<std::uint64_t>(product);
  if (low < range) {
    const std::uint64_t threshold = -range % range;
    while (low < threshold) {
      product = static_cast<Wide>(generator_()) * range;
      low = static_cast<std::uint64_t>(product);
    }
  }
  return static_cast<std::size_t>(product >> 64);
}

}  // namespace tambrik::engine
