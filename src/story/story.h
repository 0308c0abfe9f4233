// The run through a story: entering it, taking one choice along its table, and recording
// a reached ending. The table comes with each call: the game's own, or a small fixture
// story of the writers' tools and the tests, run by the same rules.
// No screen and no texts: what the story needs from around it comes through StoryHost.
#pragma once

#include "state/game.h"
#include "story/story_graph.h"

namespace tambrik::story {

// The story runs on the shared values.
using state::Game;
using state::kEndingCount;

inline constexpr int kNoSword = -1;  // `sword` before the sword node is first shown

// What the story asks of the screen that shows it.
class StoryHost {
 public:
  virtual ~StoryHost() = default;
  virtual double draw() = 0;                   // one uniform number in [0, 1)
  virtual void record_ending(int ending) = 0;  // writes it to the endings file at once
  virtual void show_ending_screen() = 0;       // a switch, effective after the current event
  virtual void create_hidden_text() = 0;
  virtual void remove_hidden_text() = 0;  // every hidden text there is
  // Each test a release meets, outermost first, and whether it held: for the tools that
  // explore the story; the screen does not listen.
  virtual void tested(Test, bool /*held*/) {}
};

// The run state as the story screen holds it: shared values in Game, `sword` and `z5`
// in the screen's own scene.
struct Run {
  Game& game;
  int& sword;
  int& z5;
  StoryHost& host;
};

// The shared part of entering the story screen: the start node, no new marks, both
// counters 0. (`sword` and `z5` are the screen's, reset at the same entry.)
void enter_story(const StoryTable& story, Game& game);

// Choice button k (1..3) released at the current node. Moves one node at most;
// an entry into an end node records its ending within the same call. Returns the
// outcome taken, or nullptr when the button only clicked.
const Outcome* take_choice(const StoryTable& story, Run& run, int k);

// The story screen has drawn the current node: at the sword node ("6g") the hero holds
// the sword.
void node_drawn(const StoryTable& story, const Game& game, int& sword);

// The hidden text ("8p") released: the story's hidden-text ending (25).
void take_hidden_text(const StoryTable& story, Run& run);

// Ends the story with ending n: moves to its end node and records it.
void reach_ending(const StoryTable& story, Run& run, int n);

// The endings all_endings_found counts: every one but the last, 33, which plays no part.
inline constexpr int kCountedEndings = kEndingCount - 1;

// Endings 1 to kCountedEndings all reached (exactly 1).
bool all_endings_found(const Game& game);

}  // namespace tambrik::story
