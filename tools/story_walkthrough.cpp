/*
 * Writes the shortest run to each ending as Markdown, first as a summary table and then as a
 * section per ending. The runs are looked up once and kept, because both passes use them. For each
 * run, run_needs collects the conditions met on the way and fold_steps shortens repeats into rows.
 * A folded row holds step numbers counted from 1, which lead back into the same run to find the
 * states whose texts are shown, so the rows are of use only together with that run.
 */
#include "story_walkthrough.h"

#include <algorithm>
#include <cmath>

#include "story_texts.h"

namespace tambrik::tools {
namespace {

// Applied before escaping, so the backslashes added by cell do not count towards it.
constexpr std::size_t kNarrationChars = 48;

// Table cells hold one line; Markdown's own marks in a text would turn into formatting.
std::string cell(std::string_view text) {
  std::string out;
  for (char c : text) {
    // These marks are ASCII and cannot occur inside a longer UTF-8 character, so going byte by
    // byte is enough. "a|b" becomes "a\|b".
    if (c == '|' || c == '*' || c == '_' || c == '`' || c == '<' || c == '[' || c == ']' || c == '\\')
      out += '\\';
    out += c;
  }
  return out;
}

// Rounds before the cast, which would cut: 0.29 * 100 is slightly below 29 in a double and would
// print as 28%.
std::string percent(double p) { return std::to_string(static_cast<int>(std::lround(p * 100))) + "%"; }

// The test's value is the share of draws for which the condition fails: with 0.3, a condition that
// held shows 70% and one that failed shows 30%.
std::string draw_need(const Condition& c, const ToolWords& w) {
  const double chance = c.held ? 1.0 - c.test.value : c.test.value;
  return std::string(w.needs_draw) + " " + condition_text(c) + " (" + std::string(w.chance) + " " +
         percent(chance) + ")";
}

// An empty result means there is nothing to tell the reader, and run_needs drops it. Draws, the
// sword and the endings are told whichever way the test went.
std::string need_of(const Condition& c, const ToolWords& w) {
  using story::Check;
  switch (c.test.check) {
    case Check::none:
      return "";
    case Check::all_endings:
      return std::string(c.held ? w.needs_all_found : w.needs_not_all_found);
    case Check::draw_from:
      return draw_need(c, w);
    case Check::sword_is:
      return std::string(c.held ? w.needs_sword : w.needs_no_sword);
    // A counter that holds is the ordinary case; only the failing test is the point of the run.
    case Check::iup_below:
      return c.held ? "" : std::string(w.needs_iup);
    case Check::idown_below:
      return c.held ? "" : std::string(w.needs_idown);
    case Check::z5_below:
      return c.held ? "" : std::string(w.needs_z5);
  }
  return "";
}

// The separator depends on `out` having text, so empty items at the front leave no separator
// behind.
std::string joined(const std::vector<std::string>& items, std::string_view sep) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : std::string(sep)) + s;
  return out;
}

std::string needs_cell(const std::vector<std::string>& needs, const ToolWords& w) {
  return needs.empty() ? std::string(w.none) : cell(joined(needs, "; "));
}

// Only the label is escaped; the tool's own words go out as they are.
std::string label_or(std::string_view label, const ToolWords& w) {
  return label.empty() ? std::string(w.no_text) : cell(label);
}

}  // namespace

// Works from left to right, and each row starts where the last one ended, so the rows cover the
// run without gaps or overlaps. Plain repeats are tried first; the alternation is tried only when
// the move stands alone.
std::vector<WalkStep> fold_steps(const Exploration& ex, const std::vector<Move>& run) {
  std::vector<WalkStep> steps;
  auto node_of = [&](std::size_t i) -> const std::string& { return ex.states[run[i].from].node; };
  std::size_t i = 0;
  while (i < run.size()) {
    const int button = run[i].button;
    std::size_t j = i + 1;
    // The same button at the same node...
    while (j < run.size() && run[j].button == button && node_of(j) == node_of(i)) ++j;
    std::vector<std::string> nodes{node_of(i)};
    if (j == i + 1 && i + 2 < run.size()) {
      // ...or at two nodes in turn (the passage loop).
      std::size_t k = i + 1;
      // The remainder is 0 for the first node and 1 for the second, so each move is compared with
      // the one two places earlier in the pattern. For nodes A B A B under one button, k stops
      // four moves on and the row becomes A / B, 4 times.
      while (k < run.size() && run[k].button == button && node_of(k) == node_of(i + (k - i) % 2) &&
             node_of(i) != node_of(i + 1)) {
        ++k;
      }
      // A B alone stays as two rows; A B A is the shortest alternation that folds.
      if (k - i >= 3) {
        j = k;
        nodes.push_back(node_of(i + 1));
      }
    }
    // `j` is one past the last move counted from 0, which equals the last step counted from 1: i =
    // 0 and j = 4 give steps 1 to 4.
    steps.push_back({static_cast<int>(i + 1), static_cast<int>(j), nodes, button, static_cast<int>(j - i)});
    i = j;
  }
  return steps;
}

std::vector<std::string> run_needs(const Exploration& ex, const std::vector<Move>& run, int rus) {
  const ToolWords& w = words(rus);
  std::vector<std::string> needs;
  auto add = [&](std::string need) {
    // A linear search keeps the order in which needs were met, which a sorted set would lose.
    // Wording is compared, so the same need met twice is listed once.
    if (!need.empty() && std::find(needs.begin(), needs.end(), need) == needs.end())
      needs.push_back(std::move(need));
  };
  for (const Move& m : run) {
    for (const Condition& c : m.conditions) add(need_of(c, w));
    if (m.button == kHiddenText) add(std::string(w.needs_tap) + " " + ex.states[m.from].node);
  }
  return needs;
}

void write_walkthrough(const StoryTable& table, const Exploration& ex, const content::Content& content,
                       int rus, std::ostream& out) {
  const ToolWords& w = words(rus);
  const content::Language& language = content.language(rus);

  struct Found {
    const story::EndNode* end;
    std::vector<Move> run;
  };
  std::vector<Found> found;
  for (const story::EndNode& e : table.ends) {
    // Ending 33 needs every other ending found; the others are the shortest before that.
    std::vector<Move> run = shortest_run(ex, e.ending, false);
    // A run still empty after both searches stands for an ending that cannot be reached, and the
    // two passes below rely on that.
    if (run.empty()) run = shortest_run(ex, e.ending, true);
    found.push_back({&e, std::move(run)});
  }

  out << "# " << w.title << " (" << w.code << ")\n\n" << w.generated << "\n\n";
  out << "| " << w.col_ending << " | " << w.col_end_node << " | " << w.col_presses << " | " << w.col_needs
      << " | " << w.col_caption << " |\n|---:|---|---:|---|---|\n";
  for (const Found& f : found) {
    const int n = f.end->ending;
    // Must match the id written at the head of the ending's section, for example "ru-ending-7", or
    // the link leads nowhere.
    const std::string anchor = std::string(w.code) + "-ending-" + std::to_string(n);
    const std::string& caption = language.endings[static_cast<std::size_t>(n)].caption;
    out << "| [" << n << "](#" << anchor << ") | " << f.end->node << " | "
        << (f.run.empty() ? std::string(w.none) : std::to_string(f.run.size())) << " | "
        << (f.run.empty() ? std::string(w.unreachable) : needs_cell(run_needs(ex, f.run, rus), w)) << " | "
        << label_or(caption, w) << " |\n";
  }

  for (const Found& f : found) {
    const int n = f.end->ending;
    out << "\n<a id=\"" << w.code << "-ending-" << n << "\"></a>\n\n## " << w.ending_heading << " " << n
        << " (" << f.end->node << ")\n\n";
    if (f.run.empty()) {
      out << w.unreachable << "\n";
      continue;
    }
    const std::string& end_text = language.endings[static_cast<std::size_t>(n)].text;
    out << "> " << (end_text.empty() ? std::string(w.no_text) : cell(end_text)) << "\n\n";
    if (const std::vector<std::string> needs = run_needs(ex, f.run, rus); !needs.empty()) {
      out << w.col_needs << ": " << cell(joined(needs, "; ")) << ".\n\n";
    }
    out << "| " << w.col_step << " | " << w.col_node << " | " << w.col_narration << " | " << w.col_press
        << " | " << w.col_answer << " |\n|---:|---|---|---|---|\n";
    for (const WalkStep& s : fold_steps(ex, f.run)) {
      std::vector<std::string> narrations, labels;
      for (std::size_t k = 0; k < s.nodes.size(); ++k) {
        // Takes the state at the first visit to each node of the row: for a row starting at step
        // 5, k = 0 and 1 read moves 4 and 5. Texts at later repeats are not looked at.
        const RunState& st = ex.states[f.run[static_cast<std::size_t>(s.first - 1) + k].from];
        const content::NodeText* texts = shown_texts(language, st);
        const std::string narration = texts ? first_words(texts->narration, kNarrationChars) : std::string();
        narrations.push_back(narration.empty() ? std::string(w.none) : cell(narration));
        labels.push_back(s.button == kHiddenText ? cell(w.tap_text)
                                                 : label_or(shown_label(language, st, s.button), w));
      }
      // Two nodes with the same answer show it once, while both narrations stay.
      if (labels.size() == 2 && labels[0] == labels[1]) labels.pop_back();
      const std::string steps = s.first == s.last ? std::to_string(s.first)
                                                  : std::to_string(s.first) + "–" + std::to_string(s.last);
      std::string press = s.button == kHiddenText ? std::string(w.none) : std::to_string(s.button);
      if (s.times > 1) press += " " + std::string(w.times) + " " + std::to_string(s.times);
      out << "| " << steps << " | " << joined(s.nodes, " / ") << " | " << joined(narrations, " / ") << " | "
          << press << " | " << joined(labels, " / ") << " |\n";
    }
  }
}

}  // namespace tambrik::tools
