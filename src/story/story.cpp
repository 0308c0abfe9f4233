#include "story/story.h"

#include <cassert>

namespace tambrik::story {
namespace {

bool holds(Run& run, Test test) {
  switch (test) {
    case Test::none:
      return true;
    case Test::iup_below_10:
      return run.game.iup < 10;
    case Test::idown_below_10:
      return run.game.idown < 10;
    case Test::z5_below_20:
      return run.z5 < 20;
    case Test::sword_is_1:
      return run.sword == 1;
    // A draw happens only when its branch is reached, once per release.
    case Test::draw_from_0_85:
      return run.host.draw() >= 0.85;
    case Test::draw_from_0_86:
      return run.host.draw() >= 0.86;
    case Test::all_endings:
      return all_endings_found(run.game);
  }
  return false;
}

const Outcome& choose(Run& run, const Entry& entry) {
  const Outcome& outcome = holds(run, entry.test) ? entry.pass : entry.fail;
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

}  // namespace

void enter_story(Game& game) {
  game.set_node("1a");
  game.ending_new.fill(0);
  game.iup = 0;
  game.idown = 0;
}

bool all_endings_found(const Game& game) {
  for (int n = 1; n <= 32; ++n) {
    if (game.ending[n] != 1) return false;
  }
  return true;
}

void reach_ending(Game& game, StoryHost& host, int n) {
  assert(n >= 1 && n <= kEndingCount);
  // A hand-edited flag other than 0 or 1 sets no mark: the ending is new only when exactly 0.
  if (game.ending[n] == 0) game.ending_new[n] = 1;
  game.ending[n] = 1;
  host.record_ending(n);
  host.show_ending_screen();
}

void take_choice(Run& run, int k) {
  assert(k >= 1 && k <= kButtons);
  const Row* row = find_row(run.game.node());
  if (!row) return;
  const Entry& entry = row->buttons[static_cast<std::size_t>(k - 1)];
  if (!entry.pass.exists()) return;  // a button without an entry only clicked
  const Outcome& outcome = choose(run, entry);
  apply_effects(run, outcome.effects);
  run.game.set_node(std::string(outcome.target));
  if (outcome.ending > 0) reach_ending(run.game, run.host, outcome.ending);
}

void node_drawn(const Game& game, int& sword) {
  // Set while "6g" is on screen, so `sword` has a value before any choice there.
  if (game.at("6g")) sword = 1;
}

void take_hidden_text(Run& run) {
  run.game.set_node(std::string(end_node(25)));
  reach_ending(run.game, run.host, 25);
}

}  // namespace tambrik::story
