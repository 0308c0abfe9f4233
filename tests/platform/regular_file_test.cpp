// Files the window reads (art, fonts, kept rasters) are opened without ever blocking and
// only when they are regular files no bigger than their kind: a FIFO, a folder or a huge
// file under the name is refused at once, with why.
#include "platform/sdl/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>

namespace tambrik::platform::sdl {
namespace {

namespace fs = std::filesystem;

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tambrik-file-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(RegularFileTest, ReadsARegularFileWhole) {
  std::ofstream(root_ / "art.svg", std::ios::binary) << "<svg/>";
  std::string error;
  EXPECT_EQ(read_regular_file(root_ / "art.svg", 6, error), std::optional<std::string>("<svg/>"));
}

TEST_F(RegularFileTest, RefusesWhatIsNoSmallRegularFileWithoutBlocking) {
  ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
  fs::create_directory(root_ / "folder");
  std::ofstream(root_ / "big", std::ios::binary) << std::string(4097, 'x');
  // Sparse: a size far beyond the limit, no bytes on disk.
  { std::ofstream sparse(root_ / "sparse", std::ios::binary); }
  fs::resize_file(root_ / "sparse", std::uintmax_t{8} << 30);
  fs::create_symlink(root_ / "fifo", root_ / "link to fifo");
  struct Case {
    const char* name;
    const char* why;
  };
  for (const Case& c : {Case{"fifo", "not a regular file"}, Case{"link to fifo", "not a regular file"},
                        Case{"folder", "not a regular file"}, Case{"big", "larger than 4 KiB"},
                        Case{"sparse", "larger than 4 KiB"}, Case{"missing", "No such file or directory"}}) {
    SCOPED_TRACE(c.name);
    // On a worker, so that an open that blocks fails the test instead of hanging it.
    auto read = std::async(std::launch::async, [&] {
      std::string error;
      const bool got = read_regular_file(root_ / c.name, 4096, error).has_value();
      return std::pair{got, error};
    });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      const int writer = ::open((root_ / c.name).c_str(), O_WRONLY | O_NONBLOCK);  // lets it go
      ADD_FAILURE() << "the open blocked";
      read.wait();
      if (writer >= 0) ::close(writer);
      continue;
    }
    const auto [ok, error] = read.get();
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, c.why);
  }
}

}  // namespace
}  // namespace tambrik::platform::sdl
