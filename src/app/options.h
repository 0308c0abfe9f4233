// The command line of `tambrik`. Parsing is pure: it never exits or prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tambrik::app {

struct Options {
  std::optional<std::string> storage;  // --storage DIR
  bool headless = false;               // --headless
  std::optional<std::string> script;   // --script FILE, "-" for standard input
  std::optional<std::uint64_t> seed;   // --seed N
  bool check_content = false;          // --check-content
  bool pseudo = false;                 // --pseudo
  bool speak = false;                  // --speak: self-voicing from the start
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is valid
};

ParsedOptions parse_options(const std::vector<std::string>& args);

inline constexpr const char* kUsage =
    "usage: tambrik [--storage DIR] [--headless] [--script FILE|-] [--seed N] [--check-content] [--pseudo] "
    "[--speak] [--help] [--version]";

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // missing data, no display, broken content
inline constexpr int kExitUsage = 2;

}  // namespace tambrik::app
