// The click and the music through SDL's own audio device, mixed in its callback: the
// click made once, the music synthesized as it plays. With no audio device the game
// runs silent: the state the game asks about is kept all the same.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform.h"
#include "sound/mixer.h"
#include "sound/music.h"

namespace tambrik::platform::sdl {

// The rate both sounds are made and mixed at; SDL converts to whatever the device runs at.
// The sounds have nothing above 8 kHz worth making (the music box's highest partial is at
// 7 kHz), and a third of the usual rate is a third of the work in the callback.
inline constexpr int kAudioRate = 16000;

class SdlAudio final : public engine::Audio {
 public:
  // `enabled` false: never opens a device. Otherwise the system's device, then the
  // dummy driver, then silence; never a failure.
  explicit SdlAudio(bool enabled);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play_click() override;
  void start_music_loop() override;
  void pause_music() override;
  void resume_music() override;
  bool music_paused() const override;

  // Returns once the clicks that ring have been played (a click is 40 ms): the back key's
  // click, when the game ends on it, is heard before the device closes.
  void let_clicks_ring();

  // While the window is out of sight the device is paused: the music and a ringing click
  // stop where they are and go on from there when it shows again. The game's own state
  // (music_paused) is not touched.
  void set_hidden(bool hidden);
  bool hidden() const { return hidden_; }

  // For tests and logs.
  bool has_device() const { return device_ != 0; }
  SDL_AudioDeviceID device() const { return device_; }
  const std::string& driver() const { return driver_; }  // empty when silent
  bool music_heard() const;                              // what the device plays now: started and not paused
  bool sounding() const;                                 // the music heard, or a click still to ring

 private:
  bool open_device();
  static void fill(void* self, Uint8* stream, int bytes);  // on SDL's audio thread

  // The mixer, locked against the audio thread while held.
  class Locked {
   public:
    explicit Locked(const SdlAudio& audio);
    ~Locked();
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    sound::Mixer* operator->() const { return &audio_.mixer_; }

   private:
    const SdlAudio& audio_;
  };

  SDL_AudioDeviceID device_ = 0;
  std::string driver_;
  std::vector<std::int16_t> click_samples_;  // read in place by the audio thread
  sound::Music music_{kAudioRate};
  mutable sound::Mixer mixer_;  // also keeps the music's state with no device
  bool hidden_ = false;
};

// The game's audio, whose device opens only when asked to (once the first frame is on
// screen): a sound server can take longer to answer than the whole start-up. Until then
// it keeps the music's state, which it hands to the device when that opens; a click
// before then is not heard (nothing can be touched before the first frame).
class DeferredAudio final : public engine::Audio {
 public:
  explicit DeferredAudio(bool enabled) : enabled_(enabled) {}
  ~DeferredAudio();  // waits for close_soon's work
  DeferredAudio(const DeferredAudio&) = delete;
  DeferredAudio& operator=(const DeferredAudio&) = delete;

  void open();         // the device, now; once
  SdlAudio& device();  // opens it if it is not yet
  bool opened() const { return device_ != nullptr; }
  void let_clicks_ring() {
    if (device_) device_->let_clicks_ring();
  }
  // The window went out of sight, or came back; kept for a device not open yet.
  void set_hidden(bool hidden) {
    hidden_ = hidden;
    if (device_) device_->set_hidden(hidden);
  }
  // As the game ends: the device closes on a worker, since SDL lets its buffer drain first
  // (two buffers' time), while the rest of the game is taken down. Silent from here on.
  void close_soon();

  void play_click() override;
  void start_music_loop() override;
  void pause_music() override;
  void resume_music() override;
  bool music_paused() const override { return device_ ? device_->music_paused() : paused_; }
  bool sounding() const { return device_ && device_->sounding(); }

 private:
  bool enabled_;
  std::unique_ptr<SdlAudio> device_;
  bool wanted_ = false;  // the game has started the music
  bool paused_ = false;
  bool hidden_ = false;
  std::thread closing_;
};

}  // namespace tambrik::platform::sdl
