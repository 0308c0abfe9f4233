// The recording backend: every observable effect (screen, sound, music, message,
// link, clipboard, analytics, speech, exit) is written as one JSON line with its frame
// number. Audio, the clipboard and analytics may be forwarded to real services; messages
// and links never are, so a script runs unattended. Speech is logged as the speech service would say it: each
// text after the one before, at a reading pace of kFramesPerLetter frames a letter, and
// marked "cut" when something cut it before that; so lines wait to be written until the
// speech said before them is over or cut, and come out in their order all the same.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "engine/speech.h"

namespace tambrik::platform::automation {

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

  // What would be spoken; silence leaves no line of its own.
  void say(std::string_view text, std::string_view language, bool interrupt) override;
  void silence() override;

  void screen_entered(std::string_view name) override;
  void game_ended() override;  // cuts what is being said, as the service's client closes

  // Writes one line: {"frame":N,"event":<event>,<fields>}; `fields` is JSON members or empty.
  void line(std::string_view event, const std::string& fields);

  // Writes the lines still held, as though the speech before them had ended.
  void flush();
  ~Recorder() override { flush(); }

  // The reading pace of the model: about 15 letters a second at 60 frames a second.
  static constexpr long kFramesPerLetter = 4;

 private:
  struct Held {
    std::string text;  // a whole line, or a speech line without its end
    long ends = -1;    // a speech line: the frame it is said to the end; -1: no speech
  };
  void cut_at(long frame);  // writes what is held, speech still being said then marked cut
  void write(const std::string& whole);

  std::vector<Held> held_;
  long speaking_until_ = 0;  // the frame the last queued text ends
  std::ostream& out_;
  FrameClock frame_;
  engine::Audio* audio_;
  engine::Analytics* analytics_;
  engine::Clipboard* clipboard_ = nullptr;
  bool paused_ = false;
};

}  // namespace tambrik::platform::automation
