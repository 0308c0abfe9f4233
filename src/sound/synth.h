// The game's sounds, synthesized in memory: the soft click of every button and the
// looping music track. Mono signed 16-bit samples at the rate the caller's audio
// device runs at; no files, no audio library. Standard library only, no state kept.
#pragma once

#include <cstdint>
#include <vector>

namespace tambrik::sound {

// Rates the synthesizer accepts; any other rate gives an empty vector.
inline constexpr int kMinRate = 8000;
inline constexpr int kMaxRate = 192000;

// A short wooden tap, about 40 ms, starting and ending at silence.
std::vector<std::int16_t> click_samples(int rate);

// One pass of the music loop (about 77 s). Played back to back it never clicks:
// every note that rings past the end is already folded into the start.
// Takes a few tens of milliseconds in an optimised build; call it off the main thread.
std::vector<std::int16_t> music_samples(int rate);

}  // namespace tambrik::sound
