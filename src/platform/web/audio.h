// The game's sounds in the page. The click and the music are made here, once, and handed
// to the page's Web Audio (page/shell.js), which plays them on the browser's audio
// thread: nothing is mixed on the page's own thread, where a script processor would run
// the synthesis 30 times a second. The music is made a few milliseconds at a time, in the
// frames from the first on and in the page's spare time, and plays once it is whole; its
// state is kept here meanwhile, as the native audio keeps it before its device opens.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/platform.h"
#include "sound/music_take.h"

namespace tambrik::platform::web {

class WebAudio final : public engine::Audio {
 public:
  // The sounds' own rate: nothing in them is above 8 kHz, and the browser resamples for
  // the speakers on its audio thread.
  static constexpr int kRate = 16000;

  WebAudio();

  void play_click() override;
  void start_music_loop() override;
  void pause_music() override;
  void resume_music() override;
  bool music_paused() const override { return paused_; }

  // Makes more of the music for about `budget` (at least a slice), and hands it to the page
  // once it is whole; true while some is left to make.
  bool make_some(std::chrono::microseconds budget);

 private:
  std::vector<std::int16_t> click_;
  sound::MusicTake music_{kRate};
  bool handed_ = false;
  bool paused_ = false;
};

}  // namespace tambrik::platform::web
