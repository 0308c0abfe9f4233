// The real binary with its window but without the machine's resources: no sound card (it
// plays on silently) and no display (one clear line and the failure status).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "../support/silent_server.h"
#include "harness.h"

namespace tambrik::reliability {
namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// Unset: spawn() drops a variable given with an empty value.
const Env kNoDisplay = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t eol = text.find('\n', start);
    lines.push_back(text.substr(start, eol == std::string::npos ? std::string::npos : eol - start));
    if (eol == std::string::npos) break;
    start = eol + 1;
  }
  return lines;
}

TEST(NoSoundCard, TheGamePlaysSilently) {
  TempFolder work;
  // The language, the music switched off and on, and a short passage to an ending.
  write_bytes(work.path() / "script",
              "wait 2\ntap english_button\ntap music\ntap music\ntap start\ntap button3\ntap button3\n"
              "wait 5\ntap back\n");
  Launch launch{
      {"--storage", (work.path() / "storage").string(), "--script", (work.path() / "script").string()},
      {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_RENDER_DRIVER", "software"}, {"SDL_AUDIODRIVER", "nonexistent"}},
      false};
  const RunResult r = run(launch, work.path());
  ASSERT_TRUE(r.ok()) << r.describe();
  EXPECT_FALSE(has_crash_report(r)) << r.err;
  EXPECT_EQ(r.err, "") << "a missing sound card is no fault to report";
  EXPECT_NE(r.out.find("\"event\":\"screen\",\"name\":\"main_end\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"event\":\"music\",\"state\":\"paused\""), std::string::npos) << r.out;
}

// The back key on the menu ends the game with a click, and the click is heard: SDL's disk
// audio driver writes what the device played, where the music (switched off first) leaves
// silence and the click must follow it.
TEST(BackKeyClick, IsPlayedBeforeTheGameEnds) {
  TempFolder work;
  fs::create_directories(work.path() / "storage");
  write_bytes(work.path() / "storage" / "game", "[data]\nlung=0\n");
  write_bytes(work.path() / "script", "wait 30\ntap music\nwait 40\nback\n");
  const fs::path played = work.path() / "played.raw";
  Launch launch{
      {"--storage", (work.path() / "storage").string(), "--script", (work.path() / "script").string()},
      {{"SDL_VIDEODRIVER", "dummy"},
       {"SDL_RENDER_DRIVER", "software"},
       {"SDL_AUDIODRIVER", "disk"},
       {"SDL_DISKAUDIOFILE", played.string()}},
      false};
  const RunResult r = run(launch, work.path());
  ASSERT_TRUE(r.ok()) << r.describe();
  if (!fs::exists(played)) GTEST_SKIP() << "this SDL has no disk audio driver";
  // Mono 16-bit samples at the game's rate, 16 kHz.
  const std::string bytes = read_bytes(played);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  std::size_t silent = 0;  // the longest run of silence so far
  std::size_t run_now = 0;
  std::size_t after = 0;  // sound after a quarter of a second of silence
  for (const std::int16_t s : samples) {
    if (s == 0) {
      silent = std::max(silent, ++run_now);
      continue;
    }
    run_now = 0;
    if (silent >= 4000) ++after;
  }
  EXPECT_GE(silent, 4000u) << "the music did not stop";
  EXPECT_GE(after, 300u) << "no click after the music stopped: the device closed before it played";
}

// The game closes while its analytics request waits on a server that never answers: the
// process ends right after its last save, not when the request's 3 s timeout runs out.
TEST(SlowAnalytics, TheProcessEndsRightAfterTheLastSave) {
  const testing::SilentServer server;
  ASSERT_TRUE(server.ok());

  TempFolder work;
  const fs::path data = work.path() / "data";
  fs::create_directories(data / "assets");
  fs::copy(fs::path(TAMBRIK_SOURCE_DIR) / "content", data / "content", fs::copy_options::recursive);
  fs::create_directory_symlink(fs::path(TAMBRIK_SOURCE_DIR) / "assets" / "art", data / "assets" / "art");
  fs::create_directory_symlink(fs::path(TAMBRIK_BINARY).parent_path() / "assets" / "fonts",
                               data / "assets" / "fonts");
  std::string settings = read_bytes(data / "content" / "settings.toml");
  const std::string empty = "endpoint = \"\"";
  ASSERT_NE(settings.find(empty), std::string::npos);
  settings.replace(settings.find(empty), empty.size(), "endpoint = \"" + server.endpoint() + "\"");
  write_bytes(data / "content" / "settings.toml", settings);

  // The language chosen is the last save; the game ends a few frames later.
  write_bytes(work.path() / "script", "wait 30\ntap english_button\nwait 2\nquit\n");
  Launch launch{
      {"--storage", (work.path() / "storage").string(), "--script", (work.path() / "script").string()},
      {{"SDL_VIDEODRIVER", "dummy"},
       {"SDL_RENDER_DRIVER", "software"},
       {"SDL_AUDIODRIVER", "dummy"},
       {"TAMBRIK_DATA_DIR", data.string()}},
      false};
  const pid_t pid = spawn(launch, work.path());
  int raw = 0;
  while (::waitpid(pid, &raw, WNOHANG) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto ended = std::chrono::system_clock::now();
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << read_bytes(work.path() / "stderr");
  ASSERT_NE(read_bytes(work.path() / "stdout").find("\"event\":\"analytics\""), std::string::npos)
      << "no analytics asked for";
  struct stat saved {};
  ASSERT_EQ(::stat((work.path() / "storage" / "game").c_str(), &saved), 0);
  const auto last_save =
      std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(saved.st_mtim.tv_sec) + std::chrono::nanoseconds(saved.st_mtim.tv_nsec)));
  // 100 ms where the machine is idle; more room here for a loaded test machine, far below the
  // 3 s the request would hold it.
  EXPECT_LT(ended - last_save, std::chrono::milliseconds(1000));
}

struct DisplayCase {
  // Named by its name, not its bytes, in test listings and failures.
  friend void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  Env env;
  bool sdl_chooses;  // no driver named: SDL tries each it knows
};

class NoDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(NoDisplay, OneClearLineAndTheFailureStatus) {
  const DisplayCase& c = GetParam();
  if (c.sdl_chooses && fs::exists("/dev/dri")) {
    GTEST_SKIP() << "this machine has a graphics card, where SDL may open the console itself: "
                    "no fallback to test";
  }
  TempFolder work;
  Launch launch{{"--storage", (work.path() / "storage").string()}, kNoDisplay, false};
  launch.env.insert(launch.env.end(), c.env.begin(), c.env.end());
  launch.env.emplace_back("XDG_RUNTIME_DIR", work.path().string());  // keeps the display libraries quiet
  const RunResult r = run(launch, work.path());
  EXPECT_TRUE(r.exited && r.status == 1) << r.describe();
  EXPECT_FALSE(has_crash_report(r)) << r.err;
  const std::vector<std::string> lines = lines_of(r.err);
  ASSERT_FALSE(lines.empty()) << "nothing said about the missing display";
  EXPECT_EQ(lines.size(), 1u) << r.err;
  EXPECT_TRUE(lines.back().starts_with("tambrik: Cannot open the game window")) << r.err;
}

const DisplayCase kDisplayCases[] = {
    {"x11", {{"SDL_VIDEODRIVER", "x11"}}, false},
    {"wayland", {{"SDL_VIDEODRIVER", "wayland"}}, false},
    {"driver_that_does_not_exist", {{"SDL_VIDEODRIVER", "nonexistent"}}, false},
    // SDL's own choice ends on its offscreen driver, which shows nothing.
    {"no_driver_named", {{"SDL_VIDEODRIVER", ""}}, true},
};

// A display named but not there (a stale DISPLAY in a terminal, a closed session): the line
// names it and says it cannot be reached, whichever way SDL came to fail.
TEST(UnreachableDisplay, TheLineNamesTheDisplayThatCannotBeReached) {
  for (const char* driver : {"", "x11"}) {
    SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + driver);
    if (*driver == '\0' && fs::exists("/dev/dri")) GTEST_SKIP() << "SDL may open the console itself here";
    TempFolder work;
    Launch launch{{"--storage", (work.path() / "storage").string()}, kNoDisplay, false};
    launch.env.emplace_back("DISPLAY", ":97");  // no X server answers there
    launch.env.emplace_back("SDL_VIDEODRIVER", driver);
    launch.env.emplace_back("XDG_RUNTIME_DIR", work.path().string());
    const RunResult r = run(launch, work.path());
    EXPECT_TRUE(r.exited && r.status == 1) << r.describe();
    const std::vector<std::string> lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_TRUE(
        lines[0].starts_with("tambrik: Cannot open the game window: the display named by DISPLAY=:97 "
                             "cannot be reached"))
        << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplay, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tambrik::reliability
