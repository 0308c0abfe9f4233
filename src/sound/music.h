// The game's looping music track, synthesized while it plays. What is kept is the score
// (every note of one pass, with the state its tone starts from) and the few tones that
// ring at the moment, instead of 77 seconds of samples (2.5 MB at 16 kHz). Standard
// library only. Not thread-safe: the audio backend holds its device's lock around every
// call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tambrik::sound {

class Music {
 public:
  // Mono samples at `rate`; outside the rates of signal.h the track
  // is empty and adds nothing.
  explicit Music(int rate);

  std::size_t length() const { return length_; }  // samples a pass: about 77 s
  // Samples into the next pass that the last notes of a pass, and their echoes, still
  // ring: from there on every pass sounds as the first, sample for sample.
  std::size_t overhang() const { return overhang_; }
  bool empty() const { return length_ == 0; }

  // Back to the start of the loop, with nothing ringing.
  void restart();

  // Adds the next `out.size()` samples, in 16-bit units, and moves on. Round and round:
  // the notes that ring past the end of a pass ring on over the start of the next.
  // Allocates nothing (the room for ringing tones is made up front).
  void add_to(std::span<std::int32_t> out);

  // Room for the tones that ring at once, made for the most that ever do; for tests.
  std::size_t ringing_room() const { return ringing_.capacity(); }

  // A tone from its strike to its end, whatever kind it is; public only so that the
  // functions that make each kind can fill one in.
  struct Tone {
    enum class Kind : std::uint8_t { pluck, pad, brush };
    Kind kind = Kind::pluck;
    std::size_t k = 0;       // samples played so far
    std::size_t length = 0;  // samples in all
    std::size_t rise = 0;    // attack (pluck) or swell (pad), in samples
    std::size_t fall = 0;    // release (pluck), fade (pad), tail fade (brush)
    std::size_t hold = 0;    // pad: where the fade begins
    double gain = 0.0;
    double env = 1.0, env_step = 1.0;   // exponential decay: pluck's body, brush's burst
    double second = 0.0, fourth = 0.0;  // pluck: weights of the 2nd and 4th harmonics
    // Oscillators that turn by multiplying a unit complex number: far cheaper than
    // std::sin per sample. Pad tones use both, slightly detuned; plucks only `a`.
    struct Phasor {
      double c = 1.0, s = 0.0, step_c = 1.0, step_s = 0.0;
      int turns = 0;
    } a, b;
    std::uint32_t seed = 0;  // brush: its noise
    double last = 0.0;       // brush: the previous noise sample
    bool echoed = false;     // the music box, which the room echoes

    // Adds the next samples to `out`; false once the tone has ended.
    bool play(std::span<float> out);
  };

 private:
  struct Strike {
    std::size_t start;  // within the pass
    Tone tone;
  };

  static constexpr std::size_t kBlock = 256;

  std::vector<Strike> score_;  // by start
  std::vector<Tone> ringing_;  // its capacity is the most that ever ring together
  std::size_t length_ = 0;
  std::size_t overhang_ = 0;
  std::size_t at_ = 0;    // the next sample of the pass
  std::size_t next_ = 0;  // the next strike of the score
  double scale_ = 0.0;    // from the mix's units to 16-bit ones
  std::array<float, kBlock> block_{};
  std::array<float, kBlock> box_{};    // the echoed tones, before their echoes
  std::vector<float> echo_;            // the echoed tones' last samples, round a ring
  std::size_t echo1_ = 0, echo2_ = 0;  // the echoes' delays
  std::size_t echo_at_ = 0;            // where the next echoed sample goes in the ring
};

}  // namespace tambrik::sound
