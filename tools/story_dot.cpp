/*
 * Turns an explored story into a Graphviz digraph, written straight to a stream in three passes:
 * the legend, the nodes, then the arrows. Boxes and ovals come from the table, so ids that no run
 * reached are drawn too, dashed and grey. Arrows come from the exploration's moves, so they show
 * only what some run can do. The position of a group in props.cycles links the passes: it picks
 * the colour in the legend, on the boxes and on the arrows.
 */
#include "story_dot.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "screens/story_presentation.h"
#include "story_texts.h"

namespace tambrik::tools {
namespace {

// Enough words to recognise the node in a box a few centimetres wide.
constexpr std::size_t kFirstWordChars = 32;

struct CycleColour {
  std::string_view dot;
  std::string_view name;
};
constexpr std::array kCycleColours = {
    CycleColour{"#1f6fd1", "blue"},   CycleColour{"#1e9a3a", "green"}, CycleColour{"#d1401f", "red"},
    CycleColour{"#8a3ad1", "purple"}, CycleColour{"#c48a00", "amber"},
};
constexpr std::string_view kEndFill = "#f6d7a7";
constexpr std::string_view kUnreachedColour = "#999999";

// Takes the group modulo the palette size of five, so group 5 is blue again like group 0. The
// group must not be negative; callers test the -1 of cycle_of first.
const CycleColour& cycle_colour(int group) {
  return kCycleColours[static_cast<std::size_t>(group) % kCycleColours.size()];
}

// Quotes a text for DOT. A real newline becomes the two characters \n, while a quote or backslash
// in the text gets a backslash before it, so it cannot end the string early or start an escape.
std::string dot_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";  // Graphviz's own line break, centred
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Lists the set bits in the order of kNames, joined by commas: kIupUp with kSwordOn gives "iup+1,
// sword:=1". No known bit gives an empty string, and the caller then leaves out the brackets.
std::string effects_text(std::uint16_t effects) {
  struct Named {
    std::uint16_t bit;
    std::string_view text;
  };
  static constexpr Named kNames[] = {
      {story::kHiddenOff, "hidden text off"},
      {story::kIupUp, "iup+1"},
      {story::kIupZero, "iup:=0"},
      {story::kIdownUp, "idown+1"},
      {story::kIdownZero, "idown:=0"},
      {story::kZ5Up, "z5+1"},
      {story::kSwordOn, "sword:=1"},
      {story::kSwordOff, "sword:=0"},
      {story::kHiddenOn, "hidden text on"},
  };
  std::string out;
  for (const Named& n : kNames) {
    if (effects & n.bit) out += (out.empty() ? "" : ", ") + std::string(n.text);
  }
  return out;
}

// What makes two moves the same arrow. The defaulted comparison goes member by member from the
// top, so the map holding these keys writes arrows sorted by their source node, in the same order
// on each run.
struct EdgeKey {
  std::string from, to;
  std::vector<Condition> conditions;
  std::uint16_t effects;
  bool hidden;
  auto operator<=>(const EdgeKey&) const = default;
};

}  // namespace

// Both ex and props must come from the same table, and props from ex: nodes are matched by id and
// cycles by their index.
void write_dot(const StoryTable& table, const Exploration& ex, const Properties& props,
               const content::Language* texts, std::ostream& out) {
  std::set<std::string> reached(props.reached.begin(), props.reached.end());

  out << "digraph story {\n";
  out << "  graph [rankdir=TB, nodesep=0.25, ranksep=0.45, fontname=\"PT Sans\", labelloc=t, fontsize=20];\n";
  out << "  node [fontname=\"PT Sans\", fontsize=11];\n";
  out << "  edge [fontname=\"PT Sans\", fontsize=9, arrowsize=0.6];\n";

  std::string legend =
      "Tambrik: the story graph. Boxes: story nodes; ovals: endings; arrows: answers "
      "(button numbers, conditions, [changes]). Cycles: ";
  // The index i is the number cycle_of returns for the group's nodes, which keeps the legend's
  // colour names true to the picture.
  for (std::size_t i = 0; i < props.cycles.size(); ++i) {
    const auto& group = props.cycles[i];
    legend += (i ? "; " : "") + std::string(cycle_colour(static_cast<int>(i)).name) + " ";
    // The group with the start node is told by its size and start, another large one by size
    // alone, and one of up to six nodes by its ids, such as "3a/3b".
    if (std::find(group.begin(), group.end(), table.start) != group.end()) {
      legend += std::to_string(group.size()) + " nodes from " + std::string(table.start) + " and back";
    } else if (group.size() > 6) {
      legend += std::to_string(group.size()) + " nodes";
    } else {
      for (std::size_t k = 0; k < group.size(); ++k) legend += (k ? "/" : "") + group[k];
    }
  }
  if (!props.stays.empty()) {
    legend += ". Counted stays:";
    for (const std::string& s : props.stays) legend += " " + s;
  }
  out << "  label=" << dot_string(legend + ".") << ";\n\n";

  for (const story::Row& row : table.rows) {
    const std::string id(row.node);
    std::string label = id;
    if (texts) {
      // RunState{id} leaves the counters, sword and hidden texts at their defaults, so the box
      // shows the words for that plain state even if other states of the node have different ones.
      if (const content::NodeText* t = shown_texts(*texts, RunState{id}); t && !t->narration.empty()) {
        label += "\n" + first_words(t->narration, kFirstWordChars);
      }
    }
    if (!screens::presentation(id).narration) label += "\n(hidden text)";
    // The quote around the style stays open here; each of the three branches below must close it,
    // with or without ",dashed".
    out << "  " << dot_string(id) << " [shape=box, style=\"rounded";
    const int group = cycle_of(props, id);
    if (!reached.count(id)) {
      out << ",dashed\", color=" << dot_string(kUnreachedColour)
          << ", fontcolor=" << dot_string(kUnreachedColour);
    } else if (group >= 0) {
      out << "\", color=" << dot_string(cycle_colour(group).dot) << ", penwidth=2";
    } else {
      out << "\"";
    }
    if (id == table.start) out << ", peripheries=2";
    out << ", label=" << dot_string(label) << "];\n";
  }
  out << "\n";
  for (const story::EndNode& e : table.ends) {
    const std::string id(e.node);
    // An unreached ending gets a second style attribute after the first; Graphviz lets the later
    // one win, so "filled" has to be repeated there.
    out << "  " << dot_string(id) << " [shape=ellipse, style=filled, fillcolor=" << dot_string(kEndFill)
        << (reached.count(id) ? "" : ", style=\"filled,dashed\", color=" + dot_string(kUnreachedColour))
        << ", label=" << dot_string(id + "\nending " + std::to_string(e.ending)) << "];\n";
  }
  out << "\n";

  // Buttons that go the same way under the same condition share one arrow.
  std::map<EdgeKey, std::set<int>> edges;
  // Many run states share one node, so their moves fall together here; the set keeps each button
  // once and in order. Buttons 3 and 1 with equal keys give one arrow labelled "1, 3".
  for (const Move& m : ex.moves) {
    EdgeKey key{ex.states[m.from].node, ex.states[m.to].node, m.conditions, m.effects,
                m.button == kHiddenText};
    edges[key].insert(m.button);
  }
  for (const auto& [key, buttons] : edges) {
    std::string label;
    if (key.hidden) {
      label = "tap the hidden text";
    } else {
      for (int b : buttons) label += (label.empty() ? "" : ", ") + std::to_string(b);
      std::string conditions;
      for (const Condition& c : key.conditions)
        conditions += (conditions.empty() ? "" : ", ") + condition_text(c);
      if (!conditions.empty()) label += ": " + conditions;
      if (const std::string changes = effects_text(key.effects); !changes.empty())
        label += "\n[" + changes + "]";
    }
    out << "  " << dot_string(key.from) << " -> " << dot_string(key.to) << " [label=" << dot_string(label);
    const int group = cycle_of(props, key.from);
    // Coloured only when both ends lie in the same group: an arrow that leaves a cycle, or joins
    // two of them, keeps the plain colour.
    if (group >= 0 && group == cycle_of(props, key.to)) {
      out << ", color=" << dot_string(cycle_colour(group).dot)
          << ", fontcolor=" << dot_string(cycle_colour(group).dot) << ", penwidth=2";
    }
    if (key.hidden || !key.conditions.empty()) out << ", style=dashed";
    out << "];\n";
  }
  out << "}\n";
}

}  // namespace tambrik::tools
