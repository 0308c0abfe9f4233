// Hostile files under the window's art and its kept rasters, on the real binary with its
// window (dummy video driver): a FIFO, a folder or an 8 GB sparse file where a picture or a
// kept raster should be. The game names the picture and stops, or plays on without it, or
// (for a kept raster) rasterizes it afresh; it never waits for a writer that will not come,
// nor reads gigabytes.
#include <sys/stat.h>

#include "harness.h"

namespace tambrik::reliability {
namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

const Env kWindow = {
    {"SDL_VIDEODRIVER", "dummy"}, {"SDL_RENDER_DRIVER", "software"}, {"SDL_AUDIODRIVER", "dummy"}};

enum class Plant { fifo, folder, sparse };

void plant(const fs::path& file, Plant what) {
  fs::remove_all(file);
  switch (what) {
    case Plant::fifo:
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
      break;
    case Plant::folder:
      fs::create_directory(file);
      break;
    case Plant::sparse:
      write_bytes(file, "");
      fs::resize_file(file, std::uintmax_t{8} << 30);
      break;
  }
}

struct Case {
  const char* name;
  Plant what;
  int status;        // of a launch with such a picture
  const char* said;  // in the line that names it
};
// No file to draw from stops the game at once, as a missing one does; a file far too big
// for a picture is left out, and the game plays.
const Case kCases[] = {{"fifo", Plant::fifo, 1, "Missing art file"},
                       {"folder", Plant::folder, 1, "Missing art file"},
                       {"sparse", Plant::sparse, 0, "larger than 4 MiB"}};

// A data folder of the game's content and fonts with a copy of its art.
class DataCopy {
 public:
  DataCopy() {
    fs::create_directories(data() / "assets");
    fs::create_directory_symlink(fs::path(TAMBRIK_SOURCE_DIR) / "content", data() / "content");
    fs::create_directory_symlink(fs::path(TAMBRIK_BINARY).parent_path() / "assets" / "fonts",
                                 data() / "assets" / "fonts");
    fs::copy(fs::path(TAMBRIK_SOURCE_DIR) / "assets" / "art", data() / "assets" / "art");
  }
  fs::path data() const { return temp_.path() / "data"; }

 private:
  TempFolder temp_;
};

RunResult play(const fs::path& data, const fs::path& work,
               std::string_view script = "wait 3\ntap english_button\nwait 3\n") {
  write_bytes(work / "script", script);
  Launch launch{
      {"--storage", (work / "storage").string(), "--script", (work / "script").string()}, kWindow, false};
  launch.env.emplace_back("TAMBRIK_DATA_DIR", data.string());
  return collect(spawn(launch, work), work, std::chrono::seconds(20));
}

TEST(HostileAssets, APictureThatIsNoSmallFileIsNamedAndNeverHangsTheGame) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const DataCopy copy;
    TempFolder work;
    plant(copy.data() / "assets" / "art" / "title_en.svg", c.what);
    const RunResult r = play(copy.data(), work.path());
    EXPECT_TRUE(r.exited && r.status == c.status) << r.describe();
    EXPECT_FALSE(has_crash_report(r)) << r.err;
    EXPECT_NE(r.err.find("title_en.svg"), std::string::npos) << "the file is not named: " << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
}

TEST(HostileAssets, AKeptRasterThatIsNoSmallFileIsAMiss) {
  const DataCopy copy;
  TempFolder work;
  ASSERT_TRUE(play(copy.data(), work.path()).ok());
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(work.path() / "storage" / "cache"))
    kept.push_back(entry.path());
  ASSERT_FALSE(kept.empty()) << "the first launch kept nothing";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& file : kept) plant(file, c.what);
    const RunResult r = play(copy.data(), work.path(), "wait 5\n");
    EXPECT_TRUE(r.ok()) << r.describe();
    EXPECT_FALSE(has_crash_report(r)) << r.err;
  }
}

}  // namespace
}  // namespace tambrik::reliability
