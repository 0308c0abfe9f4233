#include "sound/music.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>

#include "sound/signal.h"

namespace tambrik::sound {
namespace {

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

// 0 to 1 with level ends: a swell without a corner to hear.
double smooth(double x) { return x * x * (3.0 - 2.0 * x); }

double frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// ---- Tones ----------------------------------------------------------------------------

using Tone = Music::Tone;

Tone::Phasor phasor(double freq, int rate) {
  const double w = 2.0 * std::numbers::pi * freq / rate;
  return {.step_c = std::cos(w), .step_s = std::sin(w)};
}

inline void turn(Tone::Phasor& p) {
  const double c = p.c * p.step_c - p.s * p.step_s;
  p.s = p.s * p.step_c + p.c * p.step_s;
  p.c = c;
  // Rounding lets the radius creep; pull it back now and then.
  if (++p.turns == 512) {
    p.turns = 0;
    const double r = 1.0 / std::sqrt(p.c * p.c + p.s * p.s);
    p.c *= r;
    p.s *= r;
  }
}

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
Tone pluck_tone(int midi, const Pluck& p, double gain, int rate) {
  Tone t;
  t.kind = Tone::Kind::pluck;
  t.length = static_cast<std::size_t>(p.length_seconds * rate);
  t.rise = static_cast<std::size_t>(0.004 * rate);
  t.fall = static_cast<std::size_t>(0.06 * rate);
  t.env_step = std::exp(-1.0 / (p.decay_seconds * rate));
  t.gain = gain * p.gain;
  t.second = p.second;
  t.fourth = p.fourth;
  t.a = phasor(frequency(midi), rate);
  return t;
}

// One note of a soft sustained chord: two slightly detuned sines, swelling in and out.
Tone pad_tone(int midi, std::size_t hold, double gain, int rate) {
  Tone t;
  t.kind = Tone::Kind::pad;
  t.rise = static_cast<std::size_t>(0.5 * rate);
  t.fall = static_cast<std::size_t>(0.9 * rate);
  t.hold = hold;
  t.length = hold + t.fall;
  t.gain = gain;
  const double freq = frequency(midi);
  t.a = phasor(freq * 0.9985, rate);
  t.b = phasor(freq * 1.0015, rate);
  return t;
}

// A brushed offbeat: a few milliseconds of bright noise, new noise every time.
Tone brush_tone(std::uint32_t& seed, double gain, int rate) {
  Tone t;
  t.kind = Tone::Kind::brush;
  t.length = static_cast<std::size_t>(0.035 * rate);
  t.fall = 64;
  t.env_step = std::exp(-1.0 / (0.007 * rate));
  t.gain = gain;
  t.seed = seed;
  for (std::size_t k = 0; k < t.length; ++k) seed = next_noise(seed);  // the next brush's noise
  return t;
}

// The loudest the mix gets, in its own units (measured; the tests hold the track to it).
// The track is brought to 60 % of full scale by it.
constexpr double kMixPeak = 1.02;

// The most tones that ring together anywhere in the loop, counting the tones of the end
// of one pass that ring on into the next.
std::size_t most_at_once(const std::vector<std::pair<std::size_t, std::size_t>>& spans, std::size_t length) {
  std::vector<std::pair<std::size_t, int>> edges;  // (where, +1 starts / -1 ends)
  for (const auto& [start, n] : spans) {
    const std::size_t end = start + n;
    edges.emplace_back(start, 1);
    if (end <= length) {
      edges.emplace_back(end, -1);
    } else {
      edges.emplace_back(length, -1);
      edges.emplace_back(0, 1);
      edges.emplace_back(end - length, -1);
    }
  }
  std::sort(edges.begin(), edges.end());  // at one place, ends (-1) before starts
  int now = 0, most = 0;
  for (const auto& edge : edges) most = std::max(most, now += edge.second);
  return static_cast<std::size_t>(most);
}

}  // namespace

bool Tone::play(std::span<float> out) {
  // The state is worked on in locals: through `this`, every sample would wait on memory.
  const std::size_t n = std::min(out.size(), length - k);
  std::size_t at = k;
  double e = env;
  Phasor p = a, q = b;
  switch (kind) {
    case Kind::pluck:
      for (std::size_t i = 0; i < n; ++i, ++at) {
        const double s = p.s, c = p.c;
        const double s2 = 2.0 * s * c;
        const double c2 = 1.0 - 2.0 * s * s;
        const double s4 = 2.0 * s2 * c2;
        double shape = 1.0;
        if (at < rise) shape = part(at, rise);
        if (at + fall > length) shape = part(length - at, fall);
        out[i] += static_cast<float>(gain * shape * e * (s + second * e * s2 + fourth * e * e * s4));
        e *= env_step;
        turn(p);
      }
      break;
    case Kind::pad:
      for (std::size_t i = 0; i < n; ++i, ++at) {
        double shape = 1.0;
        if (at < rise) shape = smooth(part(at, rise));
        if (at >= hold) shape *= 1.0 - smooth(part(at - hold, fall));
        out[i] += static_cast<float>(gain * shape * (p.s + q.s + 0.15 * 2.0 * p.s * p.c));
        turn(p);
        turn(q);
      }
      break;
    case Kind::brush: {
      std::uint32_t noise_at = seed;
      double before = last;
      for (std::size_t i = 0; i < n; ++i, ++at) {
        noise_at = next_noise(noise_at);
        const double noise = noise_of(noise_at);
        const double shape = at + fall > length ? part(length - at, fall) : 1.0;
        out[i] += static_cast<float>(gain * e * shape * (noise - before));  // the difference keeps it airy
        before = noise;
        e *= env_step;
      }
      seed = noise_at;
      last = before;
      break;
    }
  }
  k = at;
  env = e;
  a = p;
  b = q;
  return k < length;
}

Music::Music(int rate) {
  if (!rate_ok(rate)) return;
  const double beat = kBeatSeconds * rate;  // samples a beat, not rounded, so bars never drift
  const double eighth = beat / 2.0;
  std::size_t bars = 0;
  for (const Section& s : kSections) for_each_word(s.chords, [&](std::string_view) { ++bars; });
  length_ = static_cast<std::size_t>(std::llround(static_cast<double>(bars) * kBeatsPerBar * beat));
  auto at = [&](double eighths) { return static_cast<std::size_t>(std::llround(eighths * eighth)); };
  // A strike past the end of the pass sounds at the start of the next.
  auto strike = [&](std::size_t start, const Tone& tone) { score_.push_back({start % length_, tone}); };

  // The music box in a small room: two soft echoes after every note.
  echo1_ = at(1.5);
  echo2_ = at(3.0);
  echo_.assign(echo2_ + 1, 0.0f);
  std::uint32_t seed = 2024u;
  double bar_start = 0.0;  // in eighths
  for (const Section& section : kSections) {
    double t = bar_start;
    for_each_word(section.melody, [&](std::string_view word) {
      const Note n = parse_note(word);
      if (n.midi >= 0) {
        Tone tone = pluck_tone(n.midi, kMusicBox, section.melody_gain, rate);
        tone.echoed = true;
        strike(at(t), tone);
      }
      t += n.eighths;
    });
    double bar = bar_start;
    for_each_word(section.chords, [&](std::string_view name) {
      const Chord& chord = chord_named(name);
      for (int note : chord.pad) strike(at(bar), pad_tone(note, at(kEighthsPerBar), 0.035, rate));
      strike(at(bar), pluck_tone(chord.bass, kBass, 1.0, rate));
      strike(at(bar + 4), pluck_tone(chord.bass + 7, kBass, 0.8, rate));
      if (section.shaker_gain > 0.0) {
        for (int k = 1; k < kEighthsPerBar; k += 2) {
          const double accent = k == 3 || k == 7 ? 1.0 : 0.6;
          strike(at(bar + k), brush_tone(seed, 0.05 * section.shaker_gain * accent, rate));
        }
      }
      bar += kEighthsPerBar;
    });
    assert(t == bar && "melody and chords of a section differ in length");
    bar_start = bar;
  }
  std::stable_sort(score_.begin(), score_.end(),
                   [](const Strike& x, const Strike& y) { return x.start < y.start; });

  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const Strike& s : score_) {
    spans.emplace_back(s.start, s.tone.length);
    const std::size_t end = s.start + s.tone.length + (s.tone.echoed ? echo2_ : 0);
    if (end > length_) overhang_ = std::max(overhang_, end - length_);
  }
  ringing_.reserve(most_at_once(spans, length_));  // so that playing never allocates
  scale_ = 0.6 * 32767.0 / kMixPeak;
}

void Music::restart() {
  ringing_.clear();
  std::fill(echo_.begin(), echo_.end(), 0.0f);
  echo_at_ = 0;
  at_ = 0;
  next_ = 0;
}

void Music::add_to(std::span<std::int32_t> out) {
  if (empty()) return;
  for (std::size_t done = 0; done < out.size();) {
    for (; next_ < score_.size() && score_[next_].start == at_; ++next_)
      ringing_.push_back(score_[next_].tone);
    // Up to the next strike, so that every tone starts on its own sample.
    const std::size_t until = (next_ < score_.size() ? score_[next_].start : length_) - at_;
    const std::size_t n = std::min({kBlock, out.size() - done, until});
    const std::span<float> mix(block_.data(), n), box(box_.data(), n);
    std::fill(mix.begin(), mix.end(), 0.0f);
    std::fill(box.begin(), box.end(), 0.0f);
    std::size_t kept = 0;
    for (Tone& tone : ringing_) {
      if (tone.play(tone.echoed ? box : mix)) ringing_[kept++] = tone;
    }
    ringing_.resize(kept);
    // The music box goes on into the room's echoes, then with them into the mix.
    const std::size_t ring = echo_.size();
    auto step = [ring](std::size_t& i) { i = i + 1 == ring ? 0 : i + 1; };
    std::size_t write = echo_at_, first = (echo_at_ + ring - echo1_) % ring,
                second = (echo_at_ + ring - echo2_) % ring;
    for (std::size_t j = 0; j < n; ++j, step(write), step(first), step(second)) {
      echo_[write] = box[j];
      mix[j] += box[j] + 0.28f * echo_[first] + 0.12f * echo_[second];
    }
    echo_at_ = write;
    for (std::size_t j = 0; j < n; ++j) {
      const double x = mix[j] * scale_;
      out[done + j] += static_cast<std::int32_t>(x + (x < 0.0 ? -0.5 : 0.5));  // half away from zero
    }
    done += n;
    at_ += n;
    if (at_ == length_) {
      at_ = 0;
      next_ = 0;
    }
  }
}

}  // namespace tambrik::sound
