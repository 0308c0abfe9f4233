// The game on its real screens and real content, for the in-process benchmarks: services
// that do nothing, records in memory with the language chosen and every ending found.
// Bench code only.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/loader.h"
#include "engine/runtime.h"
#include "records/memory_records.h"
#include "records/operations.h"
#include "screens/looks.h"
#include "screens/screens.h"
#include "screens/story_presentation.h"

namespace tambrik::bench {

// Services that do nothing: the figures are the runtime's and the screens' own.
class Silent final : public engine::Audio,
                     public engine::Random,
                     public engine::MessageBox,
                     public engine::LinkOpener,
                     public engine::Analytics,
                     public engine::RuntimeEvents,
                     public engine::Clipboard {
 public:
  void play_click() override {}
  void start_music_loop() override {}
  void pause_music() override {}
  void resume_music() override {}
  bool music_paused() const override { return false; }
  void reseed() override {}
  double uniform() override { return 0.5; }
  std::size_t pick(std::size_t) override { return 0; }
  void show(std::string_view) override {}
  void open(std::string_view, std::string_view) override {}
  void start(std::string_view) override {}
  void screen_view(std::string_view) override {}
  void screen_entered(std::string_view) override {}
  void game_ended() override {}
  void copy(std::string_view) override {}
};

// The content of the source tree, loaded once; a fault stops the bench.
inline const content::Content& real_content() {
  static const content::Content loaded = [] {
    content::LoadResult result =
        content::load_content(std::filesystem::path(TAMBRIK_CONTENT_DIR), screens::story_shapes());
    for (const content::Fault& fault : result.faults) std::fprintf(stderr, "%s\n", fault.line().c_str());
    if (!result.faults.empty()) std::exit(1);
    return std::move(result.content);
  }();
  return loaded;
}

inline std::string all_endings_found() {
  std::string ini = "[1]\nmsg=1\n";
  for (int n = 1; n <= records::kEndingCount; ++n) ini += std::to_string(n) + "=1\n";
  return ini;
}

// The game on the real screens, in the language `rus` chosen, every ending found, the rate
// prompt long answered.
struct Game {
  explicit Game(int rus)
      : records({{records::kSettingsFile, "[data]\nlung=" + std::to_string(rus) + "\n"},
                 {records::kEndingsFile, all_endings_found()}}),
        world{{}, real_content(), records} {
    screens::add_screens(rt, world);
    rt.start("menu");
    rt.finish_frame();
  }
  // Press, a frame, release, a frame, at the centre of the object `name`: a deliberate tap,
  // which waits out the guard after a screen switch as a player's does.
  void tap(std::string_view name) {
    while (rt.guarding()) rt.finish_frame();
    engine::Object* object = rt.find(name);
    if (!object) {
      std::fprintf(stderr, "no %.*s on %s\n", static_cast<int>(name.size()), name.data(),
                   rt.screen().c_str());
      std::exit(1);
    }
    const engine::Point at = object->area().centre();
    rt.press(at);
    rt.finish_frame();
    rt.release(at);
    rt.finish_frame();
  }

  Silent silent;
  records::MemoryRecords records;
  screens::World world;
  engine::Runtime rt{engine::Services{silent, silent, silent, silent, silent, silent, silent},
                     screens::looks()};
};

}  // namespace tambrik::bench
