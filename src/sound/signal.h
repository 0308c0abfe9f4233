// What the game's sounds share: the sample rates they can be made at, and the small
// pieces of signal they are made of.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace tambrik::sound {

inline constexpr int kMinRate = 8000;
inline constexpr int kMaxRate = 192000;

inline bool rate_ok(int rate) { return rate >= kMinRate && rate <= kMaxRate; }

// The share k / n of a span, for envelopes.
inline double part(std::size_t k, std::size_t n) { return static_cast<double>(k) / static_cast<double>(n); }

// A sum of 16-bit samples back in 16 bits: loud sounds meeting saturate instead of wrapping.
inline std::int16_t clip16(std::int32_t sum) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(sum, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

// White noise from a linear congruential generator: the next state, and its value in [-1, 1).
inline std::uint32_t next_noise(std::uint32_t seed) { return seed * 1664525u + 1013904223u; }
inline double noise_of(std::uint32_t seed) {
  return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
}

}  // namespace tambrik::sound
