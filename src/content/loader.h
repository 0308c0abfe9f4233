// Reads and validates content/ (both languages, the quest, the settings).
// Every fault is collected before reporting; each names the file, the key and what is wrong.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "content/content.h"

namespace tambrik::content {

struct Fault {
  std::string file;   // relative to the content folder, e.g. "ru/story.toml"
  std::string key;    // e.g. "7k.sword.labels[2]"
  std::string what;
  std::string line() const;  // "ru/story.toml: 7k.sword.labels[2]: label is empty where the story has an answer"
};

struct LoadResult {
  Content content;
  std::vector<Fault> faults;  // empty: the content is complete and sound
};

// What the story expects of its content, derived from the story graph by the caller:
// every story node, which of its three answers exist, and its special records.
struct NodeShape {
  std::string id;
  std::array<bool, 3> answers{};   // slot k must be filled exactly when button k has an entry
  bool narration = true;           // false at the node whose narration is hidden
  bool sword_variant = false;      // has a second set of texts for the sword
  bool all_endings_label = false;  // has the all-endings label for slot 3
};

LoadResult load_content(const std::filesystem::path& folder, const std::vector<NodeShape>& story);

}  // namespace tambrik::content
