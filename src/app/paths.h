// Where the game finds its data (content/ and assets/) and keeps its records.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tambrik::app {

// The folder holding content/ and assets/: $TAMBRIK_DATA_DIR, else the one beside the
// running binary (data_folder_beside). Empty when none holds content/.
std::filesystem::path find_data_folder(const char* argv0);

// The data folder of a binary at `exe`: its own folder (the build tree), else the installed
// data folder relative to it, the same from an installed prefix and an unpacked package.
// Empty when neither holds content/.
std::filesystem::path data_folder_beside(const std::filesystem::path& exe);

// Where the game's TTF files are: assets/fonts of `data` when the data brings its own
// copies (the build tree), else the folder the font package installs them in, which an
// installed game uses rather than a second copy.
std::filesystem::path find_font_folder(const std::filesystem::path& data);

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
