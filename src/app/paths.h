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

// The records folder without a window: $XDG_DATA_HOME/tambrik/tambrik (an empty
// XDG_DATA_HOME counts as unset), else ~/.local/share/tambrik/tambrik.
std::filesystem::path default_storage_folder();

// Makes sure `folder` exists and can be read; an error line otherwise. A folder that
// cannot be written is fine: the game plays on without saving.
std::optional<std::string> prepare_storage(const std::filesystem::path& folder);

}  // namespace tambrik::app
