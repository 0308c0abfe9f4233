#include "engine/random.h"

#include <cassert>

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

double StdRandom::uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(generator_); }

std::size_t StdRandom::pick(std::size_t count) {
  assert(count > 0);
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator_);
}

}  // namespace tambrik::engine
