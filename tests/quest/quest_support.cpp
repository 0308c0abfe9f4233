/*
 * Loads the quest and the settings from a source tree through the game's own loader. Both files
 * are read whole and handed over in memory, and of the loader's faults only those two files' are
 * kept. The tests share one copy, loaded on first use from the default tree.
 */
#include "quest_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tambrik::quest::testing {

std::filesystem::path source_dir() {
  const char* dir = std::getenv("TAMBRIK_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(TAMBRIK_SOURCE_DIR_DEFAULT);
}

namespace {
// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
}  // namespace

RealContent load_real_content(const std::filesystem::path& root) {
  const content::ContentFiles files = {
      {"ru/quest.toml", read_file(root / "content/ru/quest.toml")},
      {"settings.toml", read_file(root / "content/settings.toml")},
  };
  // The other files are left out on purpose; their faults ("missing file") are not ours.
  content::LoadResult loaded = content::load_content(files, {});
  RealContent real{std::move(loaded.content.quest), std::move(loaded.content.settings), {}};
  for (content::Fault& f : loaded.faults) {
    if (f.file == "ru/quest.toml" || f.file == "settings.toml") real.faults.push_back(std::move(f));
  }
  return real;
}

const RealContent& real_content() {
  static const RealContent kReal = load_real_content(source_dir());
  return kReal;
}

}  // namespace tambrik::quest::testing
