#include "platform/web/audio.h"

#include "platform/web/bridge.h"
#include "sound/click.h"

namespace tambrik::platform::web {
namespace {

// Two seconds of music a frame: about a millisecond of work.
constexpr std::size_t kSliceSamples = 2 * WebAudio::kRate;

enum MusicCommand { kStart = 0, kPause = 1, kResume = 2 };

}  // namespace

WebAudio::WebAudio() : click_(sound::click_samples(kRate)) {
  tambrik_page_sound_click_samples(click_.data(), static_cast<int>(click_.size()), kRate);
}

void WebAudio::play_click() { tambrik_page_sound_click(); }

void WebAudio::start_music_loop() {
  paused_ = false;
  tambrik_page_sound_music(kStart);
}

void WebAudio::pause_music() {
  paused_ = true;
  tambrik_page_sound_music(kPause);
}

void WebAudio::resume_music() {
  paused_ = false;
  tambrik_page_sound_music(kResume);
}

void WebAudio::make_some() {
  if (handed_) return;
  if (!music_.make(kSliceSamples)) return;
  handed_ = true;
  const auto samples = music_.samples();
  tambrik_page_sound_music_samples(samples.data(), static_cast<int>(samples.size()),
                                   static_cast<int>(music_.loop_start()), kRate);
  // The page keeps its own copy; this one goes.
  music_ = sound::MusicTake(0);
}

}  // namespace tambrik::platform::web
