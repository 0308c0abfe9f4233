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

#include "records/ini.h"

namespace tambrik::records {

// Found by gtest through the argument's namespace.
inline void PrintTo(const IniDocument& doc, std::ostream* os) {
  *os << ::testing::PrintToString(doc.text());
}

namespace testing_support {

class TempFolder {
 public:
  TempFolder() {
    std::string name = ::testing::TempDir() + "tambrik_records_XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << name;
    path_ = name;
  }
  ~TempFolder() {
    std::error_code ec;
    ::chmod(path_.c_str(), 0700);  // a test may have made it read-only
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << "could not seed " << path;
}

// The file's bytes, or nothing when there is no regular file.
inline std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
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
