#include "platform/web/audio.h"

#include <emscripten.h>

#include "platform/web/bridge.h"
#include "sound/click.h"

namespace tambrik::platform::web {
namespace {

// Music is made an eighth of a second at a time (about 1.5 ms of work on a phone's CPU)
// until the time it may take is used: two seconds at once took some 25 ms there.
constexpr std::size_t kChunkSamples = WebAudio::kRate / 8;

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

bool WebAudio::make_some(std::chrono::microseconds budget) {
  if (handed_) return false;
  const double until = emscripten_get_now() + static_cast<double>(budget.count()) / 1000.0;
  do {
    if (music_.make(kChunkSamples)) break;
  } while (emscripten_get_now() < until);
  if (!music_.done()) return true;
  handed_ = true;
  const auto samples = music_.samples();
  tambrik_page_sound_music_samples(samples.data(), static_cast<int>(samples.size()),
                                   static_cast<int>(music_.loop_start()), kRate);
  // The page keeps its own copy; this one goes.
  music_ = sound::MusicTake(0);
  return false;
}

}  // namespace tambrik::platform::web
