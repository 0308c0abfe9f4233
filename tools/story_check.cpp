/*
 * Runs the checks of the story graph and of the content, prints what they find and returns the
 * number of faults. The graph is explored once, and the properties drawn from it feed both the
 * printed summary and the graph faults. The content is loaded against the shapes of the same
 * table, then passed through the length, quest, spelling and font checks, whose faults gather in
 * one list. Summary and reading aids go out before the fault lines, and the total comes last.
 */
#include "story_check.h"

#include <algorithm>
#include <set>

#include "quest/validate.h"
#include "quest_review.h"
#include "story_texts.h"
#include "text_fit.h"

namespace tambrik::tools {
namespace {

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : " ") + s;
  return out;
}

// The nodes of a cycle from which a release leads back to the start ("6z" for the way back).
std::vector<std::string> returns_to_start(const StoryTable& table, const std::vector<std::string>& group) {
  std::vector<std::string> out;
  for (const std::string& node : group) {
    const story::Row* row = table.row(node);
    // The start is skipped since an answer from it to itself is no way back, and an id without a
    // row has no answers to look at.
    if (!row || node == table.start) continue;
    for (const story::Entry& e : row->buttons) {
      if (e.pass.target == table.start || e.fail.target == table.start) {
        out.push_back(node);
        // One such answer is enough; without the break a node with two would be listed twice.
        break;
      }
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> graph_faults(const StoryTable& table, const Properties& p) {
  std::vector<std::string> faults;
  const std::string prefix = "story graph: ";
  const std::string start(table.start);
  // Reported first, but the other findings still follow from what `p` holds.
  if (p.cut_short) {
    faults.push_back(prefix + "the run state grows past " + std::to_string(kMaxStates) +
                     " states: a counter that grows is never tested");
  }
  for (const std::string& id : p.unreachable)
    faults.push_back(prefix + id + ": cannot be reached from " + start);
  for (const std::string& id : p.unknown_targets) {
    faults.push_back(prefix + id + ": an answer leads here, but it is neither a story node nor an end node");
  }
  // These strings already say what is wrong and need only the prefix.
  for (const std::string& m : p.ending_mismatches) faults.push_back(prefix + m);
  for (const std::string& id : p.dead_ends) faults.push_back(prefix + id + ": dead end, no answer leaves it");
  for (const std::string& id : p.traps) {
    // A node in both lists gets just the dead end line, which says more. The binary search relies
    // on `dead_ends` being sorted.
    if (!std::binary_search(p.dead_ends.begin(), p.dead_ends.end(), id)) {
      faults.push_back(prefix + id + ": a run can get here and never reach an ending");
    }
  }
  for (int n : p.unreached_endings) {
    // Stays empty if no end node has this number, and the message then shows "()".
    std::string node;
    for (const story::EndNode& e : table.ends) {
      if (e.ending == n) node = std::string(e.node);
    }
    faults.push_back(prefix + "ending " + std::to_string(n) + " (" + node + "): no run records it");
  }
  return faults;
}

std::vector<content::Fault> content_faults(const StoryTable& table,
                                           const std::filesystem::path& content_folder,
                                           const std::filesystem::path& fonts_folder, std::ostream* report) {
  content::LoadResult loaded = content::load_content(content_folder, shapes_of(table));
  // Only the faults are moved out; `loaded.content` is still read by all the checks below, which
  // run even when loading found faults.
  std::vector<content::Fault> faults = std::move(loaded.faults);
  for (content::Fault& f : content::length_faults(loaded.content)) faults.push_back(std::move(f));
  // The quest's own check, as at start-up: the only one that knows the share link's characters.
  for (content::Fault& f : quest::validate(loaded.content.quest)) faults.push_back(std::move(f));
  for (content::Fault& f : yo_faults(loaded.content.quest)) faults.push_back(std::move(f));
  if (report) print_g3_places(loaded.content.quest, *report);
  std::string error;
  // Fonts that don't open count as a fault of their own, so a run that measured nothing can't end
  // with "no faults".
  if (std::unique_ptr<FontMeasure> fonts = FontMeasure::open(fonts_folder, error)) {
    FitReport fit = check_fit(loaded.content, *fonts);
    for (content::Fault& f : fit.faults) faults.push_back(std::move(f));
    if (report) {
      *report << "fit with the fonts (fullest text of each kind):\n";
      for (const Fullest& f : fit.fullest) {
        *report << "  " << f.kind << ": " << f.lines << " of " << f.held << " lines (" << f.where << ")\n";
      }
    }
  } else {
    faults.push_back({"fonts", "", error + "; nothing was measured"});
  }
  return faults;
}

void print_properties(const StoryTable& table, const Properties& p, std::ostream& out) {
  const std::size_t ids = table.rows.size() + table.ends.size();
  // The subtraction is unsigned and holds only while `unreachable` lists ids from the table, each
  // once. With 3 story nodes, 2 end nodes and 1 unreachable id it prints 4 of 5.
  out << "story graph: " << table.rows.size() << " story nodes and " << table.ends.size() << " end nodes; "
      << (ids - p.unreachable.size()) << " of " << ids << " ids reachable from " << table.start << " ("
      << p.states << " run states explored)\n";
  out << "dead ends: " << (p.dead_ends.empty() ? "none" : joined(p.dead_ends)) << "\n";
  out << "cycles: " << p.cycles.size() << "\n";
  for (const auto& group : p.cycles) {
    out << "  " << group.size() << " nodes";
    const std::vector<std::string> back = returns_to_start(table, group);
    // The way back is named only for the cycle that contains the start; a node of another cycle
    // may lead there too, but would not close that cycle.
    if (std::find(group.begin(), group.end(), table.start) != group.end() && !back.empty()) {
      out << ", back to " << table.start << " through " << joined(back);
    }
    out << ": " << joined(group) << "\n";
  }
  out << "counted stays: " << (p.stays.empty() ? "none" : joined(p.stays)) << "\n";
  out << "endings, reached from:\n";
  for (const story::EndNode& e : table.ends) {
    out << "  " << e.ending << " (" << e.node << "): ";
    auto it = p.reached_from.find(e.ending);
    // An ending that no run records has no entry in the map. Using find keeps the const map
    // untouched and lets the line say so.
    if (it == p.reached_from.end()) {
      out << "nowhere\n";
      continue;
    }
    for (std::size_t i = 0; i < it->second.size(); ++i) out << (i ? "; " : "") << way_text(it->second[i]);
    out << "\n";
  }
}

int run_check(const StoryTable& table, const std::filesystem::path& content_folder,
              const std::filesystem::path& fonts_folder, std::ostream& out) {
  const Exploration ex = explore(table);
  const Properties props = properties(table, ex);
  print_properties(table, props, out);

  const std::vector<std::string> graph = graph_faults(table, props);
  // Passing `out` as the report puts the g3 list and the font fit above the fault lines printed
  // next.
  const std::vector<content::Fault> texts = content_faults(table, content_folder, fonts_folder, &out);
  for (const std::string& line : graph) out << line << "\n";
  for (const content::Fault& f : texts) out << f.line() << "\n";
  const int total = static_cast<int>(graph.size() + texts.size());
  out << "check: " << (total == 0 ? "no faults" : std::to_string(total) + (total == 1 ? " fault" : " faults"))
      << "\n";
  // Zero means that neither the graph nor the content had a fault.
  return total;
}

}  // namespace tambrik::tools
