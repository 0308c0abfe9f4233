// Where the real binary keeps its records: two games on one folder at once lose nothing; a
// folder that cannot be used (a file in the way, a path too long to save in, no home at all)
// leaves the game playing with the defaults, saving nothing and saying so once; a headless
// run without --storage never touches the player's own records.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "harness.h"

namespace tambrik::reliability {
namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The message events of a run's output.
std::vector<std::string> messages_of(const std::string& out) {
  std::vector<std::string> found;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"event\":\"message\"") != std::string::npos) found.push_back(line);
  }
  return found;
}

std::string passages_script(std::size_t first, std::size_t last) {
  std::string s;
  for (std::size_t k = first; k < last; ++k) {
    s += "tap start\n";
    for (const char* c = kPassages[k].buttons; *c; ++c) s += std::string("tap button") + *c + "\n";
    s += "wait 5\ntap back\n";
  }
  return s;
}

// Starts every script at once on `storage`, each logging into a folder of its own under `work`,
// and waits for all of them; then the passages' endings missing from "endings.ini" (empty:
// none), or a failure when a game did not end well.
std::string play_at_once(const fs::path& storage, const std::vector<fs::path>& scripts,
                         const fs::path& work) {
  std::vector<fs::path> logs;
  std::vector<pid_t> pids;
  for (std::size_t k = 0; k < scripts.size(); ++k) {
    logs.push_back(work / ("logs" + std::to_string(k)));
    fs::create_directories(logs.back());
    pids.push_back(spawn(headless(storage, scripts[k]), logs.back()));
  }
  std::string failed;
  for (std::size_t k = 0; k < scripts.size(); ++k) {
    const RunResult r = collect(pids[k], logs[k], std::chrono::seconds(60));
    if (!r.ok() && failed.empty()) failed = "game " + std::to_string(k) + ": " + r.describe();
  }
  EXPECT_EQ(failed, "");
  const auto reached = endings_in(read_record(storage / records::kEndingsFile));
  std::string missing;
  for (const Passage& p : kPassages) {
    if (!reached[p.ending]) missing += " " + std::to_string(p.ending);
  }
  return missing;
}

// Two games started at the same moment on one folder, each playing to its own five endings:
// every one of the ten is in "endings.ini" afterwards, round after round.
TEST(TwoGamesOnOneFolder, NoEndingIsLost) {
  const long rounds = std::max(1L, env_number("TAMBRIK_RACE_RUNS", 10));
  TempFolder work;
  const std::size_t half = std::size(kPassages) / 2;
  const fs::path scripts[2] = {work.path() / "first_half", work.path() / "second_half"};
  write_bytes(scripts[0], passages_script(0, half));
  write_bytes(scripts[1], passages_script(half, std::size(kPassages)));
  long lost_rounds = 0;
  std::string first_loss;
  for (long round = 0; round < rounds; ++round) {
    const fs::path storage = work.path() / ("storage" + std::to_string(round));
    fs::create_directories(storage);
    write_bytes(storage / "game", "[data]\nlung=0\n");
    const std::string missing = play_at_once(storage, {scripts[0], scripts[1]}, work.path());
    if (!missing.empty() && lost_rounds++ == 0)
      first_loss = "round " + std::to_string(round) + " lost" + missing;
    fs::remove_all(storage);
  }
  EXPECT_EQ(lost_rounds, 0) << lost_rounds << " of " << rounds << " rounds lost endings; " << first_loss;
  std::printf("race: %ld rounds of two games on one folder, %ld lost an ending\n", rounds, lost_rounds);
  RecordProperty("rounds", static_cast<int>(rounds));
}

// What can sit at the lock file's name; the outside file is a link's target.
struct LockPlant {
  friend void PrintTo(const LockPlant& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::function<void(const fs::path& lock, const fs::path& outside)> plant;
};
const LockPlant kLockPlants[] = {
    {"fifo", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
    {"folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
    {"dangling_link",
     [](const fs::path& lock, const fs::path& outside) { fs::create_symlink(outside, lock); }},
    {"link_to_a_file",
     [](const fs::path& lock, const fs::path& outside) {
       write_bytes(outside, "not a lock");
       fs::create_symlink(outside, lock);
     }},
};

class EightGamesOnOneFolder : public ::testing::TestWithParam<LockPlant> {};

// Eight games at once on one folder whose lock file is no lock, each reaching its own endings:
// every one is in "endings.ini" afterwards, and nothing outside the folder changed.
TEST_P(EightGamesOnOneFolder, NoEndingIsLostWhateverIsAtTheLockFile) {
  constexpr int kGames = 8;
  const long rounds = std::max(1L, env_number("TAMBRIK_RACE_RUNS", 3));
  TempFolder work;
  TempFolder beside;
  const fs::path outside = beside.path() / "outside";
  std::vector<fs::path> scripts;
  for (int k = 0; k < kGames; ++k) {
    scripts.push_back(work.path() / ("game" + std::to_string(k)));
    // Game k plays passage k, and the two left over go to the first two games.
    std::string s = passages_script(k, k + 1);
    if (k + kGames < static_cast<int>(std::size(kPassages))) s += passages_script(k + kGames, k + kGames + 1);
    write_bytes(scripts[k], s);
  }
  long lost_rounds = 0;
  std::string first_loss;
  for (long round = 0; round < rounds; ++round) {
    const fs::path storage = beside.path() / "storage";
    fs::create_directories(storage);
    write_bytes(storage / "game", "[data]\nlung=0\n");
    GetParam().plant(storage / records::kLockFile, outside);
    const auto outside_before = listing(beside.path(), storage);
    const std::string missing = play_at_once(storage, scripts, work.path());
    if (!missing.empty() && lost_rounds++ == 0)
      first_loss = "round " + std::to_string(round) + " lost" + missing;
    EXPECT_EQ(listing(beside.path(), storage), outside_before) << "something outside the folder changed";
    fs::remove_all(storage);
  }
  EXPECT_EQ(lost_rounds, 0) << lost_rounds << " of " << rounds << " rounds lost endings; " << first_loss;
}

INSTANTIATE_TEST_SUITE_P(LockFiles, EightGamesOnOneFolder, ::testing::ValuesIn(kLockPlants),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A game stopped inside its save, the lock held and its copy of the endings reread, for three
// seconds: the games that save meanwhile wait for it instead of writing past it, so its rename
// when it goes on cannot take back what they found.
TEST(StoppedGameInItsSave, LosesNoOtherGamesEnding) {
  TempFolder work;
  const fs::path storage = work.path() / "storage";
  fs::create_directories(storage);
  write_bytes(storage / "game", "[data]\nlung=0\n");
  Launch stopped = headless(storage, work.path() / "stopped");
  write_bytes(work.path() / "stopped", passages_script(0, 1));
  stopped.env = {{"LD_PRELOAD", TAMBRIK_STOP_IN_SAVE}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
  const fs::path stopped_logs = work.path() / "stopped_logs";
  fs::create_directories(stopped_logs);
  const pid_t holder = spawn(stopped, stopped_logs);
  int raw = 0;
  ASSERT_EQ(::waitpid(holder, &raw, WUNTRACED), holder);
  ASSERT_TRUE(WIFSTOPPED(raw)) << "the game never reached its save";

  // Three others play to their endings and close while it is stopped.
  const auto start = std::chrono::steady_clock::now();
  pid_t others[3];
  fs::path logs[3];
  for (int k = 0; k < 3; ++k) {
    logs[k] = work.path() / ("logs" + std::to_string(k));
    fs::create_directories(logs[k]);
    const fs::path script = work.path() / ("other" + std::to_string(k));
    write_bytes(script, passages_script(1 + k, 2 + k));
    others[k] = spawn(headless(storage, script), logs[k]);
  }
  std::this_thread::sleep_until(start + std::chrono::seconds(3));
  ::kill(holder, SIGCONT);
  const RunResult held = collect(holder, stopped_logs, std::chrono::seconds(60));
  ASSERT_TRUE(held.ok()) << held.describe();
  for (int k = 0; k < 3; ++k) {
    const RunResult r = collect(others[k], logs[k], std::chrono::seconds(60));
    ASSERT_TRUE(r.ok()) << r.describe();
  }
  const auto reached = endings_in(read_record(storage / records::kEndingsFile));
  EXPECT_EQ(endings_text(reached), "1 2 3 4");
}

struct UnusableCase {
  // Named by its name, not its bytes, in test listings and failures.
  friend void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  // Makes the place in `temp`; the --storage folder to give.
  std::function<fs::path(const fs::path& temp)> make;
};

// A folder path of `length` bytes under `temp`, made of long names.
fs::path long_path(const fs::path& temp, std::size_t length) {
  fs::path p = temp;
  while (p.string().size() + 1 + 200 < length) p /= std::string(200, 'd');
  return p / std::string(length - p.string().size() - 1, 'e');
}

const UnusableCase kUnusable[] = {
    {"a_file_at_its_path",
     [](const fs::path& t) {
       write_bytes(t / "storage", "mine");
       return t / "storage";
     }},
    {"a_parent_that_is_a_file",
     [](const fs::path& t) {
       write_bytes(t / "parent", "mine");
       return t / "parent" / "storage";
     }},
    // The folder can be made, but no temporary file's path in it would fit the system's limit.
    {"too_long_a_path_to_save_in",
     [](const fs::path& t) {
       const fs::path p = long_path(t, 4096 - 30);
       fs::create_directories(p);
       return p;
     }},
};

class UnusableStorage : public ::testing::TestWithParam<UnusableCase> {};

// Twice (TAMBRIK_HOSTILE_LAUNCHES for more): nothing of a launch is kept, so each starts afresh.
TEST_P(UnusableStorage, PlaysWithTheDefaultsSavesNothingAndSaysSoOnce) {
  TempFolder temp;
  TempFolder work;
  const fs::path storage = GetParam().make(temp.path());
  const auto before = listing(temp.path());
  write_bytes(work.path() / "script", endings_script(true));
  const long launches = std::max(2L, env_number("TAMBRIK_HOSTILE_LAUNCHES", 2));
  for (long launch = 1; launch <= launches; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    const RunResult r = run(headless(storage, work.path() / "script"), work.path());
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_FALSE(has_crash_report(r)) << r.err;
    EXPECT_NE(r.out.find("\"event\":\"screen\",\"name\":\"lungu\""), std::string::npos)
        << "not a first launch";
    EXPECT_NE(r.out.find("\"event\":\"screen\",\"name\":\"main_end\""), std::string::npos) << "never played";
    const std::vector<std::string> messages = messages_of(r.out);
    ASSERT_GE(messages.size(), 1u) << r.out.substr(0, 2000);
    // The first message, before the first tap; the rate prompt after ending 4 comes later.
    EXPECT_LT(r.out.find(messages[0]), r.out.find("\"event\":\"sound\"")) << r.out.substr(0, 1000);
    EXPECT_NE(messages[0].find("Progress will not be saved"), std::string::npos) << messages[0];
    const std::string where = storage.string();
    const std::string shown_end = where.substr(where.size() - std::min<std::size_t>(where.size(), 70));
    EXPECT_NE(messages[0].find(shown_end + "\""), std::string::npos) << "does not say where: " << messages[0];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("progress will not be saved"), std::string::npos) << r.err;
    EXPECT_EQ(listing(temp.path()), before) << "something was written";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableStorage, ::testing::ValuesIn(kUnusable),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Without --storage a headless run keeps its records in memory: the player's folder, wherever
// the environment puts it, is never created or read, and every launch is a first one.
TEST(HeadlessWithoutStorage, NeverTouchesThePlayersRecords) {
  TempFolder home;
  TempFolder work;
  fs::create_directories(home.path() / "xdg" / "tambrik" / "tambrik");
  write_bytes(home.path() / "xdg" / "tambrik" / "tambrik" / "game", "[data]\nlung=0\n");
  const auto before = listing(home.path());
  write_bytes(work.path() / "script", endings_script(true));
  const Env env = {{"HOME", home.path().string()}, {"XDG_DATA_HOME", (home.path() / "xdg").string()}};
  for (int launch = 1; launch <= 2; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    Launch l{{"--headless", "--script", (work.path() / "script").string()}, env};
    l.cwd = work.path();
    const RunResult r = run(l, work.path());
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_NE(r.out.find("\"event\":\"screen\",\"name\":\"lungu\""), std::string::npos)
        << "not a first launch";
    EXPECT_NE(r.out.find("\"event\":\"screen\",\"name\":\"main_end\""), std::string::npos);
    for (const std::string& message : messages_of(r.out)) {
      EXPECT_EQ(message.find("Progress will not be saved"), std::string::npos)
          << "records in memory on purpose are no fault to report";
    }
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(listing(home.path()), before);
}

#ifdef TAMBRIK_WINDOW_TESTS
// The window's own records folder, from HOME and XDG_DATA_HOME, with the game started in a
// folder of its own (`cwd`). Relative values are ignored, as the base-directory convention asks.
struct HomeCase {
  // Named by its name, not its bytes, in test listings and failures.
  friend void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::optional<std::string> home;  // relative to the test's folder, unless it starts with '/'
  std::optional<std::string> xdg;
  const char* records;  // where "game" lands, relative to the test's folder; nullptr: nowhere
};

const HomeCase kHomes[] = {
    {"xdg_data_home", "home", "xdg", "xdg/tambrik/tambrik"},
    {"home_only", "home", std::nullopt, "home/.local/share/tambrik/tambrik"},
    {"relative_xdg_is_ignored", "home", "@xdg", "home/.local/share/tambrik/tambrik"},
    {"no_home", std::nullopt, std::nullopt, nullptr},
    {"relative_home_is_no_home", "@home", std::nullopt, nullptr},
};

class WindowRecordsFolder : public ::testing::TestWithParam<HomeCase> {};

TEST_P(WindowRecordsFolder, FollowsTheBaseDirectoryConvention) {
  const HomeCase& c = GetParam();
  TempFolder temp;
  const fs::path cwd = temp.path() / "started_here";
  fs::create_directories(cwd);
  // "@name": the relative path "name", which would land in the folder the game started in.
  auto value = [&](const std::optional<std::string>& v) -> std::string {
    if (!v) return "";
    return v->front() == '@' ? v->substr(1) : (temp.path() / *v).string();
  };
  Env env = {{"SDL_VIDEODRIVER", "dummy"},
             {"SDL_RENDER_DRIVER", "software"},
             {"SDL_AUDIODRIVER", "dummy"},
             {"HOME", value(c.home)},
             {"XDG_DATA_HOME", value(c.xdg)},
             // The art cache is not under test here, and must not land in `cwd` either.
             {"XDG_CACHE_HOME", (temp.path() / "cache").string()}};
  write_bytes(temp.path() / "script",
              "wait 2\ntap english_button\ntap start\ntap button3\ntap button3\nwait 5\ntap back\n");
  Launch launch{{"--script", (temp.path() / "script").string()}, env};
  launch.cwd = cwd;
  const RunResult r = run(launch, temp.path());
  ASSERT_TRUE(r.ok()) << r.describe();
  EXPECT_FALSE(has_crash_report(r)) << r.err;
  EXPECT_TRUE(listing(cwd).empty()) << "records landed in the folder the game was started from";
  const std::vector<std::string> messages = messages_of(r.out);
  if (c.records) {
    EXPECT_EQ(read_bytes(temp.path() / c.records / "game"), "[data]\nlung=0\n");
    EXPECT_EQ(read_bytes(temp.path() / c.records / "endings.ini"), "[1]\n1=1\n");
    EXPECT_TRUE(messages.empty()) << messages[0];
  } else {
    ASSERT_EQ(messages.size(), 1u) << r.out.substr(0, 2000);
    EXPECT_NE(messages[0].find("Progress will not be saved"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("$HOME/.local/share/tambrik/tambrik"), std::string::npos) << messages[0];
    EXPECT_NE(r.err.find("neither XDG_DATA_HOME nor HOME"), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowRecordsFolder, ::testing::ValuesIn(kHomes),
                         [](const auto& param_info) { return std::string(param_info.param.name); });
#endif

}  // namespace
}  // namespace tambrik::reliability
