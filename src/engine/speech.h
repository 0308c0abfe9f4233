// Self-voicing: the game speaks each page when it appears (its texts, then the focused
// button's label), the new label when a key moves the focus, and every message, through a
// speech service (speech-dispatcher on the desktop, the recorder in scripts). What the game
// says waits for what it said before, so a page is heard to its end; only the answer to a
// player's own action (a key, a touch, V) cuts what is being said. Off until switched on.
// Standard library only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/focus.h"
#include "engine/platform.h"

namespace tambrik::engine {

class Speech {
 public:
  virtual ~Speech() = default;
  // Said after what is being said and never cut by a later queued text (speech-dispatcher's
  // `message` priority). `interrupt`: what is being said and queued is dropped first.
  // `language` is "ru" or "en".
  virtual void say(std::string_view text, std::string_view language, bool interrupt) = 0;
  virtual void silence() = 0;  // stops what is being said and drops what is queued
};

// The words self-voicing says of itself.
enum class VoiceWord { speech_on, speech_off };

class SelfVoicing final : public FocusWatcher {
 public:
  using Language = std::function<std::string_view()>;
  using Words = std::function<std::string_view(VoiceWord)>;
  SelfVoicing(Speech& speech, Language language, Words words, bool on);

  // The focus whose buttons' languages are asked; it is heard from now on.
  void listen_to(Focus& focus);

  // V. On: "speech on", then the page and its focused label. Off: "speech off", the last word.
  void toggle();
  // Says the page again, then the focused label, cutting what is being said.
  void reread();
  // Says the focused label again, cutting what is being said.
  void say_focused();
  // A key went down or up: what is said in answer to it, in this frame, cuts what is being said.
  void player_acted() { answering_ = true; }
  bool on() const { return on_; }

  void page_shown(std::string_view page, std::string_view focused_label) override;
  void focus_moved(std::string_view label) override;
  void press_refused(std::string_view answer) override;
  void touched() override { answering_ = true; }
  void frame_drawn() override { answering_ = false; }
  void message_shown(std::string_view text);

 private:
  void say(std::string_view text, std::string_view language = {});
  std::string_view focused_language() const;

  Speech& speech_;
  Language language_;
  Words words_;
  const Focus* focus_ = nullptr;
  bool on_;
  bool answering_ = false;  // a player's action of this frame is not answered yet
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
