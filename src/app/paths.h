// Where the game finds its data (content/ and assets/) and keeps its records.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tambrik::app {

// The folder holding content/ and assets/: $TAMBRIK_DATA_DIR, else beside the binary,
// else ../share/tambrik from it. Empty when none holds content/.
std::filesystem::path find_data_folder(const char* argv0);

// The records folder without a window: $XDG_DATA_HOME/tambrik/tambrik (an empty
// XDG_DATA_HOME counts as unset), else ~/.local/share/tambrik/tambrik.
std::filesystem::path default_storage_folder();

// Makes sure `folder` exists and can be read; an error line otherwise. A folder that
// cannot be written is fine: the game plays on without saving.
std::optional<std::string> prepare_storage(const std::filesystem::path& folder);

}  // namespace tambrik::app
