/*
 * Each announcement silences the speech service before queuing its own text, so a new page, focus
 * or message cuts off the old one.
 */
#include "engine/speech.h"

namespace tambrik::engine {

SelfVoicing::SelfVoicing(Speech& speech, Language language, bool on)
    : speech_(speech), language_(std::move(language)), on_(on) {}

void SelfVoicing::say(std::string_view text) {
  if (!text.empty()) speech_.say(text, language_());
}

void SelfVoicing::toggle(const Focus& focus) {
  // Flipped before the branch, because page_shown returns at once while the flag is off.
  on_ = !on_;
  if (on_) {
    page_shown(focus.page(), focus.focused_label());
  } else {
    speech_.silence();
  }
}

void SelfVoicing::page_shown(std::string_view page, std::string_view focused_label) {
  if (!on_) return;
  speech_.silence();
  // Page and label queue one after the other; say skips whichever is empty.
  say(page);
  say(focused_label);
}

void SelfVoicing::focus_moved(std::string_view label) {
  if (!on_) return;
  speech_.silence();
  say(label);
}

void SelfVoicing::message_shown(std::string_view text) {
  if (!on_) return;
  speech_.silence();
  say(text);
}

}  // namespace tambrik::engine
