/*
 * Walks a story by brute force and reads its properties off the result. explore runs each button
 * of each run state through the engine by way of release, numbers the states it meets and stores
 * the moves between them. properties then works on those moves and on the table itself: backwards
 * from the endings for traps, over nodes for cycles, and over the table's outcomes for wrong
 * targets. The shortest runs are a second breadth-first search over the stored moves. All of these
 * refer to states and moves by index, so an Exploration must stay unchanged while it is used.
 */
#include "story_explorer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <optional>
#include <set>

namespace tambrik::tools {
namespace {

using story::Entry;
using story::Outcome;
using story::Test;

// The host of one release: the draw is forced, everything asked of the screen is noted.
class ReleaseHost final : public story::StoryHost {
 public:
  ReleaseHost(double value, int hidden_texts) : hidden(hidden_texts), value_(value) {}
  double draw() override {
    // Tells explore whether the forced value mattered; without a draw there is no second side to
    // try.
    drew = true;
    return value_;
  }
  void record_ending(int ending) override { recorded = ending; }
  void show_ending_screen() override {}
  void create_hidden_text() override { ++hidden; }
  void remove_hidden_text() override { hidden = 0; }
  void tested(Test test, bool held) override { conditions.push_back({test, held}); }

  int hidden;
  bool drew = false;
  int recorded = 0;
  std::vector<Condition> conditions;  // outermost test first

 private:
  double value_;
};

// What one release did.
struct Step {
  RunState to;
  int ending = 0;     // the ending recorded, 0 for none
  bool drew = false;  // a random number was drawn
  std::vector<Condition> conditions;
  std::uint16_t effects = story::kNoEffect;
};

// One release of `button` (1..3, or kHiddenText) in `from` through the engine, with `draw` as
// the random number should the release draw one; then the frame's drawing (the sword node).
Step release(const StoryTable& table, const RunState& from, int button, double draw) {
  // A new game for each release, filled from the run state alone, so nothing carries over from one
  // trial to the next. Anything a release depends on must therefore be in RunState, or two
  // different situations would count as one.
  state::Game game;
  game.set_node(from.node);
  game.iup = from.iup;
  game.idown = from.idown;
  // Only flags 1 to 32 are set, since all_found speaks of those; the slots from 1 match the ending
  // numbers.
  for (int n = 1; n <= 32; ++n) game.ending[static_cast<std::size_t>(n)] = from.all_found ? 1 : 0;
  int sword = from.sword;
  int z5 = from.z5;
  ReleaseHost host(draw, from.hidden);
  story::Run run{game, sword, z5, host};
  const Outcome* taken = nullptr;
  if (button == kHiddenText) {
    story::take_hidden_text(table, run);
  } else {
    taken = story::take_choice(table, run, button);
  }
  // Has to come after the release and before the state is read, so that a change to the sword made
  // by the drawing is part of step.to.
  story::node_drawn(table, game, sword);
  Step step;
  step.to = {game.node(), game.iup, game.idown, z5, sword, host.hidden, from.all_found};
  step.ending = host.recorded;
  step.drew = host.drew;
  step.conditions = std::move(host.conditions);
  // A tap on the hidden text gives no Outcome, so its step keeps kNoEffect.
  if (taken) step.effects = taken->effects;
  return step;
}

// The outcomes an entry can end in, through any nesting of tests.
void collect_leaves(const Entry& entry, std::vector<const Outcome*>& out) {
  // Visits pass before fail, and a nested test is followed instead of being listed itself. The
  // pointers gathered point into the entry, so they hold only as long as the table does.
  for (const Outcome* o : {&entry.pass, &entry.fail}) {
    if (o->nested) {
      collect_leaves(*o->nested, out);
    } else if (o->exists()) {
      out.push_back(o);
    }
  }
}

std::vector<const Outcome*> leaves(const Entry& entry) {
  std::vector<const Outcome*> out;
  collect_leaves(entry, out);
  return out;
}

// The sort comes first because std::unique drops only neighbouring duplicates.
void sort_unique(std::vector<std::string>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

std::string condition_text(const Condition& c) { return story::test_text(c.test, c.held); }

Exploration explore(const StoryTable& table) {
  Exploration ex;
  std::map<RunState, std::size_t> index;
  std::deque<std::size_t> todo;
  // Returns the index of a state, giving it the next free one if it is new. The states and out
  // lists grow together here, so out[i] belongs to states[i], and each state enters the queue
  // exactly once.
  auto add = [&](const RunState& s) -> std::size_t {
    auto [it, fresh] = index.emplace(s, ex.states.size());
    if (fresh) {
      ex.states.push_back(s);
      ex.out.emplace_back();
      todo.push_back(it->second);
    }
    return it->second;
  };
  // The order matters: false gets index 0 and true gets index 1, which shortest_run_where counts
  // on.
  for (bool all_found : {false, true})
    add(RunState{std::string(table.start), 0, 0, 0, story::kNoSword, 0, all_found});

  while (!todo.empty()) {
    const std::size_t at = todo.front();
    todo.pop_front();
    // A copy, not a reference: add can grow ex.states and move its elements while this state is
    // still being tried.
    const RunState from = ex.states[at];
    if (table.ending_of(from.node) != 0) continue;  // the story has left its screen
    for (int button = kHiddenText; button <= story::kButtons; ++button) {
      if (button == kHiddenText && from.hidden == 0) continue;
      // Both sides of any draw: the lowest and the highest number a draw can give.
      for (double draw : {0.0, std::nextafter(1.0, 0.0)}) {
        Step s = release(table, from, button, draw);
        // A release that changes nothing and records nothing makes no move. If it drew no number,
        // the second value would do the same, so the loop ends; if it drew one, the other side may
        // still lead somewhere.
        if (s.to == from && s.ending == 0) {
          if (!s.drew) break;
          continue;  // only clicked
        }
        // At the limit only new states are turned away; moves between known states are still
        // stored. The flag then tells properties that some states lack moves.
        if (ex.states.size() >= kMaxStates && !index.count(s.to)) {
          ex.cut_short = true;
          continue;
        }
        const std::size_t to = add(s.to);
        // Pushed before the move itself, so the current size is the index that move is about to
        // get.
        ex.out[at].push_back(ex.moves.size());
        ex.moves.push_back({at, to, button, s.ending, std::move(s.conditions), s.effects});
        if (!s.drew) break;
      }
    }
  }
  return ex;
}

std::string way_text(const Way& way) {
  if (way.button == kHiddenText) return "hidden text at " + way.node;
  std::string text = way.node + " " + std::to_string(way.button);
  if (!way.conditions.empty()) {
    text += " (";
    for (std::size_t i = 0; i < way.conditions.size(); ++i) {
      text += (i ? ", " : "") + condition_text(way.conditions[i]);
    }
    text += ")";
  }
  return text;
}

Properties properties(const StoryTable& table, const Exploration& ex) {
  Properties p;
  p.cut_short = ex.cut_short;
  p.states = ex.states.size();
  const std::size_t n = ex.states.size();
  auto terminal = [&](std::size_t s) { return table.ending_of(ex.states[s].node) != 0; };

  std::set<std::string> reached;
  for (const RunState& s : ex.states) reached.insert(s.node);
  p.reached.assign(reached.begin(), reached.end());
  for (const story::Row& r : table.rows) {
    // Rows are checked first and end nodes after, so this list follows the table's order and is
    // not sorted.
    if (!reached.count(std::string(r.node))) p.unreachable.emplace_back(r.node);
  }
  for (const story::EndNode& e : table.ends) {
    if (!reached.count(std::string(e.node))) p.unreachable.emplace_back(e.node);
  }

  // Targets named by any row, reached or not, so a typo shows before a player gets there.
  for (const story::Row& r : table.rows) {
    for (const Entry& entry : r.buttons) {
      for (const Outcome* leaf : leaves(entry)) {
        const std::string_view target = leaf->target;
        const int ending = leaf->ending;
        // The ending that belongs to the target, or 0 when the target is no end node. The outcome
        // is right when this equals the ending it records, with 0 and 0 for an ordinary step.
        const int owner = table.ending_of(target);
        if (!table.row(target) && owner == 0) p.unknown_targets.emplace_back(target);
        if (ending != owner && (ending != 0 || owner != 0)) {
          // The button number comes from the entry's place in the array: the third entry is 2 past
          // data(), plus 1 gives 3. This needs entry to be a reference into r.buttons, not a copy.
          const std::string where =
              std::string(r.node) + " " + std::to_string(&entry - r.buttons.data() + 1) + ": ";
          if (ending == 0) {
            p.ending_mismatches.push_back(where + "enters " + std::string(target) +
                                          ", the end node of ending " + std::to_string(owner) +
                                          ", without recording it");
          } else if (owner == 0) {
            p.ending_mismatches.push_back(where + "records ending " + std::to_string(ending) + " at " +
                                          std::string(target) + ", which is no end node");
          } else {
            p.ending_mismatches.push_back(where + "records ending " + std::to_string(ending) + " at " +
                                          std::string(target) + ", the end node of ending " +
                                          std::to_string(owner));
          }
        }
      }
    }
  }
  sort_unique(p.ending_mismatches);
  sort_unique(p.unknown_targets);

  // Dead ends: a story state that no release leaves. Traps: no ending can follow at all.
  std::vector<std::vector<std::size_t>> in(n);
  // The moves turned round, so that the search below can go from the end states back to whatever
  // leads to them.
  for (const Move& m : ex.moves) in[m.to].push_back(m.from);
  // Starts true at the end states and spreads backwards along the moves; a state left false has no
  // path to an ending.
  std::vector<bool> ends_later(n, false);
  std::deque<std::size_t> back;
  for (std::size_t s = 0; s < n; ++s) {
    if (terminal(s)) {
      ends_later[s] = true;
      back.push_back(s);
    }
  }
  while (!back.empty()) {
    const std::size_t s = back.front();
    back.pop_front();
    for (std::size_t f : in[s]) {
      if (!ends_later[f]) {
        ends_later[f] = true;
        back.push_back(f);
      }
    }
  }
  for (std::size_t s = 0; s < n && !ex.cut_short; ++s) {  // a run state cut short proves nothing stuck
    if (terminal(s)) continue;
    const std::string& node = ex.states[s].node;
    // Judged for each run state, not for the node as a whole: one state whose moves all stay on
    // its node is enough to list that node.
    bool leaves_node = false;
    for (std::size_t m : ex.out[s]) leaves_node = leaves_node || ex.states[ex.moves[m].to].node != node;
    if (!leaves_node) p.dead_ends.push_back(node);
    if (!ends_later[s]) p.traps.push_back(node);
  }
  sort_unique(p.dead_ends);
  sort_unique(p.traps);

  // Cycles: strongly connected groups of story nodes, on the moves the runs can make.
  std::map<std::string, std::set<std::string>> next;
  for (const Move& m : ex.moves) {
    const std::string& a = ex.states[m.from].node;
    const std::string& b = ex.states[m.to].node;
    if (a == b) {
      // A move that keeps its node goes to the stays and not into the graph, so it cannot form a
      // cycle of its own.
      p.stays.push_back(a);
    } else if (!terminal(m.to)) {
      next[a].insert(b);
      // Makes an entry for b even when it has no onward story moves, so each node in the graph has
      // its own key.
      next[b];
    }
  }
  sort_unique(p.stays);
  {
    // Tarjan's algorithm; the graph has about a hundred nodes, so recursion is fine.
    std::map<std::string, int> order, low;
    std::vector<std::string> stack;
    std::set<std::string> on_stack;
    int counter = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
      // order is the visit number; low is the smallest number found so far that v can get back to
      // on the stack.
      order[v] = low[v] = counter++;
      stack.push_back(v);
      on_stack.insert(v);
      for (const std::string& w : next[v]) {
        if (!order.count(w)) {
          visit(w);
          low[v] = std::min(low[v], low[w]);
        } else if (on_stack.count(w)) {
          // A visited node that is off the stack already belongs to a finished group and must not
          // pull low down, or separate groups would merge.
          low[v] = std::min(low[v], order[w]);
        }
      }
      // Nothing under v leads back further, so v and what lies above it on the stack form one
      // group. With 4a to 4b to 4c and back to 4a, low is 0 for all three and the group closes at
      // 4a.
      if (low[v] == order[v]) {
        std::vector<std::string> group;
        std::string w;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack.erase(w);
          group.push_back(w);
        } while (w != v);
        if (group.size() > 1) {
          std::sort(group.begin(), group.end());
          p.cycles.push_back(std::move(group));
        }
      }
    };
    for (const auto& [v, targets] : next) {
      if (!order.count(v)) visit(v);
    }
    // Gives each group a fixed index, which cycle_of returns and the picture's colours depend on.
    std::sort(p.cycles.begin(), p.cycles.end());
  }

  for (const Move& m : ex.moves) {
    if (m.ending == 0) continue;
    std::vector<Way>& ways = p.reached_from[m.ending];
    Way way{ex.states[m.from].node, m.button, m.conditions};
    // Different counters at the same node often give the same node, button and conditions; such a
    // way is listed once.
    if (std::find(ways.begin(), ways.end(), way) == ways.end()) ways.push_back(std::move(way));
  }
  for (auto& [ending, ways] : p.reached_from) std::sort(ways.begin(), ways.end());
  for (const story::EndNode& e : table.ends) {
    if (!p.reached_from.count(e.ending)) p.unreached_endings.push_back(e.ending);
  }
  return p;
}

namespace {

// The fewest releases from the start of one world to the first move `wanted` accepts.
template <typename Wanted>
std::vector<Move> shortest_run_where(const Exploration& ex, bool all_found, Wanted wanted) {
  // The worlds never mix, since release copies all_found unchanged, so a search from one start
  // stays in its world.
  const std::size_t start = all_found ? 1 : 0;
  if (ex.states.size() <= start) return {};
  std::vector<std::optional<std::size_t>> via(ex.states.size());  // the move that first reached a state
  std::vector<bool> seen(ex.states.size(), false);
  std::deque<std::size_t> todo{start};
  seen[start] = true;
  while (!todo.empty()) {
    const std::size_t s = todo.front();
    todo.pop_front();
    for (std::size_t m : ex.out[s]) {
      const Move& move = ex.moves[m];
      // Asked before the seen check, so a move onto a known state can also match; that is how a
      // run back to the start itself is found.
      if (wanted(move)) {
        std::vector<Move> run{move};
        // Goes back from s along the moves that first reached each state, until the start, which
        // is marked seen at once and so has no such move. The run is gathered last move first and
        // then reversed.
        for (std::size_t at = s; via[at]; at = ex.moves[*via[at]].from) run.push_back(ex.moves[*via[at]]);
        std::reverse(run.begin(), run.end());
        return run;
      }
      if (!seen[move.to]) {
        seen[move.to] = true;
        via[move.to] = m;
        todo.push_back(move.to);
      }
    }
  }
  return {};
}

}  // namespace

// The ending must not be 0: moves that record nothing carry 0 and would match at once.
std::vector<Move> shortest_run(const Exploration& ex, int ending, bool all_found) {
  return shortest_run_where(ex, all_found, [ending](const Move& m) { return m.ending == ending; });
}

std::vector<Move> shortest_run_to(const Exploration& ex, std::string_view node, bool all_found) {
  return shortest_run_where(ex, all_found, [&](const Move& m) { return ex.states[m.to].node == node; });
}

// The groups share no nodes, so the first one found is the only one.
int cycle_of(const Properties& props, std::string_view node) {
  for (std::size_t i = 0; i < props.cycles.size(); ++i) {
    const auto& group = props.cycles[i];
    if (std::find(group.begin(), group.end(), node) != group.end()) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tambrik::tools
