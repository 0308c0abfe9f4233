#include "platform/sdl/audio.h"

#include "sound/click.h"

namespace tambrik::platform::sdl {
namespace {

// 32 ms a callback: little enough latency for a click, few wake-ups when idle.
constexpr int kBufferFrames = 512;
// Longer than any click takes to be handed to the device, should its callback stall.
constexpr Uint32 kLongestRing = 250;

}  // namespace

SdlAudio::Locked::Locked(const SdlAudio& audio) : audio_(audio) {
  if (audio_.device_) SDL_LockAudioDevice(audio_.device_);
}

SdlAudio::Locked::~Locked() {
  if (audio_.device_) SDL_UnlockAudioDevice(audio_.device_);
}

SdlAudio::SdlAudio(bool enabled) {
  if (!enabled || !open_device()) return;
  click_samples_ = sound::click_samples(kAudioRate);
  mixer_.set_click(click_samples_);  // the callback is not running yet
  mixer_.set_music(&music_);
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);  // the callback has returned for good once this does
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open_device() {
  SDL_AudioSpec wanted{};
  wanted.freq = kAudioRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferFrames;
  wanted.callback = fill;
  wanted.userdata = this;
  auto open = [&] {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // No changes allowed: SDL converts to the device's own format and rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    return device_ != 0;
  };
  if (!open()) {
    // No usable device (a server without sound, a container): the dummy driver keeps the
    // callback running, so the music's state behaves the same and nothing is heard.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!open()) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
  }
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "";
  return true;
}

void SdlAudio::fill(void* self, Uint8* stream, int bytes) {
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  static_cast<SdlAudio*>(self)->mixer_.mix({out, static_cast<std::size_t>(bytes) / sizeof(std::int16_t)});
}

void SdlAudio::play_click() { Locked(*this)->play_click(); }

void SdlAudio::let_clicks_ring() {
  if (!device_ || hidden_) return;  // a paused device would never take them
  const Uint32 begun = SDL_GetTicks();
  bool rang = false;
  while (Locked(*this)->clicks_ringing() && SDL_GetTicks() - begun < kLongestRing) {
    rang = true;
    SDL_Delay(5);
  }
  // Its last samples are handed over; the device plays them out of its buffer.
  if (rang) SDL_Delay(static_cast<Uint32>(1000 * kBufferFrames / kAudioRate) + 10);
}

void SdlAudio::set_hidden(bool hidden) {
  hidden_ = hidden;
  if (device_) SDL_PauseAudioDevice(device_, hidden ? 1 : 0);
}

void SdlAudio::start_music_loop() { Locked(*this)->play_music(); }

void SdlAudio::pause_music() { Locked(*this)->pause_music(); }

void SdlAudio::resume_music() {
  Locked mixer(*this);
  if (mixer->music_playing()) {
    mixer->resume_music();
  } else {
    mixer->play_music();  // resumed before it was ever started
  }
}

bool SdlAudio::music_paused() const { return Locked(*this)->music_paused(); }

bool SdlAudio::music_heard() const { return !hidden_ && Locked(*this)->music_heard(); }

bool SdlAudio::sounding() const {
  if (hidden_) return false;
  Locked mixer(*this);
  return mixer->music_heard() || mixer->clicks_ringing();
}

void DeferredAudio::open() {
  if (device_) return;
  device_ = std::make_unique<SdlAudio>(enabled_);
  if (wanted_) device_->start_music_loop();
  if (paused_) device_->pause_music();
  if (hidden_) device_->set_hidden(true);
}

DeferredAudio::~DeferredAudio() {
  if (closing_.joinable()) closing_.join();
}

void DeferredAudio::close_soon() {
  if (closing_.joinable()) return;
  enabled_ = false;  // never opened again
  if (device_) closing_ = std::thread([device = std::move(device_)]() mutable { device.reset(); });
}

SdlAudio& DeferredAudio::device() {
  open();
  return *device_;
}

void DeferredAudio::play_click() {
  if (device_) device_->play_click();
}

void DeferredAudio::start_music_loop() {
  wanted_ = true;
  paused_ = false;
  if (device_) device_->start_music_loop();
}

void DeferredAudio::pause_music() {
  paused_ = true;
  if (device_) device_->pause_music();
}

void DeferredAudio::resume_music() {
  paused_ = false;
  wanted_ = true;
  if (device_) device_->resume_music();
}

}  // namespace tambrik::platform::sdl
