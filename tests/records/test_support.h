// Helpers for the records tests: a fresh folder under the test temp dir, removed with
// everything in it afterwards; byte-exact file helpers for seeding record files and reading
// them back; a printer that shows an IniDocument as its text in failure messages.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "../support/files.h"
#include "records/ini.h"

namespace tambrik::records {

// Found by gtest through the argument's namespace.
inline void PrintTo(const IniDocument& doc, std::ostream* os) { *os << ::testing::PrintToString(doc.text()); }

namespace testing_support {

using ::tambrik::testing::TempFolder;

using ::tambrik::testing::write_file;

// The file's bytes, or nothing when there is no regular file.
inline std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return ::tambrik::testing::read_file(path);
}

// Every name in the folder, sorted, joined by spaces: shows leftovers in a failure message.
inline std::string listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

}  // namespace testing_support
}  // namespace tambrik::records
