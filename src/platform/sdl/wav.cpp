/*
 * Header fields are appended in file order to a byte vector through small little-endian writers,
 * then copied into the fixed array; the whole-file function puts the samples after it with the
 * same writers.
 */
#include "platform/sdl/wav.h"

#include <algorithm>
#include <string_view>

namespace tambrik::platform::sdl {
namespace {

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Shifting puts the low byte first whatever the host's byte order.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_tag(std::vector<std::uint8_t>& out, std::string_view tag) {
  for (char c : tag) out.push_back(static_cast<std::uint8_t>(c));
}

}  // namespace

std::array<std::uint8_t, kWavHeaderBytes> wav_header(std::size_t sample_count, int rate) {
  constexpr std::uint16_t kChannels = 1;
  constexpr std::uint16_t kBytesPerSample = 2;
  // The size fields hold 32 bits, so 36 + 2 * sample_count must stay below 2^32.
  const auto data_bytes = static_cast<std::uint32_t>(sample_count * kBytesPerSample);
  const auto sample_rate = static_cast<std::uint32_t>(rate > 0 ? rate : 0);

  std::vector<std::uint8_t> out;
  out.reserve(kWavHeaderBytes);
  put_tag(out, "RIFF");
  // Counts what follows this field: 44 header bytes less the first 8, plus the data. For 100
  // samples, 236.
  put_u32(out, 36 + data_bytes);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, kChannels);
  put_u32(out, sample_rate);
  put_u32(out, sample_rate * kChannels * kBytesPerSample);
  put_u16(out, kChannels * kBytesPerSample);
  put_u16(out, 16);
  put_tag(out, "data");
  put_u32(out, data_bytes);
  std::array<std::uint8_t, kWavHeaderBytes> header{};
  // The fields above must total exactly 44 bytes; one more would write past the array.
  std::copy(out.begin(), out.end(), header.begin());
  return header;
}

std::vector<std::uint8_t> wav_file(std::span<const std::int16_t> samples, int rate) {
  const std::array<std::uint8_t, kWavHeaderBytes> header = wav_header(samples.size(), rate);
  std::vector<std::uint8_t> out(header.begin(), header.end());
  out.reserve(kWavHeaderBytes + samples.size() * 2);
  for (std::int16_t s : samples) put_u16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace tambrik::platform::sdl
