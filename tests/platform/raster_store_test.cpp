// Rasters kept between launches: read back as written, and anything else on disk (another
// size, other art, a torn or foreign file, an unwritable folder) is a miss, never a crash.
#include "platform/sdl/raster_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace tambrik::platform::sdl {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh temporary folder. The cache folder inside it is not created here, so the
// first save has to make it, and a load before that must cope with its absence.
class RasterStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer and not a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "tambrik-store-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(root_); }

  // Four bytes a pixel, counting up from the seed and wrapping at 256, so shifted or swapped bytes
  // show up in a comparison.
  static RasterStore::Pixels pixels(int width, int height, std::uint8_t seed) {
    RasterStore::Pixels p{width, height, {}};
    for (int i = 0; i < width * height * 4; ++i) p.rgba.push_back(static_cast<std::uint8_t>(seed + i));
    return p;
  }
  // Sorted because a directory is listed in no particular order. The folder must exist, or the
  // iterator throws, so call this after a save.
  std::vector<fs::path> files() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder())) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path folder() const { return root_ / "cache"; }

  fs::path root_;
};

TEST_F(RasterStoreTest, ReadsBackWhatItKeptAndMissesAnyOtherKey) {
  const RasterStore store(folder());
  const RasterStore::Key key{"title_ru", 375, 210, 0x1234};
  EXPECT_FALSE(store.load(key)) << "nothing kept yet";
  // The key holds the size asked for, 375 by 210, while the raster is 206 high; load must find it
  // by the first and return the second.
  const RasterStore::Pixels kept = pixels(375, 206, 7);  // fitted within the size asked for
  store.save(key, kept);
  const std::optional<RasterStore::Pixels> back = store.load(key);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 375);
  EXPECT_EQ(back->height, 206);
  EXPECT_EQ(back->rgba, kept.rgba);

  // Each of these differs from the kept key in one field: the look, the width or the source.
  for (const RasterStore::Key& other :
       {RasterStore::Key{"title_en", 375, 210, 0x1234}, RasterStore::Key{"title_ru", 376, 210, 0x1234},
        RasterStore::Key{"title_ru", 375, 210, 0x1235}}) {
    EXPECT_FALSE(store.load(other)) << other.look << " " << other.width << " " << other.source;
  }
}

// Saving a look again under another size or source replaces its earlier file, so three saves of
// "title" leave one. "title_ru" begins with "title", so matching old files by that bare prefix
// would delete it too.
TEST_F(RasterStoreTest, KeepsOneFilePerLook) {
  const RasterStore store(folder());
  store.save({"title", 10, 10, 1}, pixels(10, 10, 1));
  store.save({"title_ru", 10, 10, 1}, pixels(10, 10, 2));
  store.save({"title", 20, 20, 1}, pixels(20, 20, 3));  // the window grew
  store.save({"title", 20, 20, 2}, pixels(20, 20, 4));  // the art changed
  EXPECT_EQ(files(), (std::vector<fs::path>{"title-20x20-0000000000000002.rgba",
                                            "title_ru-10x10-0000000000000001.rgba"}));
  EXPECT_TRUE(store.load({"title_ru", 10, 10, 1})) << "another look's file went with it";
  EXPECT_FALSE(store.load({"title", 10, 10, 1}));
}

TEST_F(RasterStoreTest, ATornOrForeignFileIsAMiss) {
  const RasterStore store(folder());
  const RasterStore::Key key{"paper", 8, 8, 42};
  store.save(key, pixels(8, 8, 0));
  // The one file there, found by listing so that the test need not repeat how names are built.
  const fs::path file = folder() / files().front();
  std::string whole;
  {
    std::ifstream in(file, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The length stays right here, so the size in the header has to be checked as well.
  std::string huge = whole;
  huge[8] = '\xff';  // a width far beyond the size asked for
  huge[9] = '\xff';
  std::string wrong_magic = whole;
  wrong_magic[0] = 'X';
  struct Case {
    const char* what;
    std::string bytes;
  };
  // One byte too few and one too many must both miss, so the length has to match exactly.
  for (const Case& c :
       {Case{"empty", ""}, Case{"header only", whole.substr(0, 16)},
        Case{"torn", whole.substr(0, whole.size() - 1)}, Case{"longer", whole + "x"}, Case{"huge size", huge},
        Case{"other magic", wrong_magic}, Case{"text", "not a raster at all"}}) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // load reads them.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_FALSE(store.load(key)) << c.what;
  }
  fs::remove(file);
  fs::create_directory(file);  // a folder where the file should be
  EXPECT_FALSE(store.load(key));
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // would block an ordinary open for good
  EXPECT_FALSE(store.load(key));
}

// A pid that no process has: a child's, once it has ended and been waited for.
pid_t dead_pid() {
  // The child leaves by _exit, which skips the exit handlers and buffered output it inherited from
  // the test. Until the parent waits for it, an ended child still holds its pid.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(RasterStoreTest, SweepsTheHalfWrittenFilesOfKilledLaunchesOnly) {
  const RasterStore store(folder());
  store.save({"paper", 4, 4, 1}, pixels(4, 4, 0));
  const std::string kept = files().front().string();
  const std::string dead = kept + "." + std::to_string(dead_pid()) + "-123.tmp";
  // The parent process is alive and is not this one, so its pid stands in for a second running
  // game.
  const std::string running =
      kept + "." + std::to_string(::getppid()) + "-456.tmp";  // another game, still writing
  const std::string mine = kept + "." + std::to_string(::getpid()) + "-789.tmp";
  // The last two names end in .tmp but have no numeric pid in the expected place, so sweep must
  // leave them alone.
  for (const std::string& name :
       {dead, running, mine, std::string("notes.tmp"), std::string("x.rgba.abc-1.tmp")})
    std::ofstream(folder() / name) << "half";
  store.sweep();
  std::vector<fs::path> left = files();
  // Everything but the dead process's file, sorted below to match the order files() gives.
  std::vector<fs::path> want{kept, running, mine, "notes.tmp", "x.rgba.abc-1.tmp"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
  EXPECT_TRUE(store.load({"paper", 4, 4, 1}));
}

TEST_F(RasterStoreTest, NowhereToWriteIsSilent) {
  // A plain file at this path keeps the folder from being made even for root, whom file
  // permissions would not stop.
  std::ofstream(root_ / "cache") << "a file where the folder should be";
  const RasterStore store(folder());
  store.save({"paper", 4, 4, 1}, pixels(4, 4, 0));
  EXPECT_FALSE(store.load({"paper", 4, 4, 1}));

  // An empty path is the other way to have no folder; an exception from save or load would fail
  // the test.
  const RasterStore nowhere{fs::path()};
  nowhere.save({"paper", 4, 4, 1}, pixels(4, 4, 0));
  EXPECT_FALSE(nowhere.load({"paper", 4, 4, 1}));
}

}  // namespace
}  // namespace tambrik::platform::sdl
