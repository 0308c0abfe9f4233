// The command line of `tambrik-story`, the writers' and testers' tool: check, graph,
// walkthrough and play. Parsing and running take their streams as parameters so that the
// tests drive the whole tool; only `main` touches the process's own.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace tambrik::tools {

inline constexpr const char* kStoryToolUsage =
    "usage: tambrik-story check [--content DIR] [--fonts DIR]\n"
    "       tambrik-story graph [--lang ru|en] [--content DIR] [--out FILE.dot]\n"
    "       tambrik-story walkthrough [--lang ru|en|both] [--content DIR] [--out FILE.md]\n"
    "       tambrik-story play [--lang ru|en] [--content DIR] [--storage DIR] [--seed N] [--ids]\n";

// Exit statuses.
inline constexpr int kToolOk = 0;
inline constexpr int kToolFaults = 1;  // faults found, or a file that cannot be read or written
inline constexpr int kToolUsage = 2;

// `args` without the program name; `argv0` helps find content/ and assets/ beside the program.
int run_story_tool(const std::vector<std::string>& args, const char* argv0, std::istream& in,
                   std::ostream& out, std::ostream& err);

}  // namespace tambrik::tools
