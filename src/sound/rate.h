// The sample rates the game's sounds can be made at.
#pragma once

namespace tambrik::sound {

inline constexpr int kMinRate = 8000;
inline constexpr int kMaxRate = 192000;

inline bool rate_ok(int rate) { return rate >= kMinRate && rate <= kMaxRate; }

}  // namespace tambrik::sound
