#include "platform/sdl/audio.h"

#include <SDL.h>

#include <chrono>

#include "platform/sdl/wav.h"
#include "sound/synth.h"

namespace tambrik::platform::sdl {
namespace {

// Half the usual rate keeps the 77-second loop at about 3 MB in memory; the synthesized
// sounds have nothing above 11 kHz worth keeping.
constexpr int kRate = 22050;
// About 46 ms per callback: little enough latency for a click, few wake-ups when idle.
constexpr int kBufferFrames = 1024;

}  // namespace

SdlAudio::SdlAudio(bool enabled) {
  if (!enabled || !open_device()) return;
  int rate = kRate;
  Mix_QuerySpec(&rate, nullptr, nullptr);

  const std::vector<std::uint8_t> click = wav_file(sound::click_samples(rate), rate);
  click_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(click.data(), static_cast<int>(click.size())), 1);

  music_job_ = std::async(std::launch::async, [rate] {
    const std::vector<std::int16_t> samples = sound::music_samples(rate);
    return wav_file(samples, rate);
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
  music_wav_ = music_job_.get();
  music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(music_wav_.data(), static_cast<int>(music_wav_.size())), 1);
  if (!music_) {
    music_wav_ = {};
    return;
  }
  // Started while it was being made: it begins now, from its start.
  if (wanted_ && !paused_) play_from_start();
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
