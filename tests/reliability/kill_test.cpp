// The real binary plays to endings in a loop and is killed with SIGKILL at random moments.
// After every kill both record files are whole (the form the game writes, read by its own
// reader) and no ending recorded before the kill is gone. TAMBRIK_KILL_RUNS sets the number
// of kills (default 40; the full run in docs/reliability.md uses 400).
#include <random>

#include "harness.h"

namespace tambrik::reliability {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kSeed = 20261222;
constexpr int kRounds = 4;

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    storage_ = temp_.path() / "storage";
    logs_ = temp_.path() / "logs";
    fs::create_directories(storage_);
    fs::create_directories(logs_);
    // Several rounds: the part of a launch that writes records is longer than its start-up.
    write_bytes(temp_.path() / "first", endings_script(true, kRounds));
    write_bytes(temp_.path() / "again", endings_script(false, kRounds));
  }

  Launch play() const {
    const char* script = first_launch(storage_) ? "first" : "again";
    return headless(storage_, temp_.path() / script);
  }

  // The records as they are now; a fault when a file is torn or holds what the game never writes.
  std::array<bool, 34> check_records(const std::string& when) {
    SCOPED_TRACE(when);
    const Record endings = read_record(storage_ / records::kEndingsFile);
    if (endings.present) {
      EXPECT_TRUE(endings.whole) << "endings.ini is torn:\n" << read_bytes(storage_ / records::kEndingsFile);
    }
    const Record game = read_record(storage_ / records::kSettingsFile);
    if (game.present) {
      EXPECT_TRUE(game.whole) << "game is torn:\n" << read_bytes(storage_ / records::kSettingsFile);
      const auto lung = game.doc.number("data", "lung");
      EXPECT_TRUE(lung == 0.0 || lung == 1.0) << "game:\n" << read_bytes(storage_ / records::kSettingsFile);
    }
    return endings_in(endings);
  }

  TempFolder temp_;
  fs::path storage_, logs_;
};

// Without a kill the scripts reach every ending they are written for: else the kills below
// would prove nothing.
TEST_F(KillTest, UnkilledRunRecordsEveryPassage) {
  for (int launch = 1; launch <= 2; ++launch) {
    const RunResult r = run(play(), logs_);
    ASSERT_TRUE(r.ok()) << "launch " << launch << ": " << r.describe();
  }
  const auto reached = check_records("after two launches");
  for (const Passage& p : kPassages)
    EXPECT_TRUE(reached[p.ending]) << "ending " << p.ending << " not recorded";
  EXPECT_EQ(read_record(storage_ / records::kSettingsFile).doc.number("data", "lung"), 0.0);
}

TEST_F(KillTest, KilledAtRandomMomentsNothingIsLostOrTorn) {
  const long runs = env_number("TAMBRIK_KILL_RUNS", 40);
  std::mt19937_64 rng(kSeed);

  // How long a launch takes here, and how much of it is the start-up before any play, so
  // that most kills land in the part where the records are written.
  auto timed = [&](const Launch& launch) {
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_TRUE(run(launch, logs_).ok());
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun)
        .count();
  };
  write_bytes(temp_.path() / "nothing", "");
  const long whole = timed(play());
  const long start_up = timed(headless(storage_, temp_.path() / "nothing"));
  ASSERT_FALSE(HasFailure());
  std::uniform_int_distribution<long> anywhere(0, whole * 11 / 10);
  std::uniform_int_distribution<long> in_play(start_up * 9 / 10, std::max(start_up, whole));
  auto moment = [&] { return rng() % 4 == 0 ? anywhere(rng) : in_play(rng); };

  long killed = 0, finished = 0, fresh_starts = 0;
  long mid_save = 0;  // kills that left the launch's temp file behind: they landed inside a save
  std::array<bool, 34> before = check_records("before the first kill");
  for (long i = 0; i < runs && !HasFailure(); ++i) {
    // Every few launches the records start over from a few endings (and sometimes with no
    // language chosen), so that most launches still have endings to save.
    if (i % 4 == 0) {
      ++fresh_starts;
      fs::remove_all(storage_);
      fs::create_directories(storage_);
      std::string ini = "[1]\n";
      for (const Passage& p : kPassages) {
        if (rng() % 3 == 0) ini += std::to_string(p.ending) + "=1\n";
      }
      write_bytes(storage_ / records::kEndingsFile, ini);
      if (rng() % 2 == 0) write_bytes(storage_ / records::kSettingsFile, "[data]\nlung=1\n");
      before = check_records("after the fresh start");
    }
    const pid_t pid = spawn(play(), logs_);
    std::this_thread::sleep_for(std::chrono::microseconds(moment()));
    const bool delivered = ::kill(pid, SIGKILL) == 0;
    const RunResult r = collect(pid, logs_, 60s);
    if (r.exited) {
      ++finished;
      ASSERT_EQ(r.status, 0) << "launch " << i << " ended on its own, badly: " << r.describe();
    } else {
      ASSERT_TRUE(delivered && r.signal == SIGKILL)
          << "launch " << i << " died of another cause: " << r.describe();
      ++killed;
      const std::string mine = "." + std::to_string(pid) + "-";
      for (const auto& entry : fs::directory_iterator(storage_)) {
        if (entry.path().filename().string().find(mine) != std::string::npos) {
          ++mid_save;
          break;
        }
      }
    }
    const auto after = check_records("after launch " + std::to_string(i));
    for (int n = 1; n <= 33; ++n) {
      ASSERT_TRUE(!before[n] || after[n]) << "ending " << n << " was lost by launch " << i << ": before "
                                          << endings_text(before) << ", after " << endings_text(after);
    }
    before = after;
  }
  EXPECT_GE(killed, runs / 4) << "too few launches were killed before they finished";

  // A launch that lives sweeps up the temp files the killed ones left.
  ASSERT_TRUE(run(play(), logs_).ok());
  for (const auto& entry : fs::directory_iterator(storage_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == records::kEndingsFile || name == records::kSettingsFile || name == records::kLockFile)
        << "left behind: " << name;
  }
  std::printf(
      "kills: %ld runs, %ld killed (%ld inside a save), %ld finished first, %ld fresh starts; "
      "a launch takes %ld us, %ld of them before play\n",
      runs, killed, mid_save, finished, fresh_starts, whole, start_up);
  RecordProperty("killed", static_cast<int>(killed));
  RecordProperty("finished", static_cast<int>(finished));
  RecordProperty("inside_a_save", static_cast<int>(mid_save));
}

}  // namespace
}  // namespace tambrik::reliability
