// A story run without a screen: the host records what the story asked for,
// and the draws can be forced.
#pragma once

#include <deque>
#include <vector>

#include "story/story.h"

namespace tambrik::story::testing {

class FakeHost : public StoryHost {
 public:
  double draw() override {
    ++draws;
    if (forced_draws.empty()) return next_draw;
    double r = forced_draws.front();
    forced_draws.pop_front();
    return r;
  }
  void record_ending(int ending) override { recorded.push_back(ending); }
  void show_ending_screen() override { ++ending_screens; }
  void create_hidden_text() override { ++hidden_texts; }
  void remove_hidden_text() override { hidden_texts = 0; }

  double next_draw = 0.0;
  std::deque<double> forced_draws;
  int draws = 0;
  std::vector<int> recorded;
  int ending_screens = 0;
  int hidden_texts = 0;
};

// The story screen's state: the shared values and the two values its objects own,
// on the game's story or a fixture story.
struct StoryRun {
  explicit StoryRun(const StoryTable& table = game_story()) : story(table) { enter(); }

  StoryTable story;  // spans over rows the caller keeps
  Game game;
  int sword = kNoSword;
  int z5 = 0;
  FakeHost host;
  Run run{game, sword, z5, host};

  void enter() {
    enter_story(story, game);
    sword = kNoSword;
    z5 = 0;
  }
  // A release of button k, then the drawing of the frame, as on screen.
  void choose(int k) {
    take_choice(story, run, k);
    node_drawn(story, game, sword);
  }
  // The hidden text released, then the drawing of the frame.
  void tap_hidden_text() {
    take_hidden_text(story, run);
    node_drawn(story, game, sword);
  }
  const std::string& at() const { return game.node(); }
};

}  // namespace tambrik::story::testing
