// Mixes the game's two kinds of sound into the device's buffer: the music loop,
// which plays round and round until paused, and clicks, several of which may ring
// at once. Mono signed 16-bit samples at one rate, so mixing is adding. Keeps
// the music and a view of the click's samples, which the caller owns and keeps
// alive. Not thread-safe: the audio backend holds its device's lock around every call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sound/music.h"

namespace tambrik::sound {

class Mixer {
 public:
  // Clicks that can ring together; a new one past these replaces the oldest.
  static constexpr std::size_t kVoices = 4;

  void set_click(std::span<const std::int16_t> click);  // stops the clicks that ring
  // The loop, started again if it plays; until it is set, the music is silent whatever
  // its state.
  void set_music(Music* music);

  void play_click();
  void play_music();  // from the start of the loop
  void pause_music() { paused_ = true; }
  void resume_music() { paused_ = false; }         // from where it was paused
  bool music_playing() const { return playing_; }  // also while paused
  bool music_paused() const { return paused_; }
  // Playing, not paused, and with samples to play: what a listener hears.
  bool music_heard() const { return playing_ && !paused_ && music_ && !music_->empty(); }

  // A click has samples still to hand out.
  bool clicks_ringing() const;

  // Fills `out` with the next samples of everything that sounds, silence elsewhere.
  void mix(std::span<std::int16_t> out);

 private:
  std::span<const std::int16_t> click_;
  Music* music_ = nullptr;
  bool playing_ = false;
  bool paused_ = false;
  std::array<std::size_t, kVoices> voice_at_{};  // each click's next sample
  std::array<bool, kVoices> voice_on_{};
};

}  // namespace tambrik::sound
