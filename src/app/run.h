// Running the game: the content check, and one launch with its backend chosen by the options.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "app/options.h"
#include "content/loader.h"

namespace tambrik::app {

inline constexpr const char* kVersion = TAMBRIK_VERSION;  // the CMake project version
inline constexpr const char* kHelp =
    "  --storage DIR     keep the records (\"game\", \"endings.ini\") in DIR\n"
    "  --headless        no window and no sound; every effect is printed as a JSON line\n"
    "  --script FILE     run automation commands from FILE (- for standard input)\n"
    "  --seed N          reseed the random source with N every time, for reproducible runs\n"
    "  --check-content   check every text of both languages and exit\n"
    "  --pseudo          show every text lengthened with wide letters, to spot overflow\n"
    "  --speak           speak the story and the focused button through speech-dispatcher\n"
    "                    (V switches it while playing; scripts print it as speech lines)\n"
    "\n"
    "Keys:\n"
    "  Tab, Down, Right  the focus to the next button (held, it goes on)\n"
    "  Shift+Tab, Up, Left  the focus to the button before\n"
    "  Return, space     press the focused button\n"
    "  1, 2, 3           take answer 1, 2 or 3\n"
    "  Escape            back\n"
    "  V                 speech on or off\n"
    "  R                 say the page again\n"
    "  F                 say the focused button again\n";

// What a command line asks that needs no game: a usage error (its line and the usage on
// `err`), --help or --version (on `out`). The exit status then; nothing for a launch.
std::optional<int> answer_without_game(const ParsedOptions& parsed, std::ostream& out, std::ostream& err);

// The content in `data`/content, read for a launch, with every structural fault of the
// story, the endings, the interface and the custom quest. Lengths and fit are
// check_content's, not a launch's.
content::LoadResult load_for_play(const std::filesystem::path& data);
// The content a launch can play: nothing when it has faults, each said on `err`.
std::optional<content::Content> playable(content::LoadResult result, std::ostream& err);

// Checks the content in `data`/content; prints every fault to `err`. Exit status.
int check_content(const std::filesystem::path& data, std::ostream& out, std::ostream& err);

// One launch of the game. Exit status.
int run_game(const Options& options, const std::filesystem::path& data);

}  // namespace tambrik::app
