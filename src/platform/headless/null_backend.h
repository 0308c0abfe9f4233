// The backend of a run without a window: no sound, no picture, no pacing, no input but
// the script's. The recorder around its services makes every effect visible.
#pragma once

#include "engine/backend.h"

namespace tambrik::platform::headless {

class NullBackend final : public engine::Backend,
                          public engine::Audio,
                          public engine::MessageBox,
                          public engine::LinkOpener,
                          public engine::Clipboard {
 public:
  engine::Audio& audio() override { return *this; }
  engine::MessageBox& messages() override { return *this; }
  engine::LinkOpener& links() override { return *this; }
  engine::Clipboard& clipboard() override { return *this; }

  void pump(engine::InputSink&) override {}
  void present(const engine::DrawList&) override {}
  void wait_next_frame() override {}
  bool shows_frames() const override { return false; }
  bool screenshot(const std::filesystem::path&) override { return false; }
  bool handles_scheme(std::string_view) override { return true; }
  void finish() override {}

  void play_click() override {}
  void start_music_loop() override { paused_ = false; }
  void pause_music() override { paused_ = true; }
  void resume_music() override { paused_ = false; }
  bool music_paused() const override { return paused_; }

  void show(std::string_view) override {}
  void open(std::string_view, std::string_view) override {}
  void copy(std::string_view) override {}

 private:
  bool paused_ = false;
};

}  // namespace tambrik::platform::headless
