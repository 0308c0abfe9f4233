// What reaches the system's opener and what the desktop can open, against stand-ins for
// xdg-mime and xdg-open put first on PATH.
#include "platform/sdl/system_links.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "sdl_fixture.h"

namespace tambrik::platform::sdl::testing {
namespace {

// A check for a leading dash alone would not pass these rows: a space or tab before the dash is
// refused too, and so are the empty string and a lone control character.
TEST(SafeToOpen, RefusesWhatAnOpenerWouldTakeForAnOption) {
  struct Case {
    const char* address;
    bool safe;
  };
  for (const Case& c : {Case{"https://vk.com/x", true}, Case{"market://details?id=1", true},
                        Case{"--manual", false}, Case{"-h", false}, Case{"-", false}, Case{"", false},
                        Case{" --manual", false}, Case{"\t-x", false}, Case{"\x7f", false}}) {
    EXPECT_EQ(safe_to_open(c.address), c.safe) << c.address;
  }
}

// The scheme ends at the first colon and comes back in lower case. Digits, plus, dot and dash are
// accepted after the first letter, so "x-scheme+1.a:b" gives "x-scheme+1.a". A missing colon,
// nothing before it, a leading digit or dash, or a space inside all give the empty string.
TEST(SchemeOf, IsTheLowerCaseSchemeOrNothing) {
  EXPECT_EQ(scheme_of("market://details?id=1"), "market");
  EXPECT_EQ(scheme_of("HTTPS://x"), "https");
  EXPECT_EQ(scheme_of("x-scheme+1.a:b"), "x-scheme+1.a");
  for (const char* none : {"", "details?id=1", ":x", "1abc:x", "a b:c", "-x:y"})
    EXPECT_EQ(scheme_of(none), "") << none;
}

// PATH with a folder of stand-in commands first; restored afterwards.
class FakeCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string before setenv, because the pointer from getenv may not survive a change
    // to the variable. TearDown puts this copy back.
    old_path_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin().string() + ":" + old_path_).c_str(), 1);
    fs::create_directories(bin());
  }
  void TearDown() override { setenv("PATH", old_path_.c_str(), 1); }
  fs::path bin() const { return folder_.path() / "bin"; }
  // Calling it again with the same name truncates the script, so a test can change a command's
  // answer midway. The owner's execute bit is needed for the PATH lookup to run it, and /bin/sh is
  // absolute, so scripts still start when PATH holds nothing but bin().
  void command(const std::string& name, const std::string& body) {
    std::ofstream(bin() / name) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(bin() / name, fs::perms::owner_all);
  }

  TempFolder folder_;
  std::string old_path_;
};

TEST_F(FakeCommands, ASchemeHasAHandlerWhenXdgMimeNamesOne) {
  // It exits 0 whether or not it prints a name, so the "magnet" check turns on the empty output
  // and not on the exit status.
  command("xdg-mime",
          "[ \"$1 $2 $3\" = \"query default x-scheme-handler/market\" ] && echo store.desktop\nexit 0");
  EXPECT_TRUE(has_scheme_handler("market"));
  EXPECT_FALSE(has_scheme_handler("magnet")) << "xdg-mime answered nothing";
  // Blank output together with a failing status: spaces must not pass for a handler's name.
  command("xdg-mime", "echo '   '; exit 4");
  EXPECT_FALSE(has_scheme_handler("market"));
  fs::remove(bin() / "xdg-mime");
  setenv("PATH", bin().c_str(), 1);  // no xdg-mime anywhere
  EXPECT_FALSE(has_scheme_handler("market"));
}

// The opener runs xdg-open; a stand-in writes down what it was given.
TEST_F(FakeCommands, NothingBeginningWithADashReachesTheOpener) {
  use_headless_drivers();
  make_assets(folder_.path() / "assets");
  const fs::path log = folder_.path() / "opened";
  // "$*" puts all the arguments of one launch on one line and >> appends, so an unwanted launch
  // adds a line of its own instead of being overwritten.
  command("xdg-open", "printf '%s\\n' \"$*\" >> '" + log.string() + "'");
  Options options;
  options.assets = folder_.path() / "assets";
  options.looks = kTestLooks;
  options.fonts = screens::kFonts;
  options.audio = false;
  options.window_width = 360;
  options.window_height = 640;
  std::string error;
  std::unique_ptr<SdlPlatform> platform = SdlPlatform::create_backend(options, error);
  ASSERT_TRUE(platform) << error;
  // The refused addresses go first, so a launch they caused would have had a head start on the
  // control.
  platform->links().open("--manual", "_blank");
  platform->links().open("-h", "_blank");
  platform->links().open("https://vk.com/share.php?title=a b", "_blank");  // the control: this one goes
  auto opened = [&] {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The opener is a separate process, so its log is polled. If nothing arrives within 5 seconds
  // the loop ends and the comparison below fails on an empty string.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (opened().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // anything launched before it is in too
  // Comparing the whole log proves both halves: the control arrived with its space as %20, and
  // neither dashed address added a line.
  EXPECT_EQ(opened(), "https://vk.com/share.php?title=a%20b\n");
}

// A desktop's opener chatters (gio's warnings, a browser's first lines): not in the game's terminal.
TEST_F(FakeCommands, TheOpenersOutputGoesNowhereThePlayerSees) {
  const fs::path log = folder_.path() / "opened";
  // The chatter is printed before the log is written, so once the log exists both streams have had
  // their text.
  command("xdg-open",
          "echo 'opening in the browser'; echo 'gio: warning' >&2; echo \"$1\" > '" + log.string() + "'");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(open_with_system("https://example.test/a"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!fs::exists(log) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The shell creates the log before echo fills it, so its existence alone does not mean the
  // address is inside.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  std::ifstream in(log);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "https://example.test/a\n");

  EXPECT_TRUE(has_link_opener());
  setenv("PATH", bin().c_str(), 1);
  fs::remove(bin() / "xdg-open");
  EXPECT_FALSE(has_link_opener());
  EXPECT_FALSE(open_with_system("https://example.test/a")) << "no opener, and it said it opened";
}

}  // namespace
}  // namespace tambrik::platform::sdl::testing
