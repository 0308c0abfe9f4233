/*
 * Writes each observable engine call as a JSON line as soon as it comes, then hands sound, copies
 * and analytics on to whichever services were given. All output goes through line(), which holds
 * nothing back, so lines stand in the order of the calls. Apart from the services, the only thing
 * remembered between calls is whether the music is paused.
 */
#include "platform/headless/recorder.h"

#include "platform/headless/json.h"

namespace tambrik::platform::headless {

Recorder::Recorder(std::ostream& out, FrameClock frame, engine::Audio* audio, engine::Analytics* analytics)
    : out_(out), frame_(std::move(frame)), audio_(audio), analytics_(analytics) {}

// `fields` goes in as it is, so callers must quote their text with json_string() first.
void Recorder::line(std::string_view event, const std::string& fields) {
  out_ << "{\"frame\":" << frame_() << ",\"event\":" << json_string(event);
  if (!fields.empty()) out_ << ',' << fields;
  out_ << "}\n";
  // Flushing each line lets a reader follow the run and keeps earlier lines from waiting in the
  // stream's buffer.
  out_.flush();
}

void Recorder::play_click() {
  line("sound", "\"name\":\"click\"");
  if (audio_) audio_->play_click();
}

void Recorder::start_music_loop() {
  paused_ = false;
  line("music", "\"state\":\"playing\"");
  if (audio_) audio_->start_music_loop();
}

void Recorder::pause_music() {
  paused_ = true;
  line("music", "\"state\":\"paused\"");
  if (audio_) audio_->pause_music();
}

void Recorder::resume_music() {
  paused_ = false;
  line("music", "\"state\":\"playing\"");
  if (audio_) audio_->resume_music();
}

// The answer comes from the recorder's own flag, so it is the same with or without a real audio
// service.
bool Recorder::music_paused() const { return paused_; }

void Recorder::show(std::string_view text) { line("message", "\"text\":" + json_string(text)); }

void Recorder::copy(std::string_view text) {
  line("clipboard", "\"text\":" + json_string(text));
  if (clipboard_) clipboard_->copy(text);
}

void Recorder::open(std::string_view url, std::string_view target) {
  line("link", "\"url\":" + json_string(url) + ",\"target\":" + json_string(target));
}

void Recorder::start(std::string_view property_id) {
  line("analytics", "\"action\":\"start\",\"property\":" + json_string(property_id));
  if (analytics_) analytics_->start(property_id);
}

void Recorder::screen_view(std::string_view name) {
  line("analytics", "\"action\":\"screen_view\",\"name\":" + json_string(name));
  if (analytics_) analytics_->screen_view(name);
}

// The line carries the frame of the call; no speaking time is reckoned.
void Recorder::say(std::string_view text, std::string_view language) {
  line("speech", "\"text\":" + json_string(text) + ",\"lang\":" + json_string(language));
}

void Recorder::screen_entered(std::string_view name) { line("screen", "\"name\":" + json_string(name)); }

// With empty fields no comma is added: at frame 7 the line is {"frame":7,"event":"exit"}.
void Recorder::game_ended() { line("exit", ""); }

}  // namespace tambrik::platform::headless
