// The game's random source: a standard generator, reseeded unpredictably, or with
// one fixed seed at every reseed for reproducible runs. Standard library only.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "engine/platform.h"

namespace tambrik::engine {

class StdRandom final : public Random {
 public:
  explicit StdRandom(std::optional<std::uint64_t> fixed_seed = std::nullopt);
  void reseed() override;
  double uniform() override;
  std::size_t pick(std::size_t count) override;

 private:
  std::optional<std::uint64_t> fixed_seed_;
  std::mt19937_64 generator_;
};

}  // namespace tambrik::engine
