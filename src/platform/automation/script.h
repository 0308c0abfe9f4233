// The automation script: one command per line, `#` starts a comment. Parsing is
// pure so that it can be tested and fuzzed; running is in automation.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "engine/keys.h"

namespace tambrik::platform::automation {

struct Wait {
  long frames;
};
struct Press {
  int x, y;
};
struct Release {
  int x, y;
};
struct TapAt {
  int x, y;
};
struct TapName {
  std::string name;
};
struct Back {};
struct KeyPress {
  engine::Key key;
};
struct Dump {};
struct Screenshot {
  std::string file;
};
struct Quit {};
struct Blank {};  // an empty or comment-only line

using Command =
    std::variant<Blank, Wait, Press, Release, TapAt, TapName, Back, KeyPress, Dump, Screenshot, Quit>;

struct ParseResult {
  Command command;
  std::string error;  // empty when the line is a valid command
};

// Parses one line of a script (without its line break).
ParseResult parse_command(std::string_view line);

// The longest line a script may have; a longer one is an error, not an allocation.
inline constexpr std::size_t kMaxScriptLine = 64 * 1024;

// `text` as it may appear in an error line: control bytes (NUL, escape, ...) and
// backslashes written as \xNN, so a message never carries raw terminal codes.
std::string shown(std::string_view text);

}  // namespace tambrik::platform::automation
