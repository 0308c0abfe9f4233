#include "sound/click.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace tambrik::sound {
namespace {

// The factor that brings the loudest sample to `peak_level` of full scale.
double level_scale(float peak, double peak_level) { return peak > 0.0f ? peak_level * 32767.0 / peak : 0.0; }

std::int16_t quantize(float v, double scale) {
  const double x = v * scale;
  return static_cast<std::int16_t>(x + (x < 0.0 ? -0.5 : 0.5));  // rounds half away from zero
}

std::vector<std::int16_t> to_samples(const std::vector<float>& mix, double peak_level) {
  float peak = 0.0f;
  for (float v : mix) peak = std::max(peak, std::abs(v));
  const double scale = level_scale(peak, peak_level);
  std::vector<std::int16_t> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) out[i] = quantize(mix[i], scale);
  return out;
}

}  // namespace

std::vector<std::int16_t> click_samples(int rate) {
  if (!rate_ok(rate)) return {};
  // A small wooden knock: a tone that drops in pitch as it dies, with a breath of noise
  // on the strike. Soft, so that a hundred taps an hour never grate.
  const auto length = static_cast<std::size_t>(0.040 * rate);
  const auto fade = static_cast<std::size_t>(0.006 * rate);
  std::vector<float> mix(length, 0.0f);
  double phase = 0.0, last = 0.0;
  std::uint32_t seed = 12345u;
  for (std::size_t k = 0; k < length; ++k) {
    const double t = static_cast<double>(k) / rate;
    const double freq = 900.0 + 700.0 * std::exp(-t / 0.004);
    phase += 2.0 * std::numbers::pi * freq / rate;
    seed = next_noise(seed);
    const double noise = noise_of(seed);
    const double body = std::sin(phase) * std::exp(-t / 0.007);
    const double breath = 0.35 * (noise - last) * std::exp(-t / 0.0015);
    last = noise;
    double shape = std::min(1.0, t / 0.0008);
    if (k + fade > length) shape *= part(length - k, fade);
    mix[k] = static_cast<float>(shape * (body + breath));
  }
  return to_samples(mix, 0.35);
}

}  // namespace tambrik::sound
