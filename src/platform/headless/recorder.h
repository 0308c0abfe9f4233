// The recording backend: every observable effect (screen, sound, music, message,
// link, clipboard, analytics, speech, exit) is written as one JSON line with its frame
// number. Audio, the clipboard and analytics may be forwarded to real services; messages
// and links never are, so a script runs unattended.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "engine/platform.h"
#include "engine/speech.h"

namespace tambrik::platform::headless {

class Recorder final : public engine::Audio,
                       public engine::MessageBox,
                       public engine::LinkOpener,
                       public engine::Analytics,
                       public engine::RuntimeEvents,
                       public engine::Speech,
                       public engine::Clipboard {
 public:
  using FrameClock = std::function<long()>;
  // `audio` and `analytics` (either may be null) receive the same calls after they are logged.
  Recorder(std::ostream& out, FrameClock frame, engine::Audio* audio = nullptr,
           engine::Analytics* analytics = nullptr);

  void play_click() override;
  void start_music_loop() override;
  void pause_music() override;
  void resume_music() override;
  bool music_paused() const override;

  void show(std::string_view text) override;  // counts as dismissed at once
  void open(std::string_view url, std::string_view target) override;
  void copy(std::string_view text) override;
  // Where copies go besides the log (the system's clipboard); null: nowhere.
  void forward_copies(engine::Clipboard* clipboard) { clipboard_ = clipboard; }

  void start(std::string_view property_id) override;
  void screen_view(std::string_view name) override;

  // What would be spoken; silence leaves no line.
  void say(std::string_view text, std::string_view language) override;
  void silence() override {}

  void screen_entered(std::string_view name) override;
  void game_ended() override;

  // Writes one line: {"frame":N,"event":<event>,<fields>}; `fields` is JSON members or empty.
  void line(std::string_view event, const std::string& fields);

 private:
  std::ostream& out_;
  FrameClock frame_;
  engine::Audio* audio_;
  engine::Analytics* analytics_;
  engine::Clipboard* clipboard_ = nullptr;
  bool paused_ = false;
};

}  // namespace tambrik::platform::headless
