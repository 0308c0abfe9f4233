#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "records/operations.h"
#include "records/record_files.h"
#include "test_support.h"

namespace tambrik::records {
namespace {

namespace fs = std::filesystem;
using testing_support::listing;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;

class FolderRecordsTest : public ::testing::Test {
 protected:
  std::unique_ptr<RecordFiles> records() { return make_folder_records(folder_.path()); }
  fs::path endings_path() const { return folder_ / kEndingsFile; }

  TempFolder folder_;
};

TEST_F(FolderRecordsTest, OpenAndCloseWithoutWritesCreatesNothing) {
  auto files = records();
  files->open(kEndingsFile);
  EXPECT_EQ(files->read_number("1", "4", 0), 0);
  files->close();
  EXPECT_EQ(load_settings(*files), 1);
  load_endings(*files);
  EXPECT_EQ(listing(folder_.path()), "");
}

TEST_F(FolderRecordsTest, SaveLeavesOnlyTheTargetBehind) {
  write_file(endings_path(), "[1]\r\n4 = 1\r\n");
  auto files = records();
  record_ending(*files, 7);
  save_language(*files, 0);
  EXPECT_EQ(read_file(endings_path()), "[1]\n4=1\n7=1\n");
  EXPECT_EQ(read_file(folder_ / kSettingsFile), "[data]\nlung=0\n");
  EXPECT_EQ(listing(folder_.path()), "endings.ini game");
}

TEST_F(FolderRecordsTest, MissingStorageFolderIsCreatedAtFirstSave) {
  const fs::path nested = folder_ / "a" / "b";
  auto files = make_folder_records(nested);
  EXPECT_TRUE(first_run(*files));
  save_language(*files, 0);
  EXPECT_EQ(read_file(nested / kSettingsFile), "[data]\nlung=0\n");
}

TEST_F(FolderRecordsTest, StorageUnderAFileIsSilent) {
  write_file(folder_ / "plain", "x");
  auto files = make_folder_records(folder_ / "plain" / "storage");
  save_language(*files, 0);
  record_ending(*files, 4);
  EXPECT_TRUE(first_run(*files));
  EXPECT_EQ(load_settings(*files), 1);
  EXPECT_FALSE(load_endings(*files).prompt_due);
  EXPECT_EQ(read_file(folder_ / "plain"), "x");
}

struct HostileCase {
  const char* what;
  std::function<void(const fs::path& target)> plant;
  bool reads_ending4;     // what load_endings sees before the write
  bool replaced_by_save;  // record_ending(4) leaves a plain file that reads ending 4
};

// Things that can sit where "endings.ini" should be. None may crash, hang or throw.
const HostileCase kHostileCases[] = {
    {"a directory", [](const fs::path& t) { fs::create_directory(t); }, false, false},
    {"a symlink loop", [](const fs::path& t) { fs::create_symlink(t.filename(), t); }, false, false},
    {"a FIFO", [](const fs::path& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0644), 0); }, false, false},
    {"a dangling symlink", [](const fs::path& t) { fs::create_symlink("nowhere", t); }, false, true},
    {"a 100 MB file",
     [](const fs::path& t) {
       write_file(t, "[1]\n4=1\n");
       fs::resize_file(t, 100u << 20);  // sparse: costs no disk
     },
     false, true},
    {"one byte over the cap",
     [](const fs::path& t) { write_file(t, "[1]\n4=1\n" + std::string(kMaxRecordFileBytes - 8 + 1, '\n')); },
     false, true},
    {"exactly the cap",
     [](const fs::path& t) { write_file(t, "[1]\n4=1\n" + std::string(kMaxRecordFileBytes - 8, '\n')); },
     true, true},
    {"binary garbage",
     [](const fs::path& t) {
       std::string bytes(4096, '\0');
       std::mt19937 rng(7);
       for (char& b : bytes) b = static_cast<char>(rng());
       write_file(t, bytes + "\n[1]\n4=1\n");
     },
     true, true},
};

TEST_F(FolderRecordsTest, HostileTargetsAreSilent) {
  for (const HostileCase& c : kHostileCases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const fs::path target = folder / kEndingsFile;
    c.plant(target);
    auto files = make_folder_records(folder.path());

    const LoadedEndings before = load_endings(*files);
    EXPECT_EQ(before.reached[4], c.reads_ending4 ? 1 : 0);
    record_ending(*files, 4);
    const LoadedEndings after = load_endings(*files);
    EXPECT_EQ(after.reached[4], c.replaced_by_save ? 1 : 0);
    if (c.replaced_by_save) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    }
    EXPECT_EQ(listing(folder.path()), kEndingsFile) << "no temp file may stay behind";
  }
}

// RLIMIT_FSIZE makes the temp file's write fail as a full disk would.
TEST_F(FolderRecordsTest, FailedWriteKeepsTheOldFile) {
  write_file(endings_path(), "[1]\n4=1\n");
  auto files = records();
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = old_limit;
  tiny.rlim_cur = 9;  // the old file fits, no new one does
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  for (int n = 1; n <= kEndingCount; ++n) record_ending(*files, n);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(read_file(endings_path()), "[1]\n4=1\n");
  EXPECT_EQ(listing(folder_.path()), kEndingsFile);
}

TEST_F(FolderRecordsTest, ReadOnlyFolderIsSilentAndReadsDefaults) {
  write_file(endings_path(), "[1]\n4=1\nmsg=1\n");
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0555), 0);
  if (::access(folder_.path().c_str(), W_OK) == 0) {
    GTEST_SKIP() << "the folder stays writable after chmod 0555 (running as root?); nothing to test";
  }
  auto files = records();
  save_language(*files, 0);
  record_ending(*files, 5);
  EXPECT_TRUE(first_run(*files));
  EXPECT_EQ(load_settings(*files), 1);
  const LoadedEndings loaded = load_endings(*files);
  EXPECT_EQ(loaded.reached[4], 1);
  EXPECT_EQ(loaded.reached[5], 0);
  EXPECT_EQ(read_file(endings_path()), "[1]\n4=1\nmsg=1\n");
}

// A file that is there but cannot be read may hold endings we cannot see: it reads as empty,
// and a write must not replace it with a file that lost them.
TEST_F(FolderRecordsTest, UnreadableFileIsNeverOverwritten) {
  write_file(endings_path(), "[1]\n4=1\nmsg=1\n");
  ASSERT_EQ(::chmod(endings_path().c_str(), 0), 0);
  if (::access(endings_path().c_str(), R_OK) == 0) {
    GTEST_SKIP() << "the file stays readable after chmod 0 (running as root?); nothing to test";
  }
  auto files = records();
  EXPECT_EQ(load_endings(*files).reached[4], 0);
  record_ending(*files, 5);
  ::chmod(endings_path().c_str(), 0600);
  EXPECT_EQ(read_file(endings_path()), "[1]\n4=1\nmsg=1\n");
}

TEST_F(FolderRecordsTest, NamesOutsideTheFolderAreRejected) {
  const fs::path inside = folder_ / "sub";
  fs::create_directory(inside);
  auto files = make_folder_records(inside);
  for (const char* bad : {"../game", "sub/game", "/tmp/game", "..", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_DEBUG_DEATH(
        {
          files->open(bad);
          files->write_number("data", "lung", 0);
          files->close();
        },
        "plain name");
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(files->exists(bad)), "plain name");
  }
  EXPECT_EQ(listing(folder_.path()), "sub");
  EXPECT_EQ(listing(inside), "");
}

TEST_F(FolderRecordsTest, StaleTempsOfDeadSaversAreRemoved) {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string dead_temp = ".endings.ini." + std::to_string(dead) + "-0.tmp";
  const std::string live_temp = ".endings.ini.1-0.tmp";  // pid 1 is always alive
  const std::string other_target = ".game." + std::to_string(dead) + "-0.tmp";
  for (const auto& name : {dead_temp, live_temp, other_target, std::string("notes.tmp")}) {
    write_file(folder_ / name, "[1]\n");
  }
  record_ending(*records(), 2);
  EXPECT_EQ(listing(folder_.path()),
            ".endings.ini.1-0.tmp .game." + std::to_string(dead) + "-0.tmp endings.ini notes.tmp");
}

// ---- Kill safety --------------------------------------------------------------------------

constexpr int kPadKeys = 150;  // makes each save a few KB, so a torn write would show

std::string pad_key(int k) { return std::string("k").append(std::to_string(k)); }

// Saves generation after generation: all 33 endings = gen % 2, pad keys = gen, check/gen = gen.
// Writes one byte to `ready` once it has read where to go on from, just before its first save.
[[noreturn]] void save_forever(const fs::path& folder, int ready) {
  auto files = make_folder_records(folder);
  files->open(kEndingsFile);
  int gen = static_cast<int>(files->read_number("check", "gen", 0));
  files->close();
  if (ready >= 0 && ::write(ready, "r", 1) != 1) ::_exit(1);
  for (;;) {
    ++gen;
    files->open(kEndingsFile);
    for (int n = 1; n <= kEndingCount; ++n) files->write_number("1", std::to_string(n), gen % 2 == 0 ? 0 : 1);
    files->write_number("1", "msg", 1);
    for (int k = 0; k < kPadKeys; ++k) files->write_number("pad", pad_key(k), gen);
    files->write_number("check", "gen", gen);
    files->close();
  }
}

// The generation the file holds, or an explanation of how it is torn.
struct Snapshot {
  int gen = 0;
  std::string torn;
};

Snapshot inspect(const fs::path& folder) {
  Snapshot s;
  if (!fs::exists(folder / kEndingsFile)) return s;  // no save finished yet
  auto files = make_folder_records(folder);
  const LoadedEndings loaded = load_endings(*files);
  files->open(kEndingsFile);
  s.gen = static_cast<int>(files->read_number("check", "gen", -1));
  auto fault = [&s](bool bad, const std::string& what) {
    if (bad && s.torn.empty()) s.torn = what;
  };
  fault(s.gen < 1, "gen = " + std::to_string(s.gen));
  fault(loaded.msg != 1 || loaded.prompt_due, "msg = " + std::to_string(loaded.msg));
  for (int k = 0; k < kPadKeys; ++k) {
    const double pad = files->read_number("pad", pad_key(k), -1);
    fault(pad != s.gen, "pad " + pad_key(k) + " = " + std::to_string(pad));
  }
  files->close();
  for (int n = 1; n <= kEndingCount; ++n) {
    fault(loaded.reached[n] != s.gen % 2,
          "ending " + std::to_string(n) + " = " + std::to_string(loaded.reached[n]));
  }
  return s;
}

TEST_F(FolderRecordsTest, KilledAtAnyMomentLeavesTheOldOrTheNewFile) {
  using Clock = std::chrono::steady_clock;
  using std::chrono::microseconds;
  // How long one save takes here, so the kills spread over the first few saves of each saver.
  microseconds per_save{};
  {
    TempFolder probe;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) save_forever(probe.path(), -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const int saves = inspect(probe.path()).gen;
    ASSERT_GT(saves, 0) << "the saver made no progress in 200 ms";
    per_save = microseconds(200'000 / saves);
  }

  std::mt19937 rng(99);
  std::uniform_int_distribution<long> delay(0, 3 * per_save.count());
  int last_gen = 0;
  int advanced = 0;  // kills after at least one finished save of that saver
  int mid_save = 0;  // of those, kills that left the saver's temp file: they landed inside a save
  const auto start = Clock::now();
  for (int round = 0; round < 200; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      save_forever(folder_.path(), ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (started) std::this_thread::sleep_for(microseconds(delay(rng)));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(started && WIFSIGNALED(status)) << "the saver died by itself in round " << round;

    const Snapshot s = inspect(folder_.path());
    ASSERT_EQ(s.torn, "") << "round " << round << ", file:\n" << read_file(endings_path()).value_or("(none)");
    ASSERT_GE(s.gen, last_gen) << "round " << round << ": the file went back to an older state";
    // A finished save sweeps the temps of earlier savers, so one left now is this saver's.
    if (s.gen > last_gen) {
      ++advanced;
      if (listing(folder_.path()).find(".tmp") != std::string::npos) ++mid_save;
    }
    last_gen = s.gen;
  }
  EXPECT_GE(advanced, 50) << "too few kills came after a finished save to mean anything";
  EXPECT_GE(mid_save, 5) << "too few kills landed inside a save";
  // One save by a living process sweeps up what the killed ones left.
  record_ending(*records(), 1);
  EXPECT_EQ(listing(folder_.path()), kEndingsFile);
  RecordProperty("microseconds_per_save", static_cast<int>(per_save.count()));
  RecordProperty("kills_after_a_save", advanced);
  RecordProperty("kills_inside_a_save", mid_save);
  RecordProperty("seconds", std::to_string(std::chrono::duration<double>(Clock::now() - start).count()));
}

}  // namespace
}  // namespace tambrik::records
