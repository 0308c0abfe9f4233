// Platform services for unit tests: everything recorded in one log of lines.
#pragma once

#include <string>
#include <vector>

#include "engine/platform.h"

namespace tambrik::testing {

// Stands in for seven platform services at once, so calls made through different interfaces land
// in one log in the order they happened. Actions append a line of text; the random draws and the
// paused query append nothing and answer from public fields, which a test sets beforehand or reads
// afterwards.
class FakeServices final : public engine::Audio,
                           public engine::Random,
                           public engine::MessageBox,
                           public engine::LinkOpener,
                           public engine::Analytics,
                           public engine::RuntimeEvents,
                           public engine::Clipboard {
 public:
  void play_click() override { log.push_back("click"); }
  void start_music_loop() override { paused = false, log.push_back("music playing"); }
  void pause_music() override { paused = true, log.push_back("music paused"); }
  // Logs the same line as start_music_loop, so the log alone can't tell a resume from a fresh
  // start.
  void resume_music() override { paused = false, log.push_back("music playing"); }
  bool music_paused() const override { return paused; }
  void reseed() override { log.push_back("reseed"); }
  double uniform() override { return next_uniform; }
  // The remainder keeps the index in range: next_pick 5 with count 3 gives 2. count must not be
  // zero.
  std::size_t pick(std::size_t count) override { return next_pick % count; }
  void show(std::string_view text) override { log.push_back("message " + std::string(text)); }
  void open(std::string_view url, std::string_view target) override {
    log.push_back("link " + std::string(url) + " " + std::string(target));
  }
  void start(std::string_view property) override {
    log.push_back("analytics start " + std::string(property));
  }
  void screen_view(std::string_view name) override { log.push_back("analytics view " + std::string(name)); }
  void screen_entered(std::string_view name) override { log.push_back("screen " + std::string(name)); }
  void game_ended() override { log.push_back("exit"); }
  void copy(std::string_view text) override { log.push_back("copy " + std::string(text)); }

  engine::Services services() { return {*this, *this, *this, *this, *this, *this, *this}; }
  // Matches whole lines only: "link" does not count a line that goes on with the url and target.
  int count(const std::string& line) const {
    int n = 0;
    for (const auto& l : log) n += l == line ? 1 : 0;
    return n;
  }

  std::vector<std::string> log;
  bool paused = false;
  double next_uniform = 0.5;
  std::size_t next_pick = 0;
};

}  // namespace tambrik::testing
