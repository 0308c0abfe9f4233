// Monkey soak: random presses, releases, taps, back keys and waits over all screens,
// with the game's invariants checked after every event. The event count comes from
// TAMBRIK_SOAK_EVENTS (default 30000; `scripts/soak` runs a million).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "../screens/harness.h"
#include "records/operations.h"
#include "story/story_graph.h"

namespace tambrik::testing {
namespace {

const std::set<std::string> kScreens = {"menu",         "lungu",    "main",        "main_end",
                                        "room_endings", "endings1", "room_custom", "room_custom_end"};

long soak_events() {
  const char* env = std::getenv("TAMBRIK_SOAK_EVENTS");
  return env && *env ? std::atol(env) : 30000;
}

bool known_level(const state::Game& g) {
  if (const int* stage = std::get_if<int>(&g.level)) return *stage >= 1 && *stage <= 5;
  const std::string& id = g.node();
  return story::game_story().row(id) != nullptr || story::game_story().ending_of(id) != 0;
}

struct Monkey {
  std::mt19937_64 rng;
  std::unique_ptr<Harness> game;
  std::array<int, 34> high_water{};  // reached flags never go down
  long launches = 0;
  std::map<std::string, long> visits;  // events seen on each screen
  std::string last_screen;

  explicit Monkey(std::uint64_t seed) : rng(seed) { launch({}); }

  void launch(Harness::Files files) {
    game = std::make_unique<Harness>(std::move(files));
    ++launches;
  }

  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  engine::Point somewhere() {
    // Mostly over a control, sometimes anywhere on (or just off) the screen.
    std::vector<engine::Object*> touchable;
    for (engine::Object* o : game->rt.objects()) {
      if (o->takes_touch()) touchable.push_back(o);
    }
    if (!touchable.empty() && uniform(0, 9) < 8) {
      return touchable[static_cast<std::size_t>(uniform(0, static_cast<int>(touchable.size()) - 1))]
          ->area()
          .centre();
    }
    return {uniform(-20, 740), uniform(-20, 1300)};
  }

  void step() {
    engine::Runtime& rt = game->rt;
    const int what = uniform(0, 99);
    bool released = false;
    if (what < 45) {
      const engine::Point at = somewhere();
      rt.press(at);
      rt.finish_frame();
      rt.release(uniform(0, 4) == 0 ? somewhere() : at);
      released = true;
    } else if (what < 60) {
      rt.press(somewhere());
    } else if (what < 75) {
      rt.release(somewhere());
      released = true;
    } else if (what < 80) {
      // Back keys, but rarely on the menu and the language screen, where they end the game.
      if (rt.screen() != "menu" && rt.screen() != "lungu") {
        rt.back_key();
      } else if (uniform(0, 19) == 0) {
        rt.back_key();
      }
    } else {
      for (int i = uniform(1, 12); i > 0; --i) rt.finish_frame();
    }
    rt.finish_frame();
    check(released);
    if (rt.ended()) {
      // Now and then the player deletes the language choice, and the next launch asks again.
      Harness::Files files = game->records.files;
      if (uniform(0, 4) == 0) files.erase("game");
      launch(std::move(files));
    }
  }

  void check(bool released) {
    const engine::Runtime& rt = game->rt;
    const state::Game& g = game->world.game;
    ASSERT_TRUE(kScreens.count(rt.screen())) << rt.screen();
    ++visits[rt.screen()];
    ASSERT_TRUE(known_level(g));
    if (released) {
      for (const engine::Object* o : rt.objects())
        ASSERT_EQ(o->pressed_flag(), 0) << o->name() << " on " << rt.screen();
    }
    int new_marks = 0;
    for (int n = 1; n <= 33; ++n) {
      new_marks += g.ending_new[n];
      ASSERT_GE(g.ending[n], high_water[n]) << "ending " << n << " was lost";
      high_water[n] = std::max(high_water[n], g.ending[n]);
    }
    ASSERT_LE(new_marks, 1);
    const bool entered_menu = rt.screen() == "menu" && last_screen != "menu";
    last_screen = rt.screen();
    if (entered_menu) {
      // On the menu the flags in memory are those of the file.
      records::MemoryRecords copy(game->records.files);
      const records::LoadedEndings stored = records::load_endings(copy);
      for (int n = 1; n <= 33; ++n) ASSERT_EQ(stored.reached[n], g.ending[n]) << "ending " << n;
    }
  }
};

TEST(Soak, InvariantsHoldUnderRandomInput) {
  const long events = soak_events();
  Monkey monkey(20261222);
  const auto begun = std::chrono::steady_clock::now();
  for (long i = 0; i < events && !::testing::Test::HasFatalFailure(); ++i) monkey.step();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  int found = 0;
  for (int n = 1; n <= 33; ++n) found += monkey.high_water[n];
  std::printf("soak: %ld events in %.1f s (%.0f events/s), %ld launches, %d endings found\n", events, seconds,
              static_cast<double>(events) / seconds, monkey.launches, found);
  for (const auto& [screen, count] : monkey.visits) std::printf("  %-16s %ld\n", screen.c_str(), count);
  // Every screen must have been reached, or the monkey got stuck somewhere.
  if (events >= 10000) {
    EXPECT_EQ(monkey.visits.size(), kScreens.size());
  }
}

}  // namespace
}  // namespace tambrik::testing
