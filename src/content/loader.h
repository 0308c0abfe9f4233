// Reads and validates content/ (both languages, the quest, the settings).
// Every fault is collected before reporting; each names the file, the key and what is wrong.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/content.h"

namespace tambrik::content {

struct Fault {
  std::string file;  // relative to the content folder, e.g. "ru/story.toml"
  std::string key;   // e.g. "7k.sword.labels[2]"
  std::string what;
  // "ru/story.toml: 7k.sword.labels[2]: label is empty where the story has an answer";
  // "file: what" for a fault of the whole file.
  std::string line() const;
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

// A file larger than this is refused unread; ours are a small fraction of it.
inline constexpr std::uintmax_t kMaxFileBytes = 2 * 1024 * 1024;

// The UI texts the game looks up, which both ui.toml must hold (but for kEnglishOnlyUiKey and
// the table kRussianOnlyUiTable). A key used by the code belongs here, so that a missing text stops
// the start-up instead of showing an empty label.
inline constexpr std::string_view kUiKeys[] = {
    "menu.start",
    "menu.custom",
    "menu.endings",
    "menu.rate",
    "menu.group",
    "menu.more",
    "menu.music",
    "common.main_menu",
    "gallery.back",
    "gallery.forward",
    "language.russian",
    "language.english",
    "messages.rate_prompt",
    "messages.custom_unavailable",
    "quest.share",
    "quest.share_message",
    "quest.share_title",
    "messages.storage_unusable",
    "messages.save_failing",
    "messages.save_working",
    "messages.records_moved",
    "messages.browser_storage",
    // What self-voicing and screen readers are told beyond what is drawn.
    "access.speech_on",
    "access.speech_off",
    "access.language",
    "access.unavailable",
    "access.tile_found",
    "access.tile_locked",
    "access.not_found",
    "access.gallery_heading",
    "access.new_ending",
    "access.old_ending",
    "access.hidden_text",
};
// The Russian menu opens the custom quest instead of apologising.
inline constexpr std::string_view kEnglishOnlyUiKey = "messages.custom_unavailable";
// The custom quest exists in Russian only, and so do the texts of its screen.
inline constexpr std::string_view kRussianOnlyUiTable = "quest";

// Reads every file and checks its structure and the form of every text. Label slots are
// counted from 0 in fault keys ("labels[2]" is the third button), as in TOML paths.
// What loaded soundly is in `content` even when there are faults.
LoadResult load_content(const std::filesystem::path& folder, const std::vector<NodeShape>& story);

// The same check on files held in memory, by name relative to the content folder
// ("ru/story.toml"); a name not in `files` is a missing file. For tests and fuzzing.
using ContentFiles = std::map<std::string, std::string, std::less<>>;
LoadResult load_content(const ContentFiles& files, const std::vector<NodeShape>& story);

// The texts outside the rules the writers work to (content/README.md): a length outside its
// range, in characters (code points), and a caption of more than one sentence. Kept apart from
// load_content: whether they stop the start-up is the caller's choice.
std::vector<Fault> length_faults(const Content& content);

}  // namespace tambrik::content
