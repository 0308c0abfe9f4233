// Where the game finds its data and fonts: the build tree, an installed prefix, the
// environment's override, and the font package's folder when the data brings no fonts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../support/files.h"
#include "app/paths.h"

namespace tambrik::app {
namespace {

namespace fs = std::filesystem;
using tambrik::testing::TempFolder;

struct Layout {
  const char* what;
  std::string exe;                           // the binary, under the temporary folder
  std::vector<std::string> content_folders;  // folders made with a content/ inside
  std::string expected;                      // the data folder found; empty for none
};

TEST(DataFolder, FoundBesideTheBinaryOrInstalledFromIt) {
  // Where the install rules put the data, seen from the binary (usr/share/tambrik by default).
  const std::string installed =
      (fs::path("usr/games") / TAMBRIK_DATA_FROM_BINARY).lexically_normal().string();
  const Layout layouts[] = {
      {"build tree", "build/tambrik", {"build"}, "build"},
      {"installed prefix", "usr/games/tambrik", {installed}, installed},
      {"beside the binary first", "usr/games/tambrik", {"usr/games", installed}, "usr/games"},
      {"nothing", "usr/games/tambrik", {"usr/games/art", "usr/share"}, ""},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    TempFolder root;
    fs::create_directories((root / layout.exe).parent_path());
    for (const std::string& folder : layout.content_folders)
      fs::create_directories(root / folder / "content");
    EXPECT_EQ(data_folder_beside(root / layout.exe),
              layout.expected.empty() ? fs::path() : root / layout.expected);
  }
}

TEST(DataFolder, TheEnvironmentOverridesAndIsNeverSilentlyIgnored) {
  TempFolder data;
  fs::create_directories(data / "content");
  ::setenv("TAMBRIK_DATA_DIR", data.path().c_str(), 1);
  EXPECT_EQ(find_data_folder(nullptr), data.path());
  // A wrong folder named on purpose is an error, not a quiet fall back to the installed data.
  ::setenv("TAMBRIK_DATA_DIR", (data / "missing").c_str(), 1);
  EXPECT_EQ(find_data_folder(nullptr), fs::path());
  ::unsetenv("TAMBRIK_DATA_DIR");
}

TEST(FontFolder, TheDataOwnCopiesElseTheFontPackage) {
  TempFolder data;
  EXPECT_EQ(find_font_folder(data.path()), fs::path(TAMBRIK_SYSTEM_FONT_DIR));
  fs::create_directories(data / "assets" / "fonts");
  EXPECT_EQ(find_font_folder(data.path()), data / "assets" / "fonts");
}

}  // namespace
}  // namespace tambrik::app
