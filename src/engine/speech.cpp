/*
 * Turns focus and message events into calls on the speech service. Each text passes through the
 * private say, which picks the language and spends the answering_ flag: an action sets it, the
 * first text spoken clears it, and frame_drawn drops it if nothing was said. Texts after the first
 * therefore queue. The focus is optional, but without listen_to no page or label can be repeated.
 */
#include "engine/speech.h"

namespace tambrik::engine {

SelfVoicing::SelfVoicing(Speech& speech, Language language, Words words, bool on)
    : speech_(speech), language_(std::move(language)), words_(std::move(words)), on_(on) {}

void SelfVoicing::listen_to(Focus& focus) {
  focus_ = &focus;
  focus.add_watcher(*this);
}

void SelfVoicing::say(std::string_view text, std::string_view language) {
  // Leaves answering_ set, so when the page text is empty the label after it still makes the cut.
  if (text.empty()) return;
  // The first thing said in answer to the player's action cuts what was being said; what
  // follows it waits its turn.
  const bool interrupt = answering_;
  answering_ = false;
  speech_.say(text, language.empty() ? language_() : language, interrupt);
}

// Empty when nothing is focused or no focus was given; say then falls back to language_().
std::string_view SelfVoicing::focused_language() const {
  const Object* focused = focus_ ? focus_->focused() : nullptr;
  return focused ? focused->own_language() : std::string_view();
}

void SelfVoicing::toggle() {
  answering_ = true;
  if (on_) {
    say(words_(VoiceWord::speech_off));
    on_ = false;
    return;
  }
  on_ = true;
  // This announcement takes the cut, so the page and label below wait behind it.
  say(words_(VoiceWord::speech_on));
  if (focus_) {
    say(focus_->page());
    say(focus_->focused_label(), focused_language());
  }
}

void SelfVoicing::reread() {
  if (!on_ || !focus_) return;
  answering_ = true;
  say(focus_->page());
  say(focus_->focused_label(), focused_language());
}

void SelfVoicing::say_focused() {
  if (!on_ || !focus_) return;
  answering_ = true;
  say(focus_->focused_label(), focused_language());
}

void SelfVoicing::page_shown(std::string_view page, std::string_view focused_label) {
  if (!on_) return;
  say(page);
  say(focused_label, focused_language());
}

void SelfVoicing::focus_moved(std::string_view label) {
  if (!on_) return;
  say(label, focused_language());
}

void SelfVoicing::press_refused(std::string_view answer) {
  if (!on_) return;
  say(answer);
}

void SelfVoicing::message_shown(std::string_view text) {
  if (!on_) return;
  say(text);
}

}  // namespace tambrik::engine
