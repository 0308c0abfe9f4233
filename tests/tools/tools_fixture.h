// Shared pieces of the tool tests: where the real content and fonts are, a temporary folder,
// a copy of the real content to break in one place, and the notation of small fixture stories.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "../support/files.h"
#include "story/story_graph.h"
#include "story_explorer.h"

namespace tambrik::tools::testing_support {

namespace fs = std::filesystem;

inline fs::path real_content() { return TAMBRIK_TEST_CONTENT; }
inline fs::path real_fonts() { return TAMBRIK_TEST_FONTS; }
inline fs::path docs() { return TAMBRIK_TEST_DOCS; }

// The story texts are written alongside the tools; until both languages are in, the tests on
// the real content say so instead of failing.
inline std::string missing_story_texts() {
  std::string missing;
  for (const char* file : {"ru/story.toml", "ru/endings.toml", "en/story.toml", "en/endings.toml"}) {
    std::error_code ec;
    if (!fs::is_regular_file(real_content() / file, ec))
      missing += std::string(missing.empty() ? "" : ", ") + file;
  }
  return missing;
}
#define SKIP_WITHOUT_STORY_TEXTS()                                                                    \
  do {                                                                                                \
    if (const std::string missing = ::tambrik::tools::testing_support::missing_story_texts();         \
        !missing.empty())                                                                             \
      GTEST_SKIP() << "the story texts are not written yet (missing in content/: " << missing << ")"; \
  } while (false)

using ::tambrik::testing::read_file;

// A temporary folder, named for the tools' tests.
class TempFolder : public ::tambrik::testing::TempFolder {
 public:
  TempFolder() : ::tambrik::testing::TempFolder("tambrik_tools") {}
};

// The real content copied into a temporary folder, to be broken in one place per test.
class ContentCopy : public TempFolder {
 public:
  ContentCopy() {
    std::error_code ec;
    fs::copy(real_content(), path(), fs::copy_options::recursive, ec);
    if (ec) ADD_FAILURE() << "could not copy the content: " << ec.message();
  }
  // Replaces the one occurrence of `from` in `file`; an edit that misses is a broken test.
  void replace(const std::string& file, const std::string& from, const std::string& to) {
    std::string bytes = read_file(path() / file);
    const auto at = bytes.find(from);
    if (at == std::string::npos || bytes.find(from, at + 1) != std::string::npos) {
      ADD_FAILURE() << "\"" << from << "\" is not in " << file << " exactly once";
      return;
    }
    bytes.replace(at, from.size(), to);
    std::ofstream out(path() / file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // Cuts the table `[id]` (up to the next table of another node) out of `file`.
  void remove_table(const std::string& file, const std::string& id) {
    std::string bytes = read_file(path() / file);
    const std::string head = "\n[" + id + "]";
    const auto at = bytes.find(head);
    if (at == std::string::npos) {
      ADD_FAILURE() << head.substr(1) << " is not in " << file;
      return;
    }
    auto next = bytes.find("\n[", at + head.size());
    while (next != std::string::npos && bytes.compare(next, head.size() + 1, head + ".") == 0) {
      next = bytes.find("\n[", next + 1);  // the node's own sub-tables go with it
    }
    bytes.erase(at, (next == std::string::npos ? bytes.size() : next) - at);
    std::ofstream out(path() / file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
};

// The notation of the game's own table, for fixture stories.
constexpr story::Outcome go(std::string_view node, std::uint16_t effects = story::kNoEffect) {
  return {node, 0, effects, nullptr};
}
constexpr story::Outcome end(int ending, std::string_view node) {
  return {node, ending, story::kNoEffect, nullptr};
}
constexpr story::Entry just(story::Outcome o) { return {{}, o, {}}; }
constexpr story::Entry when(story::Test test, story::Outcome pass, story::Outcome fail) {
  return {test, pass, fail};
}
constexpr story::Entry none{};

// A sound little story: "1a" and "2a" form a cycle, "2b" ends it; two endings.
inline const std::vector<story::EndNode>& fixture_ends() {
  static const std::vector<story::EndNode> ends = {{1, "3e"}, {2, "6a"}};
  return ends;
}
inline std::vector<story::Row> fixture_rows() {
  return {
      {"1a", {just(go("2a")), just(go("2b")), just(end(1, "3e"))}},
      {"2a", {just(end(2, "6a")), just(go("1a")), none}},
      {"2b", {just(end(1, "3e")), just(end(1, "3e")), just(end(1, "3e"))}},
  };
}

// Replaces (or adds) the row of `row.node`.
inline std::vector<story::Row> with_row(std::vector<story::Row> rows, story::Row row) {
  for (story::Row& r : rows) {
    if (r.node == row.node) {
      r = row;
      return rows;
    }
  }
  rows.push_back(row);
  return rows;
}

}  // namespace tambrik::tools::testing_support
