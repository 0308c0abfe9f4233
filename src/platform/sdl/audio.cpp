#include "platform/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/sdl/wav.h"
#include "sound/synth.h"

namespace tambrik::platform::sdl {
namespace {

// Half the usual rate keeps the 77-second loop at about 3 MB in memory; the synthesized
// sounds have nothing above 11 kHz worth keeping.
constexpr int kRate = 22050;
// About 46 ms per callback: little enough latency for a click, few wake-ups when idle.
constexpr int kBufferFrames = 1024;

// A WAV file read straight from its header and the samples in place, so the music's
// megabytes are never copied into a file image. The samples outlive the reader.
struct WavSource {
  std::array<std::uint8_t, kWavHeaderBytes> header;
  const std::uint8_t* data;
  Sint64 data_bytes;
  Sint64 at = 0;
  Sint64 size() const { return static_cast<Sint64>(kWavHeaderBytes) + data_bytes; }
};

WavSource& source_of(SDL_RWops* rw) { return *static_cast<WavSource*>(rw->hidden.unknown.data1); }

SDL_RWops* wav_reader(std::span<const std::int16_t> samples, int rate) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 =
      new WavSource{wav_header(samples.size(), rate), reinterpret_cast<const std::uint8_t*>(samples.data()),
                    static_cast<Sint64>(samples.size_bytes())};
  rw->size = [](SDL_RWops* self) -> Sint64 { return source_of(self).size(); };
  rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    WavSource& s = source_of(self);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s.at : s.size();
    s.at = std::clamp<Sint64>(base + offset, 0, s.size());
    return s.at;
  };
  rw->read = [](SDL_RWops* self, void* out, size_t size, size_t count) -> size_t {
    WavSource& s = source_of(self);
    if (size == 0) return 0;
    const Sint64 wanted = std::min<Sint64>(static_cast<Sint64>(size * count), s.size() - s.at);
    const Sint64 whole = wanted / static_cast<Sint64>(size) * static_cast<Sint64>(size);
    auto* to = static_cast<std::uint8_t*>(out);
    for (Sint64 done = 0; done < whole;) {
      const auto header = static_cast<Sint64>(kWavHeaderBytes);
      const std::uint8_t* from = s.at < header ? s.header.data() + s.at : s.data + (s.at - header);
      const Sint64 piece = std::min(whole - done, s.at < header ? header - s.at : s.size() - s.at);
      std::memcpy(to + done, from, static_cast<std::size_t>(piece));
      done += piece;
      s.at += piece;
    }
    return static_cast<size_t>(whole) / size;
  };
  rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
  rw->close = [](SDL_RWops* self) -> int {
    delete &source_of(self);
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

}  // namespace

SdlAudio::SdlAudio(bool enabled) {
  if (!enabled || !open_device()) return;
  int rate = kRate;
  Mix_QuerySpec(&rate, nullptr, nullptr);

  const std::vector<std::uint8_t> click = wav_file(sound::click_samples(rate), rate);
  click_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(click.data(), static_cast<int>(click.size())), 1);

  music_rate_ = rate;
  music_job_ = std::async(std::launch::async, [rate] {
    std::vector<std::int16_t> samples = sound::music_samples(rate);
    if (SDL_BYTEORDER == SDL_BIG_ENDIAN) {
      for (std::int16_t& s : samples) s = static_cast<std::int16_t>(SDL_Swap16(static_cast<Uint16>(s)));
    }
#if defined(__GLIBC__)
    // Making the music leaves megabytes of freed scratch in this thread's heap, which only
    // this thread can hand back.
    malloc_trim(0);
#endif
    return samples;
  });
}

SdlAudio::~SdlAudio() {
  if (music_job_.valid()) music_job_.wait();
  if (!open_) return;
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  if (music_) Mix_FreeMusic(music_);
  if (click_) Mix_FreeChunk(click_);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open_device() {
  auto open = [] {
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
           Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, kBufferFrames) == 0;
  };
  if (!open()) {
    // No usable device (a server without sound, a container): the dummy driver keeps the
    // mixer working, so the music's state behaves the same and nothing is heard.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!open()) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
  }
  open_ = true;
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "";
  return true;
}

void SdlAudio::poll() {
  if (!music_job_.valid() || music_job_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return;
  music_samples_ = music_job_.get();
  SDL_RWops* reader = wav_reader(music_samples_, music_rate_);
  music_ = reader ? Mix_LoadMUS_RW(reader, 1) : nullptr;
  if (!music_) {
    music_samples_ = {};
    return;
  }
  // Started while it was being made: it begins now, from its start.
  if (wanted_ && !paused_) play_from_start();
}

void DeferredAudio::open() {
  if (device_) return;
  device_ = std::make_unique<SdlAudio>(enabled_);
  if (wanted_) device_->start_music_loop();
  if (paused_) device_->pause_music();
}

SdlAudio& DeferredAudio::device() {
  open();
  return *device_;
}

void DeferredAudio::poll() {
  if (device_) device_->poll();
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

void SdlAudio::play_from_start() {
  if (music_) Mix_PlayMusic(music_, -1);
}

void SdlAudio::play_click() {
  if (click_) Mix_PlayChannel(-1, click_, 0);
}

void SdlAudio::start_music_loop() {
  wanted_ = true;
  paused_ = false;
  play_from_start();
}

void SdlAudio::pause_music() {
  paused_ = true;
  if (music_) Mix_PauseMusic();
}

void SdlAudio::resume_music() {
  paused_ = false;
  wanted_ = true;
  if (!music_) return;
  if (Mix_PlayingMusic() && Mix_PausedMusic()) {
    Mix_ResumeMusic();
  } else if (!Mix_PlayingMusic()) {
    play_from_start();  // paused before the music was ready: it never began
  }
}

}  // namespace tambrik::platform::sdl
