// Where one launch keeps its records, and what the player is told when it cannot keep them.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "content/content.h"
#include "records/record_files.h"

namespace tambrik::app {

struct Storage {
  std::filesystem::path folder;                   // where the records were to be kept; may be empty
  std::unique_ptr<records::RecordFiles> records;  // never null
  // Why progress cannot be saved (one line for stderr); nothing when it can, or when the
  // records are in memory on purpose.
  std::optional<std::string> problem;
};

// --storage DIR; else, headless, records in memory only, so that a test run never touches
// the player's own; else the per-user folder. A folder that cannot be used gives records in
// memory for this launch (the defaults at first, nothing saved) and a problem.
Storage open_storage(const Options& options);

// A path as the player reads it: control bytes and broken UTF-8 as '?', a long one cut to its
// last letters behind an ellipsis; empty: the per-user folder's usual place.
std::string shown_path(const std::filesystem::path& path);

// The note shown once in the window when progress cannot be saved: both languages, since
// no language can be kept either, and the folder it tried, shortened and made printable.
std::string storage_note(const content::Content& content, const std::filesystem::path& folder);

}  // namespace tambrik::app
