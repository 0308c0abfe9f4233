// A complete RIFF/WAVE file in memory around mono 16-bit samples, so the
// synthesized sounds load through the audio library's ordinary WAV readers.
// Standard library only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tambrik::platform::sdl {

// The 44-byte PCM header (little-endian) followed by the samples.
std::vector<std::uint8_t> wav_file(std::span<const std::int16_t> samples, int rate);

}  // namespace tambrik::platform::sdl
