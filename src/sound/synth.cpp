#include "sound/synth.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

namespace tambrik::sound {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeatSeconds = 0.6;  // 100 beats a minute: lively, but the text stays in charge
constexpr int kBeatsPerBar = 4;
constexpr int kEighthsPerBar = 8;

// ---- The tune -------------------------------------------------------------------------

struct Chord {
  std::string_view name;
  int bass;                // MIDI note of the root, low
  std::array<int, 3> pad;  // MIDI notes of the pad voicing, kept close to middle C
};

// clang-format off
constexpr std::array kChords = {
  //    name  bass   pad
  Chord{"Am",  45, {57, 60, 64}},
  Chord{"C",   48, {55, 60, 64}},
  Chord{"D",   50, {54, 57, 62}},
  Chord{"Dm",  50, {53, 57, 62}},
  Chord{"E",   40, {56, 59, 64}},
  Chord{"Em",  40, {55, 59, 64}},
  Chord{"F",   41, {53, 57, 60}},
  Chord{"G",   43, {55, 59, 62}},
};
// clang-format on

struct Section {
  std::string_view chords;  // one chord a bar
  std::string_view melody;  // note+octave/eighths, "r" a rest; every bar fills 8 eighths
  double melody_gain;
  double shaker_gain;  // offbeat brushes; 0 keeps a section bare
};

// A minor with a Dorian D major: cheerful, with a question in it. The last bar sits
// on E so that the loop falls back into its first A minor as if it were written on.
// clang-format off
constexpr std::array kSections = {
  Section{"Am D Am D F G Am E",
          "e5/2 a5/1 b5/1 c6/2 b5/1 a5/1  f#5/3 e5/1 d5/2 a4/2  e5/2 a5/1 b5/1 c6/1 d6/1 e6/2  "
          "d6/3 c6/1 a5/4  c6/2 a5/1 c6/1 f6/2 e6/1 d6/1  d6/2 b5/1 d6/1 g6/2 f6/1 e6/1  "
          "e6/1 c6/1 a5/1 c6/1 e6/2 d6/1 c6/1  b5/3 g#5/1 e5/4",
          1.0, 0.0},
  Section{"F G Em Am Dm G C E",
          "a5/1 c6/1 f6/1 c6/1 a5/2 c6/2  b5/1 d6/1 g6/1 d6/1 b5/2 d6/2  e6/3 d6/1 b5/2 g5/2  "
          "a5/2 c6/1 e6/1 a6/4  f6/1 e6/1 d6/1 a5/1 f5/2 a5/2  g5/1 b5/1 d6/1 f6/1 e6/2 d6/2  "
          "e6/2 g6/2 c6/2 e6/1 d6/1  d6/2 b5/2 g#5/2 e5/2",
          0.9, 1.0},
  Section{"Am D Am D F G Am E",
          "e5/1 a5/1 c6/1 e6/1 d6/1 c6/1 b5/1 a5/1  f#5/2 a5/2 d6/3 c6/1  c6/1 b5/1 a5/1 e5/1 a5/2 c6/2  "
          "d6/1 e6/1 f#6/2 e6/2 d6/2  c6/1 a5/1 f5/1 a5/1 c6/2 f6/2  e6/1 d6/1 b5/1 g5/1 b5/2 d6/2  "
          "c6/2 e6/2 a6/2 g6/1 e6/1  g#6/2 e6/1 d6/1 b5/4",
          1.0, 0.6},
  Section{"C Am F G C Em Dm E",
          "g5/4 e6/2 d6/2  c6/4 a5/4  a5/2 c6/2 f6/2 e6/2  d6/6 r/2  e6/2 g6/2 e6/2 c6/2  "
          "b5/2 e6/2 g6/3 f#6/1  f6/2 d6/2 a5/2 f5/2  e5/1 g#5/1 b5/1 d6/1 e6/2 b5/2",
          0.75, 0.0},
};
// clang-format on

const Chord& chord_named(std::string_view name) {
  for (const Chord& c : kChords) {
    if (c.name == name) return c;
  }
  assert(false && "chord missing from the chord table");
  return kChords[0];
}

// Splits on runs of blanks; calls `f` with each word.
template <typename F>
void for_each_word(std::string_view text, F&& f) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) f(text.substr(i, j - i));
    i = j;
  }
}

struct Note {
  int midi;  // -1 for a rest
  int eighths;
};

// "f#5/3" -> F sharp in octave 5, three eighths long.
Note parse_note(std::string_view word) {
  const std::size_t slash = word.find('/');
  assert(slash != std::string_view::npos && slash + 1 < word.size());
  const int eighths = word[slash + 1] - '0';
  if (word[0] == 'r') return {-1, eighths};
  constexpr std::array<int, 7> kSteps = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  int midi = kSteps[static_cast<std::size_t>(word[0] - 'a')];
  std::size_t k = 1;
  if (word[k] == '#') {
    ++midi;
    ++k;
  } else if (word[k] == 'b' && k + 1 < slash) {
    --midi;
    ++k;
  }
  const int octave = word[k] - '0';
  return {midi + 12 * (octave + 1), eighths};
}

// The share k / n of a span, for envelopes.
double part(std::size_t k, std::size_t n) { return static_cast<double>(k) / static_cast<double>(n); }

// 0 to 1 with level ends: a swell without a corner to hear.
double smooth(double x) { return x * x * (3.0 - 2.0 * x); }

double frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// ---- Voices ---------------------------------------------------------------------------

using Wave = std::vector<float>;

// A tone struck at a place in the loop. The loop is a ring: a tone that rings past the
// end is added on over its start, which is what makes the seam continuous.
struct Strike {
  std::size_t start;
  std::span<const float> wave;  // a made wave's samples, which stay where they are
  float gain;
};

// Adds to `block`, which holds the ring's samples from `from` on, the part of `strike` in it.
void add_strike(std::span<float> block, std::size_t from, std::size_t ring, const Strike& strike) {
  const std::size_t to = from + block.size();
  std::size_t pos = strike.start % ring, k = 0;
  while (k < strike.wave.size()) {
    const std::size_t run = std::min(strike.wave.size() - k, ring - pos);
    const std::size_t lo = std::max(pos, from), hi = std::min(pos + run, to);
    for (std::size_t p = lo; p < hi; ++p) block[p - from] += strike.gain * strike.wave[k + (p - pos)];
    k += run;
    pos = 0;
  }
}

// A sine that turns by multiplying a unit complex number: far cheaper than std::sin per sample.
class Phasor {
 public:
  Phasor(double freq, int rate) {
    const double w = 2.0 * kPi * freq / rate;
    step_c_ = std::cos(w);
    step_s_ = std::sin(w);
  }
  void advance() {
    const double c = c_ * step_c_ - s_ * step_s_;
    s_ = s_ * step_c_ + c_ * step_s_;
    c_ = c;
    // Rounding lets the radius creep; pull it back now and then.
    if (++count_ == 512) {
      count_ = 0;
      const double r = 1.0 / std::sqrt(c_ * c_ + s_ * s_);
      c_ *= r;
      s_ *= r;
    }
  }
  double cos() const { return c_; }
  double sin() const { return s_; }

 private:
  double c_ = 1.0, s_ = 0.0, step_c_ = 1.0, step_s_ = 0.0;
  int count_ = 0;
};

struct Pluck {
  double gain;
  double decay_seconds;  // time for the body of the note to fall to 1/e
  double length_seconds;
  double second;  // weights of the 2nd and 4th harmonics; they die away faster
  double fourth;
};

constexpr Pluck kMusicBox{0.30, 0.34, 1.2, 0.35, 0.22};
constexpr Pluck kBass{0.42, 0.42, 1.3, 0.30, 0.04};

// A struck tone: quick attack, exponential fall, the upper harmonics falling faster.
Wave pluck_wave(double freq, const Pluck& p, int rate) {
  const auto length = static_cast<std::size_t>(p.length_seconds * rate);
  const auto attack = static_cast<std::size_t>(0.004 * rate);
  const auto release = static_cast<std::size_t>(0.06 * rate);
  const double fall = std::exp(-1.0 / (p.decay_seconds * rate));
  Phasor osc(freq, rate);
  double e = 1.0;
  Wave wave(length);
  for (std::size_t k = 0; k < length; ++k) {
    const double s = osc.sin(), c = osc.cos();
    const double s2 = 2.0 * s * c;
    const double c2 = 1.0 - 2.0 * s * s;
    const double s4 = 2.0 * s2 * c2;
    double shape = 1.0;
    if (k < attack) shape = part(k, attack);
    if (k + release > length) shape = part(length - k, release);
    wave[k] = static_cast<float>(p.gain * shape * e * (s + p.second * e * s2 + p.fourth * e * e * s4));
    e *= fall;
    osc.advance();
  }
  return wave;
}

// A soft sustained chord: each tone two slightly detuned sines, swelling in and out.
Wave pad_wave(const Chord& chord, std::size_t hold, int rate) {
  const auto swell = static_cast<std::size_t>(0.5 * rate);
  const auto fade = static_cast<std::size_t>(0.9 * rate);
  const std::size_t length = hold + fade;
  Wave wave(length, 0.0f);
  for (int note : chord.pad) {
    const double freq = frequency(note);
    Phasor a(freq * 0.9985, rate), b(freq * 1.0015, rate);
    for (std::size_t k = 0; k < length; ++k) {
      double shape = 1.0;
      if (k < swell) shape = smooth(part(k, swell));
      if (k >= hold) shape *= 1.0 - smooth(part(k - hold, fade));
      const double tone = a.sin() + b.sin() + 0.15 * 2.0 * a.sin() * a.cos();
      wave[k] += static_cast<float>(shape * tone);
      a.advance();
      b.advance();
    }
  }
  return wave;
}

// A brushed offbeat: a few milliseconds of bright noise, new noise every time.
Wave brush_wave(std::uint32_t& seed, int rate) {
  const auto length = static_cast<std::size_t>(0.035 * rate);
  const double fall = std::exp(-1.0 / (0.007 * rate));
  double env = 1.0, last = 0.0;
  Wave wave(length);
  for (std::size_t k = 0; k < length; ++k) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    const double shape = k + 64 > length ? part(length - k, 64) : 1.0;
    wave[k] = static_cast<float>(env * shape * (noise - last));  // the difference keeps it airy
    last = noise;
    env *= fall;
  }
  return wave;
}

// A struck note sounds the same every time: each pitch is rendered once and mixed in
// as often as the tune plays it.
class Tones {
 public:
  Tones(const Pluck& pluck, int rate) : pluck_(pluck), rate_(rate) {}
  const Wave& of(int midi) {
    auto it = std::find_if(made_.begin(), made_.end(), [&](const auto& m) { return m.first == midi; });
    if (it != made_.end()) return it->second;
    return made_.emplace_back(midi, pluck_wave(frequency(midi), pluck_, rate_)).second;
  }

 private:
  Pluck pluck_;
  int rate_;
  std::vector<std::pair<int, Wave>> made_;
};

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

bool rate_ok(int rate) { return rate >= kMinRate && rate <= kMaxRate; }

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
    phase += 2.0 * kPi * freq / rate;
    seed = seed * 1664525u + 1013904223u;
    const double noise = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    const double body = std::sin(phase) * std::exp(-t / 0.007);
    const double breath = 0.35 * (noise - last) * std::exp(-t / 0.0015);
    last = noise;
    double shape = std::min(1.0, t / 0.0008);
    if (k + fade > length) shape *= part(length - k, fade);
    mix[k] = static_cast<float>(shape * (body + breath));
  }
  return to_samples(mix, 0.35);
}

std::vector<std::int16_t> music_samples(int rate) {
  if (!rate_ok(rate)) return {};
  const double beat = kBeatSeconds * rate;  // samples a beat, not rounded, so bars never drift
  const double eighth = beat / 2.0;
  std::size_t bars = 0;
  for (const Section& s : kSections) for_each_word(s.chords, [&](std::string_view) { ++bars; });
  const auto total = static_cast<std::size_t>(std::llround(static_cast<double>(bars) * kBeatsPerBar * beat));
  auto at = [&](double eighths) { return static_cast<std::size_t>(std::llround(eighths * eighth)); };

  std::vector<Strike> strikes;
  auto strike = [&](std::size_t start, const Wave& wave, double gain) {
    strikes.push_back({start, wave, static_cast<float>(gain)});
  };
  // The music box in a small room: two soft echoes after every note.
  const std::size_t echo1 = at(1.5), echo2 = at(3.0);
  Tones box(kMusicBox, rate), bass(kBass, rate);
  std::vector<std::pair<std::string_view, Wave>> pads;
  std::vector<Wave> brushes;
  std::uint32_t seed = 2024u;
  double bar_start = 0.0;  // in eighths
  for (const Section& section : kSections) {
    double t = bar_start;
    for_each_word(section.melody, [&](std::string_view word) {
      const Note n = parse_note(word);
      if (n.midi >= 0) {
        const Wave& tone = box.of(n.midi);
        strike(at(t), tone, section.melody_gain);
        strike(at(t) + echo1, tone, 0.28 * section.melody_gain);
        strike(at(t) + echo2, tone, 0.12 * section.melody_gain);
      }
      t += n.eighths;
    });
    double bar = bar_start;
    for_each_word(section.chords, [&](std::string_view name) {
      const Chord& chord = chord_named(name);
      auto pad = std::find_if(pads.begin(), pads.end(), [&](const auto& p) { return p.first == name; });
      if (pad == pads.end()) pad = pads.emplace(pads.end(), name, pad_wave(chord, at(kEighthsPerBar), rate));
      strike(at(bar), pad->second, 0.035);
      strike(at(bar), bass.of(chord.bass), 1.0);
      strike(at(bar + 4), bass.of(chord.bass + 7), 0.8);
      if (section.shaker_gain > 0.0) {
        for (int k = 1; k < kEighthsPerBar; k += 2) {
          const double accent = k == 3 || k == 7 ? 1.0 : 0.6;
          strike(at(bar + k), brushes.emplace_back(brush_wave(seed, rate)),
                 0.05 * section.shaker_gain * accent);
        }
      }
      bar += kEighthsPerBar;
    });
    assert(t == bar && "melody and chords of a section differ in length");
    bar_start = bar;
  }

  // Mixed a block at a time, twice: once for the loudest sample, then into 16 bits at the
  // level that gives it. A whole mix in floats beside the result would be three times its size.
  constexpr std::size_t kBlock = 8192;
  std::vector<float> block(kBlock);
  auto mix_block = [&](std::size_t from) {
    const std::span<float> part = std::span(block).first(std::min(kBlock, total - from));
    std::fill(part.begin(), part.end(), 0.0f);
    for (const Strike& s : strikes) add_strike(part, from, total, s);
    return part;
  };
  float peak = 0.0f;
  for (std::size_t from = 0; from < total; from += kBlock) {
    for (float v : mix_block(from)) peak = std::max(peak, std::abs(v));
  }
  const double scale = level_scale(peak, 0.6);
  std::vector<std::int16_t> out(total);
  for (std::size_t from = 0; from < total; from += kBlock) {
    const std::span<float> part = mix_block(from);
    for (std::size_t j = 0; j < part.size(); ++j) out[from + j] = quantize(part[j], scale);
  }
  return out;
}

}  // namespace tambrik::sound
