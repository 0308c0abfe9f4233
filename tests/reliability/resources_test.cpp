// The real binary with its window but without the machine's resources: no sound card (it
// plays on silently) and no display (one clear line and the failure status).
#include <algorithm>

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

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplay, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tambrik::reliability
