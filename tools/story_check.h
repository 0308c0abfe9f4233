// The writers' check: the story graph's properties, found by exploring the story, and the
// content's soundness (both languages complete, lengths, fit with the real fonts).
// Every fault is collected before anything is reported. Reads; writes only the report.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "content/loader.h"
#include "story_explorer.h"

namespace tambrik::tools {

// The graph's faults, one line each ("story graph: 9z: cannot be reached from 1a").
std::vector<std::string> graph_faults(const StoryTable& table, const Properties& props);

// The content's faults: load_content, length_faults, the quest's words without their ё and the
// fit with the fonts in `fonts_folder` (a missing font is a fault too: nothing could be measured).
// `report` (when given) gets every g3 of the quest with every c1 place, for reading, and one
// line per kind of text: the fullest one against its limit.
std::vector<content::Fault> content_faults(const StoryTable& table,
                                           const std::filesystem::path& content_folder,
                                           const std::filesystem::path& fonts_folder,
                                           std::ostream* report = nullptr);

// The graph's properties as a readable report: ids, dead ends, cycles, stays, ways into endings.
void print_properties(const StoryTable& table, const Properties& props, std::ostream& out);

// All of the above; prints the report and then every fault. The number of faults.
int run_check(const StoryTable& table, const std::filesystem::path& content_folder,
              const std::filesystem::path& fonts_folder, std::ostream& out);

}  // namespace tambrik::tools
