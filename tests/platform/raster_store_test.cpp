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

// Each test gets its own fresh temporary folder, removed with everything in it afterwards, so
// tests share no files. The stores work in a "cache" folder below it that SetUp does not create: a
// first load meets a missing folder, and a save has to make it. Tests save through a store, then
// look at or overwrite the file itself through files() and folder(), and load again to see whether
// the store gives the pixels back or a miss.
class RasterStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the six X's, so it needs a writable string of our own,
    // which data() gives.
    std::string pattern = (fs::temp_directory_path() / "tambrik-store-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(root_); }

  // Four bytes a pixel, counting up from the seed and wrapping at 256, so pictures of one size
  // with different seeds differ in every byte.
  static RasterStore::Pixels pixels(int width, int height, std::uint8_t seed) {
    RasterStore::Pixels p{width, height, {}};
    for (int i = 0; i < width * height * 4; ++i) p.rgba.push_back(static_cast<std::uint8_t>(seed + i));
    return p;
  }
  // Names only, sorted because directory iteration has no set order. The iterator throws if the
  // folder is not there, so call this after a save has made it.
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
  // The key holds the size asked for, 375x210, while the picture is 206 high: the store has to
  // keep the picture's own size apart from the key's.
  const RasterStore::Pixels kept = pixels(375, 206, 7);  // fitted within the size asked for
  store.save(key, kept);
  const std::optional<RasterStore::Pixels> back = store.load(key);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 375);
  EXPECT_EQ(back->height, 206);
  EXPECT_EQ(back->rgba, kept.rgba);

  // Each of these keys differs from the kept one in a single field: the look, the width or the
  // source.
  for (const RasterStore::Key& other :
       {RasterStore::Key{"title_en", 375, 210, 0x1234}, RasterStore::Key{"title_ru", 376, 210, 0x1234},
        RasterStore::Key{"title_ru", 375, 210, 0x1235}}) {
    EXPECT_FALSE(store.load(other)) << other.look << " " << other.width << " " << other.source;
  }
}

TEST_F(RasterStoreTest, KeepsOneFilePerLook) {
  const RasterStore store(folder());
  // Two looks where one name begins with the other: replacing the files of "title" by a bare name
  // prefix would take those of "title_ru" too.
  store.save({"title", 10, 10, 1}, pixels(10, 10, 1));
  store.save({"title_ru", 10, 10, 1}, pixels(10, 10, 2));
  store.save({"title", 20, 20, 1}, pixels(20, 20, 3));  // the window grew
  store.save({"title", 20, 20, 2}, pixels(20, 20, 4));  // the art changed
  // The name is look, width x height, and the source as 16 hex digits. "title-" sorts before
  // "title_ru" because '-' comes before '_' in ASCII.
  EXPECT_EQ(files(), (std::vector<fs::path>{"title-20x20-0000000000000002.rgba",
                                            "title_ru-10x10-0000000000000001.rgba"}));
  EXPECT_TRUE(store.load({"title_ru", 10, 10, 1})) << "another look's file went with it";
  EXPECT_FALSE(store.load({"title", 10, 10, 1}));
}

TEST_F(RasterStoreTest, ATornOrForeignFileIsAMiss) {
  const RasterStore store(folder());
  const RasterStore::Key key{"paper", 8, 8, 42};
  store.save(key, pixels(8, 8, 0));
  const fs::path file = folder() / files().front();
  std::string whole;
  {
    std::ifstream in(file, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string huge = whole;
  huge[8] = '\xff';  // a width far beyond the size asked for
  huge[9] = '\xff';
  std::string wrong_magic = whole;
  wrong_magic[0] = 'X';
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Every case overwrites the same file, so its name still matches the key and only the contents
  // can cause the miss. One byte short and one byte over both count.
  for (const Case& c :
       {Case{"empty", ""}, Case{"header only", whole.substr(0, 16)},
        Case{"torn", whole.substr(0, whole.size() - 1)}, Case{"longer", whole + "x"}, Case{"huge size", huge},
        Case{"other magic", wrong_magic}, Case{"text", "not a raster at all"}}) {
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // load below.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_FALSE(store.load(key)) << c.what;
  }
  fs::remove(file);
  fs::create_directory(file);  // a folder where the file should be
  EXPECT_FALSE(store.load(key));
  // The name must be free again, or mkfifo fails because it exists.
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // would block an ordinary open for good
  EXPECT_FALSE(store.load(key));
}

// Pictures of the kinds our art has, each with what a packed store should write of it.
struct Art {
  const char* what;
  RasterStore::Pixels pixels;
  // Measured against the 16-byte header plus four bytes a pixel.
  bool smaller;  // packed: written in fewer bytes than its pixels
};

// Tests pick from this list by position: the first, of one colour, and the second, with the
// transparent border, so keep those two in place.
std::vector<Art> art_kinds() {
  const auto make = [](int w, int h, auto pixel) {
    RasterStore::Pixels p{w, h, {}};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::uint32_t v = pixel(x, y);
        // Lowest byte first: 0xff2030c0 becomes c0 30 20 ff, so the top byte is the alpha.
        for (int b = 0; b < 4; ++b) p.rgba.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
      }
    }
    return p;
  };
  // Captured by reference so that each pixel moves it on. It starts from the same number on every
  // call, so the noise is the same each time.
  std::uint32_t noise = 12345;
  return {
      {"one colour", make(37, 11, [](int, int) { return 0xff2030c0u; }), true},
      {"transparent round an opaque middle",
       make(40, 30, [](int x, int y) { return x > 9 && x < 30 && y > 4 && y < 25 ? 0xff00ff00u : 0u; }),
       true},
      {"columns, each its own colour", make(50, 20, [](int x, int) { return 0xff000000u | (x * 0x010203u); }),
       true},
      {"rows, each its own colour", make(50, 20, [](int, int y) { return 0x80000000u | (y * 0x030201u); }),
       true},
      {"a pixel", make(1, 1, [](int, int) { return 7u; }), false},
      {"noise", make(33, 17, [&noise](int, int) { return noise = noise * 1103515245u + 12345u; }), false},
  };
}

TEST_F(RasterStoreTest, APackedStoreReadsBackEveryPixelWholeOrAFewRowsAtATime) {
  const RasterStore packed(folder(), true);
  const RasterStore plain(folder());
  for (const Art& art : art_kinds()) {
    // All kinds share one look, so each save replaces the file before it and files().front() is
    // the current one. The key is three rows higher than the picture, as for a picture fitted
    // within its size.
    const RasterStore::Key key{"paper", art.pixels.width, art.pixels.height + 3, 9};
    packed.save(key, art.pixels);
    const std::uintmax_t size = fs::file_size(folder() / files().front());
    EXPECT_EQ(size < 16 + art.pixels.rgba.size(), art.smaller) << art.what << ": " << size << " bytes";
    for (const RasterStore* store : {&packed, &plain}) {  // either reads either kind
      const std::optional<RasterStore::Pixels> back = store->load(key);
      ASSERT_TRUE(back) << art.what;
      EXPECT_EQ(back->height, art.pixels.height);
      EXPECT_EQ(back->rgba, art.pixels.rgba) << art.what;
    }
    // In bands of 3 rows, the last one shorter, as textures are filled from it.
    std::optional<RasterStore::Rows> rows = packed.open(key);
    ASSERT_TRUE(rows) << art.what;
    const std::size_t row_bytes = static_cast<std::size_t>(rows->width()) * 4;
    std::vector<std::uint8_t> got;
    // read() takes no row number and carries on where the last call stopped, so the bands must be
    // read in order. A picture 11 rows high comes as 3, 3, 3 and 2.
    for (int y = 0; y < rows->height(); y += 3) {
      const int count = std::min(3, rows->height() - y);
      std::vector<std::uint8_t> band(row_bytes * static_cast<std::size_t>(count));
      ASSERT_TRUE(rows->read(band.data(), count)) << art.what << " at row " << y;
      got.insert(got.end(), band.begin(), band.end());
    }
    EXPECT_EQ(got, art.pixels.rgba) << art.what;
    EXPECT_FALSE(rows->read(got.data(), 1)) << art.what << ": a row beyond the last";
  }
  plain.save({"plain", 37, 11, 1}, art_kinds().front().pixels);
  // 16 + 37 * 11 * 4 = 1644 bytes.
  EXPECT_EQ(fs::file_size(folder() / "plain-37x11-0000000000000001.rgba"), 16u + 37 * 11 * 4)
      << "a store that does not pack writes the pixels as they are";
}

TEST_F(RasterStoreTest, ATornOrForeignPackedFileIsAMiss) {
  const RasterStore store(folder(), true);
  const std::vector<Art> kinds = art_kinds();
  const RasterStore::Key key{"paper", 40, 30, 5};
  store.save(key, kinds[1].pixels);
  const fs::path file = folder() / files().front();
  std::string whole;
  {
    std::ifstream in(file, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The edits below only mean something on the packed form, so stop here if the store wrote the
  // other one.
  ASSERT_EQ(whole.substr(0, 8), "TMBRUN01");
  const auto write = [&file](const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  };
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    write(whole.substr(0, cut));
    EXPECT_FALSE(store.load(key)) << "torn after " << cut << " bytes";
  }
  write(whole + '\0');
  EXPECT_FALSE(store.load(key)) << "a run more than its rows hold";
  std::string upward = whole;
  // Byte 16 is the first after the header, where the packed rows begin.
  upward[16] = static_cast<char>(4 * 2 + 1);  // the first row repeating a row above it
  write(upward);
  EXPECT_FALSE(store.load(key)) << "a row above the first";
  // Any byte changed: read back as something or missed, never beyond its rows.
  for (std::size_t at = 16; at < whole.size(); ++at) {
    std::string changed = whole;
    changed[at] = static_cast<char>(changed[at] ^ 0xA5);
    write(changed);
    const std::optional<RasterStore::Pixels> back = store.load(key);
    if (back) {
      EXPECT_EQ(back->rgba.size(), 40u * 30 * 4);
    }
  }
}

// A pid that no process has: a child's, once it has ended and been waited for.
pid_t dead_pid() {
  // Until it is waited for, an ended child stays in the process table and its pid still counts as
  // taken.
  const pid_t child = ::fork();
  // _exit, not exit: the child must not run the test program's exit handlers or flush its copy of
  // the buffered output.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(RasterStoreTest, SweepsTheHalfWrittenFilesOfKilledLaunchesOnly) {
  const RasterStore store(folder());
  store.save({"paper", 4, 4, 1}, pixels(4, 4, 0));
  const std::string kept = files().front().string();
  // A half-written file is named after its target, then the writer's pid, a second number and
  // ".tmp". The pid tells sweep() whether the writer may still be at work.
  const std::string dead = kept + "." + std::to_string(dead_pid()) + "-123.tmp";
  const std::string running =
      kept + "." + std::to_string(::getppid()) + "-456.tmp";  // another game, still writing
  const std::string mine = kept + "." + std::to_string(::getpid()) + "-789.tmp";
  // The last two carry no pid in that place, so they are not the store's to delete.
  for (const std::string& name :
       {dead, running, mine, std::string("notes.tmp"), std::string("x.rgba.abc-1.tmp")})
    std::ofstream(folder() / name) << "half";
  store.sweep();
  std::vector<fs::path> left = files();
  std::vector<fs::path> want{kept, running, mine, "notes.tmp", "x.rgba.abc-1.tmp"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
  EXPECT_TRUE(store.load({"paper", 4, 4, 1}));
}

TEST_F(RasterStoreTest, NowhereToWriteIsSilent) {
  // A regular file holds the name, so the folder cannot be made.
  std::ofstream(root_ / "cache") << "a file where the folder should be";
  const RasterStore store(folder());
  store.save({"paper", 4, 4, 1}, pixels(4, 4, 0));
  EXPECT_FALSE(store.load({"paper", 4, 4, 1}));

  // An empty path is what user_cache_folder() gives when there is no usable place. The braces
  // matter: with parentheses this line would declare a function.
  const RasterStore nowhere{fs::path()};
  nowhere.save({"paper", 4, 4, 1}, pixels(4, 4, 0));
  EXPECT_FALSE(nowhere.load({"paper", 4, 4, 1}));
}

}  // namespace
}  // namespace tambrik::platform::sdl
