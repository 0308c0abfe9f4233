// Self-voicing: the game speaks its page when it appears, the focused button's label when
// a key moves the focus, and every message, through a speech service (speech-dispatcher
// on the desktop, the recorder in scripts). Off until switched on. Standard library only.
#pragma once

#include <functional>
#include <string_view>

#include "engine/focus.h"
#include "engine/platform.h"

namespace tambrik::engine {

class Speech {
 public:
  virtual ~Speech() = default;
  // Queued after what is being said. `language` is "ru" or "en".
  virtual void say(std::string_view text, std::string_view language) = 0;
  virtual void silence() = 0;  // stops what is being said and drops what is queued
};

class SelfVoicing final : public FocusWatcher {
 public:
  using Language = std::function<std::string_view()>;
  SelfVoicing(Speech& speech, Language language, bool on);

  // On: says the focus's page and focused label at once. Off: silence.
  void toggle(const Focus& focus);
  bool on() const { return on_; }

  void page_shown(std::string_view page, std::string_view focused_label) override;
  void focus_moved(std::string_view label) override;
  void message_shown(std::string_view text);

 private:
  void say(std::string_view text);

  Speech& speech_;
  Language language_;
  bool on_;
};

// A message box that is also spoken while self-voicing is on, before it is shown.
class VoicedMessages final : public MessageBox {
 public:
  VoicedMessages(MessageBox& shown, SelfVoicing& voice) : shown_(shown), voice_(voice) {}
  void show(std::string_view text) override {
    voice_.message_shown(text);
    shown_.show(text);
  }

 private:
  MessageBox& shown_;
  SelfVoicing& voice_;
};

}  // namespace tambrik::engine
