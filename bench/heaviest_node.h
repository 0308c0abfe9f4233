// The story node the bench calls the heaviest, and the answers that lead there from the
// start, taken from the content and the story graph so they follow the writers' edits.
// Bench code only.
#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "content/content.h"
#include "story/story_graph.h"

namespace tambrik::bench {

// The node with three answers whose narration and answers together are the longest (in
// bytes): the most text one story frame draws and lays out.
inline std::string heaviest_node(const content::Language& language) {
  std::string best;
  std::size_t best_size = 0;
  for (const auto& [id, record] : language.nodes) {
    const content::NodeText& t = record.plain;
    if (std::any_of(t.labels.begin(), t.labels.end(), [](const std::string& l) { return l.empty(); }))
      continue;
    std::size_t size = t.narration.size();
    for (const std::string& label : t.labels) size += label.size();
    if (size > best_size) {
      best = id;
      best_size = size;
    }
  }
  return best;
}

// The fewest answers (1 to 3) from the start to `node` through moves that need no test;
// empty when there is no such way.
inline std::vector<int> answers_to(std::string_view node) {
  const story::StoryTable& story = story::game_story();
  const std::string start(story.start);
  std::map<std::string, std::vector<int>, std::less<>> way{{start, {}}};
  std::deque<std::string> next{start};
  while (!next.empty()) {
    const std::string at = next.front();
    next.pop_front();
    if (at == node) return way[at];
    const story::Row* row = story.row(at);
    if (!row) continue;
    for (int k = 1; k <= story::kButtons; ++k) {
      const story::Entry& entry = row->buttons[static_cast<std::size_t>(k - 1)];
      if (entry.test.check != story::Check::none || entry.pass.ending > 0 || entry.pass.target.empty())
        continue;
      if (way.contains(entry.pass.target)) continue;
      std::vector<int> longer = way[at];
      longer.push_back(k);
      way.emplace(std::string(entry.pass.target), std::move(longer));
      next.emplace_back(entry.pass.target);
    }
  }
  return {};
}

}  // namespace tambrik::bench
