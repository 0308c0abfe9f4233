/*
 * Turns engine calls into JSON lines and passes some of them on to real services once logged. Most
 * calls go through line(), which writes at once while held_ is empty and otherwise queues behind
 * the speech there. say() queues a speech line without its end, and cut_at() completes it when it
 * is known whether the text was said to its end. speaking_until_ carries the frame at which the
 * queued speech runs out.
 */
#include "platform/automation/recorder.h"

#include <algorithm>

#include "platform/automation/json.h"
#include "text/utf8.h"

namespace tambrik::platform::automation {

Recorder::Recorder(std::ostream& out, FrameClock frame, engine::Audio* audio, engine::Analytics* analytics)
    : out_(out), frame_(std::move(frame)), audio_(audio), analytics_(analytics) {}

void Recorder::write(const std::string& whole) {
  out_ << whole << '\n';
  out_.flush();
}

void Recorder::line(std::string_view event, const std::string& fields) {
  const long now = frame_();
  // Speech that is over by now is closed first; this empties held_, so the new line can go
  // straight out after it.
  if (now >= speaking_until_) flush();
  std::string whole = "{\"frame\":" + std::to_string(now) + ",\"event\":" + json_string(event);
  if (!fields.empty()) whole += ',' + fields;
  whole += '}';
  if (held_.empty()) {
    write(whole);
  } else {
    // The -1 tells cut_at() that this line is already whole and takes no "cut" member.
    held_.push_back({std::move(whole), -1});
  }
}

void Recorder::cut_at(long frame) {
  for (const Held& h : held_) {
    if (h.ends < 0) {
      write(h.text);
    } else {
      // Speech ending exactly at the cut frame counts as said: with ends of 40 and 60, a cut at 40
      // writes false, then true.
      write(h.text + (h.ends > frame ? ",\"cut\":true}" : ",\"cut\":false}"));
    }
  }
  held_.clear();
}

// No held text ends after speaking_until_, so none is marked as cut here.
void Recorder::flush() { cut_at(speaking_until_); }

void Recorder::silence() {
  const long now = frame_();
  cut_at(now);
  // Without this the next text would still queue behind speech that has just been cut.
  speaking_until_ = now;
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

void Recorder::say(std::string_view text, std::string_view language, bool interrupt) {
  const long now = frame_();
  if (interrupt) {
    cut_at(now);
    speaking_until_ = now;
  } else if (now >= speaking_until_) {
    flush();
  }
  // At frame 100 with speech running until 160, a text of 10 code points starts at 160 and ends at
  // 200; with nothing being said it would end at 140.
  const long starts = std::max(now, speaking_until_);
  speaking_until_ = starts + kFramesPerLetter * static_cast<long>(text::count_code_points(text));
  // The closing brace is left off for cut_at() to add, and "frame" is the frame of the call, not
  // the one where the text starts.
  held_.push_back({"{\"frame\":" + std::to_string(now) + ",\"event\":\"speech\",\"text\":" +
                       json_string(text) + ",\"lang\":" + json_string(language) +
                       ",\"priority\":\"message\",\"interrupts\":" + (interrupt ? "true" : "false"),
                   speaking_until_});
}

void Recorder::screen_entered(std::string_view name) { line("screen", "\"name\":" + json_string(name)); }

void Recorder::game_ended() {
  // This empties held_, so the exit line is written at once and after everything that was waiting.
  silence();
  line("exit", "");
}

}  // namespace tambrik::platform::automation
