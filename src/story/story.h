// The run through the story: entering it, taking one choice along the story graph,
// and recording a reached ending. The only writers of the story's node, the reached
// flags and new marks and the passage counters while the story runs.
// No screen and no texts: what the story needs from around it comes through StoryHost.
#pragma once

#include "state/game.h"
#include "story/story_graph.h"

namespace tambrik::story {

// The story runs on the shared values.
using state::Game;
using state::kEndingCount;

inline constexpr int kNoSword = -1;  // `sword` before "6g" is first shown

// What the story asks of the screen that shows it.
class StoryHost {
 public:
  virtual ~StoryHost() = default;
  virtual double draw() = 0;                   // one uniform number in [0, 1)
  virtual void record_ending(int ending) = 0;  // writes it to the endings file at once
  virtual void show_ending_screen() = 0;       // a switch, effective after the current event
  virtual void create_hidden_text() = 0;
  virtual void remove_hidden_text() = 0;  // every hidden text there is
};

// The run state as the story screen holds it: shared values in Game, `sword` and `z5`
// in the screen's own scene.
struct Run {
  Game& game;
  int& sword;
  int& z5;
  StoryHost& host;
};

// The shared part of entering the story screen: "1a", no new marks, both counters 0.
// (`sword` and `z5` are the screen's, reset at the same entry.)
void enter_story(Game& game);

// Choice button k (1..3) released at the current node. Moves one node at most;
// an entry into an end node records its ending within the same call.
void take_choice(Run& run, int k);

// The story screen has drawn the current node: at "6g" the hero holds the sword.
void node_drawn(const Game& game, int& sword);

// The hidden text at "8p" released: ending 25.
void take_hidden_text(Run& run);

// Records ending n, whose end node is already in `level`.
void reach_ending(Game& game, StoryHost& host, int n);

// Endings 1 to 32 all reached (exactly 1); ending 33 plays no part.
bool all_endings_found(const Game& game);

}  // namespace tambrik::story
