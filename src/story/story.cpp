#include "story/story.h"

#include <cassert>

namespace tambrik::story {
namespace {

bool holds(Run& run, Test test) {
  switch (test.check) {
    case Check::none:
      return true;
    case Check::iup_below:
      return run.game.iup < test.value;
    case Check::idown_below:
      return run.game.idown < test.value;
    case Check::z5_below:
      return run.z5 < test.value;
    case Check::sword_is:
      return run.sword == test.value;
    // A draw happens only when its branch is reached, once per release.
    case Check::draw_from:
      return run.host.draw() >= test.value;
    case Check::all_endings:
      return all_endings_found(run.game);
  }
  return false;
}

const Outcome& choose(Run& run, const Entry& entry) {
  bool held = true;
  if (entry.test.check != Check::none) {
    held = holds(run, entry.test);
    run.host.tested(entry.test, held);
  }
  const Outcome& outcome = held ? entry.pass : entry.fail;
  return outcome.nested ? choose(run, *outcome.nested) : outcome;
}

void apply_effects(Run& run, std::uint16_t effects) {
  Game& g = run.game;
  if (effects & kHiddenOff) run.host.remove_hidden_text();
  if (effects & kIupUp) ++g.iup;
  if (effects & kIupZero) g.iup = 0;
  if (effects & kIdownUp) ++g.idown;
  if (effects & kIdownZero) g.idown = 0;
  if (effects & kZ5Up) ++run.z5;
  if (effects & kSwordOn) run.sword = 1;
  if (effects & kSwordOff) run.sword = 0;
  if (effects & kHiddenOn) run.host.create_hidden_text();
}

// Records ending n, whose end node is already in `level`.
void record(Run& run, int n) {
  assert(n >= 1 && n <= kEndingCount);
  Game& game = run.game;
  // A hand-edited flag other than 0 or 1 sets no mark: the ending is new only when exactly 0.
  if (game.ending[n] == 0) game.ending_new[n] = 1;
  game.ending[n] = 1;
  run.host.record_ending(n);
  run.host.show_ending_screen();
}

}  // namespace

void enter_story(const StoryTable& story, Game& game) {
  game.set_node(std::string(story.start));
  game.ending_new.fill(0);
  game.iup = 0;
  game.idown = 0;
}

bool all_endings_found(const Game& game) {
  for (int n = 1; n <= kCountedEndings; ++n) {
    if (game.ending[n] != 1) return false;
  }
  return true;
}

void reach_ending(const StoryTable& story, Run& run, int n) {
  run.game.set_node(std::string(story.end_node(n)));
  record(run, n);
}

const Outcome* take_choice(const StoryTable& story, Run& run, int k) {
  assert(k >= 1 && k <= kButtons);
  const Row* row = story.row(run.game.node());
  if (!row) return nullptr;
  const Entry& entry = row->buttons[static_cast<std::size_t>(k - 1)];
  if (!entry.pass.exists()) return nullptr;  // a button without an entry only clicked
  const Outcome& outcome = choose(run, entry);
  if (!outcome.exists()) return nullptr;  // a draft's test whose other branch leads nowhere
  apply_effects(run, outcome.effects);
  run.game.set_node(std::string(outcome.target));
  if (outcome.ending > 0) record(run, outcome.ending);
  return &outcome;
}

void node_drawn(const StoryTable& story, const Game& game, int& sword) {
  // Set while the sword node is on screen, so `sword` has a value before any choice there.
  if (!story.sword_node.empty() && game.at(story.sword_node)) sword = 1;
}

void take_hidden_text(const StoryTable& story, Run& run) {
  reach_ending(story, run, story.hidden_text_ending);
}

}  // namespace tambrik::story
