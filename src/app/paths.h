// Where the game finds its data (content/ and assets/) and keeps its records.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tambrik::app {

// The folder holding content/ and assets/: $TAMBRIK_DATA_DIR, else beside the binary,
// else ../share/tambrik from it. Empty when none holds content/.
std::filesystem::path find_data_folder(const char* argv0);

// The per-user records folder: $XDG_DATA_HOME/tambrik/tambrik, else
// $HOME/.local/share/tambrik/tambrik. A value that is empty or not an absolute path counts as
// unset, so the records never follow the folder the game was started from. Empty when
// neither names a place.
std::filesystem::path default_storage_folder();

// Makes sure `folder` exists, can be read, and holds every name a save makes there within
// the file system's limits; an error line otherwise (also for an empty `folder`). A folder
// that cannot be written is fine: the game plays on without saving.
std::optional<std::string> prepare_storage(const std::filesystem::path& folder);

}  // namespace tambrik::app
