// A copy of the valid fixture in a fresh temp folder, with edits that break it in one
// place each, and the tiny story whose shapes the fixture was written for.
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
#include "content/loader.h"

namespace tambrik::content::testing_support {

namespace fs = std::filesystem;

inline fs::path valid_fixture() { return fs::path(TAMBRIK_CONTENT_FIXTURES) / "valid"; }

// "1a" with the all-endings label, "2b" with no narration and only a third answer, "7k"
// with the sword variant.
inline std::vector<NodeShape> tiny_story() {
  std::vector<NodeShape> story(3);
  story[0].id = "1a";
  story[0].answers = {true, true, true};
  story[0].all_endings_label = true;
  story[1].id = "2b";
  story[1].answers = {false, false, true};
  story[1].narration = false;
  story[2].id = "7k";
  story[2].answers = {true, true, true};
  story[2].sword_variant = true;
  return story;
}

inline std::string read_bytes(const fs::path& path) { return ::tambrik::testing::read_file(path); }

// The valid fixture copied into a temporary folder, to be broken in one place per test.
class ContentCopy : public ::tambrik::testing::TempFolder {
 public:
  ContentCopy() : TempFolder("tambrik_content") {
    std::error_code ec;
    fs::copy(valid_fixture(), path(), fs::copy_options::recursive, ec);
    if (ec) ADD_FAILURE() << "could not copy the fixture: " << ec.message();
  }
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  const fs::path& root() const { return path(); }
  std::vector<NodeShape> story = tiny_story();

  // Replaces the one occurrence of `from` in `file`; a fixture edit that misses is a broken test.
  void replace(const std::string& file, const std::string& from, const std::string& to) {
    std::string bytes = read_bytes(path() / file);
    const auto at = bytes.find(from);
    if (at == std::string::npos || bytes.find(from, at + 1) != std::string::npos) {
      ADD_FAILURE() << "\"" << from << "\" is not in " << file << " exactly once";
      return;
    }
    bytes.replace(at, from.size(), to);
    write(file, bytes);
  }
  void write(const std::string& file, const std::string& bytes) {
    std::ofstream out(path() / file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.good()) ADD_FAILURE() << "could not write " << file;
  }
  void append(const std::string& file, const std::string& bytes) {
    write(file, read_bytes(path() / file) + bytes);
  }
  void remove(const std::string& file) {
    std::error_code ec;
    if (!fs::remove(path() / file, ec)) ADD_FAILURE() << "could not remove " << file;
  }

  LoadResult load() const { return load_content(path(), story); }
};

inline std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out.empty() ? "\n  (none)" : out;
}

inline std::vector<std::string> lines_of(const std::vector<Fault>& faults) {
  std::vector<std::string> lines;
  for (const Fault& f : faults) lines.push_back(f.line());
  return lines;
}

// Fault lines against the expected ones, in order; an expected line ending in '*' matches
// any line that starts with the rest (for the parser's own wording of a syntax error).
inline void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
  bool same = got.size() == expected.size();
  for (std::size_t i = 0; same && i < got.size(); ++i) {
    const std::string& e = expected[i];
    same = !e.empty() && e.back() == '*' ? got[i].rfind(e.substr(0, e.size() - 1), 0) == 0 : got[i] == e;
  }
  EXPECT_TRUE(same) << "expected:" << joined(expected) << "\ngot:" << joined(got);
}

}  // namespace tambrik::content::testing_support
