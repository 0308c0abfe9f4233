// A complete RIFF/WAVE file in memory around mono 16-bit samples, so the
// synthesized sounds load through the audio library's ordinary WAV readers.
// Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tambrik::platform::sdl {

inline constexpr std::size_t kWavHeaderBytes = 44;

// The PCM header (little-endian) of `sample_count` samples at `rate`.
std::array<std::uint8_t, kWavHeaderBytes> wav_header(std::size_t sample_count, int rate);

// The header followed by the samples.
std::vector<std::uint8_t> wav_file(std::span<const std::int16_t> samples, int rate);

}  // namespace tambrik::platform::sdl
