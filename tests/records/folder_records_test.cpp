#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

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
  EXPECT_EQ(listing(folder_.path()), ".records.lock endings.ini game");
}

TEST_F(FolderRecordsTest, MissingStorageFolderIsCreatedAtFirstSave) {
  const fs::path nested = folder_ / "a" / "b";
  auto files = make_folder_records(nested);
  EXPECT_TRUE(first_run(*files));
  save_language(*files, 0);
  EXPECT_EQ(read_file(nested / kSettingsFile), "[data]\nlung=0\n");
}

// Nothing can be saved: the launch keeps what the player did in memory, and says so once.
TEST_F(FolderRecordsTest, StorageUnderAFileKeepsTheLaunchInMemory) {
  write_file(folder_ / "plain", "x");
  auto files = make_folder_records(folder_ / "plain" / "storage");
  save_language(*files, 0);
  record_ending(*files, 4);
  EXPECT_FALSE(first_run(*files));
  EXPECT_EQ(load_settings(*files), 0);
  const LoadedEndings loaded = load_endings(*files);
  EXPECT_EQ(loaded.reached[4], 1);
  EXPECT_TRUE(loaded.prompt_due);
  EXPECT_EQ(files->take_notices(), (std::vector<SaveNotice>{{SaveNotice::Kind::failing, ""}}));
  EXPECT_EQ(read_file(folder_ / "plain"), "x");
}

struct HostileCase {
  const char* what;
  std::function<void(const fs::path& target)> plant;
  bool reads_ending4;        // what load_endings sees before the write
  bool replaced_by_save;     // record_ending(4) leaves a plain file that reads ending 4
  bool moved_aside = false;  // the planted file is kept as "endings.ini.too-big"
};

// What a save leaves in a folder that held only "endings.ini": that, and the lock beside it.
const std::string kAfterSave = std::string(kLockFile) + " " + kEndingsFile;
const std::string kAfterMove = kAfterSave + " endings.ini.too-big";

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
     false, true, true},
    {"one byte over the cap",
     [](const fs::path& t) { write_file(t, "[1]\n4=1\n" + std::string(kMaxRecordFileBytes - 8 + 1, '\n')); },
     false, true, true},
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
    EXPECT_EQ(load_endings(*files).reached[4], 1) << "kept for this launch, saved or not";
    EXPECT_EQ(load_endings(*make_folder_records(folder.path())).reached[4], c.replaced_by_save ? 1 : 0)
        << "what the next launch reads";
    if (c.replaced_by_save) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    }
    EXPECT_EQ(listing(folder.path()), c.moved_aside ? kAfterMove : kAfterSave)
        << "no temp file may stay behind";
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
  EXPECT_EQ(listing(folder_.path()), kAfterSave);
}

// A read-only folder: nothing is written, and what the launch did is kept in memory and told.
TEST_F(FolderRecordsTest, ReadOnlyFolderKeepsTheLaunchInMemory) {
  write_file(endings_path(), "[1]\n4=1\nmsg=1\n");
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0555), 0);
  if (::access(folder_.path().c_str(), W_OK) == 0) {
    GTEST_SKIP() << "the folder stays writable after chmod 0555 (running as root?); nothing to test";
  }
  auto files = records();
  save_language(*files, 0);
  record_ending(*files, 5);
  EXPECT_FALSE(first_run(*files));
  EXPECT_EQ(load_settings(*files), 0);
  const LoadedEndings loaded = load_endings(*files);
  EXPECT_EQ(loaded.reached[4], 1);
  EXPECT_EQ(loaded.reached[5], 1);
  EXPECT_EQ(files->take_notices(), (std::vector<SaveNotice>{{SaveNotice::Kind::failing, ""}}));
  EXPECT_EQ(read_file(endings_path()), "[1]\n4=1\nmsg=1\n");
  ::chmod(folder_.path().c_str(), 0755);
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
  EXPECT_EQ(listing(folder_.path()), ".endings.ini.1-0.tmp .game." + std::to_string(dead) +
                                         "-0.tmp .records.lock endings.ini notes.tmp");
}

// ---- Durability -----------------------------------------------------------------------------

// The path an open descriptor stands for.
std::string fd_path(int fd) {
  std::error_code ec;
  return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
}

// Every fsync and rename a save makes, in order, with the descriptors as paths; a call whose
// number is in `fail_at` fails (EIO) instead of being made.
struct Journal {
  std::vector<std::string> calls;
  std::set<std::size_t> fail_at;

  DurableCalls seam() {
    DurableCalls c;
    c.fsync = [this](int fd) { return note("fsync " + fd_path(fd), [fd] { return ::fsync(fd); }); };
    c.rename = [this](const char* from, const char* to) {
      return note("rename " + fs::path(from).filename().string() + " " + fs::path(to).filename().string(),
                  [from, to] { return ::rename(from, to); });
    };
    return c;
  }
  int note(std::string call, const std::function<int()>& real) {
    calls.push_back(std::move(call));
    if (!fail_at.contains(calls.size() - 1)) return real();
    errno = EIO;
    return -1;
  }
};

TEST_F(FolderRecordsTest, ASaveSyncsTheFileBeforeTheRenameAndTheFolderAfterIt) {
  Journal journal;
  auto files = make_folder_records(folder_.path(), journal.seam());
  record_ending(*files, 3);
  const std::string folder = fs::canonical(folder_.path()).string();
  const std::string temp = ".endings.ini." + std::to_string(::getpid()) + "-0.tmp";
  const std::vector<std::string> expected = {
      "fsync " + folder + "/" + temp,
      "rename " + temp + " endings.ini",
      "fsync " + folder,
  };
  EXPECT_EQ(journal.calls, expected);
  EXPECT_EQ(read_file(endings_path()), "[1]\n3=1\n");
}

// A save whose file could not be made to last never replaces the old one.
TEST_F(FolderRecordsTest, AFailedSyncOrRenameKeepsTheOldFile) {
  struct Case {
    const char* what;
    std::size_t failing_call;  // in the order of the test above
    const char* endings;       // what the file reads afterwards
  };
  const Case cases[] = {
      {"the file's fsync fails", 0, "[1]\n4=1\n"},
      {"the rename fails", 1, "[1]\n4=1\n"},
      {"the folder's fsync fails: the new file stands", 2, "[1]\n4=1\n3=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    write_file(folder / kEndingsFile, "[1]\n4=1\n");
    Journal journal;
    journal.fail_at = {c.failing_call};
    auto files = make_folder_records(folder.path(), journal.seam());
    record_ending(*files, 3);
    EXPECT_EQ(read_file(folder / kEndingsFile), c.endings);
    EXPECT_EQ(listing(folder.path()), kAfterSave) << "no temp file may stay behind";
    load_settings(*files);  // the next menu entry tries again, and the calls work now
    EXPECT_EQ(read_file(folder / kEndingsFile), "[1]\n4=1\n3=1\n");
  }
}

// ---- Two games on one folder ----------------------------------------------------------------

// A child that flocks `path` (a folder, or a lock file it creates) and keeps it until killed,
// like a game stopped in a save.
pid_t hold_lock(const fs::path& path, bool folder) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd =
        folder ? ::open(path.c_str(), O_RDONLY | O_DIRECTORY) : ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "r", 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char byte = 0;
  ::close(ready[1]);
  const bool held = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  return held ? pid : -1;
}

void stop(pid_t child) {
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// Polls until `path` holds `text` (a worker saves it), for a few seconds at most.
bool becomes(const fs::path& path, const std::string& text) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (read_file(path) != text) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Whatever sits at the lock file's name, a save is guarded all the same: by the lock on the
// folder, which another game holding keeps this one waiting, off the game's thread. Nothing is
// written through a link, and nothing outside the folder changes.
TEST_F(FolderRecordsTest, WhateverIsAtTheLockFileTheFolderLockGuardsTheSave) {
  using Plant = std::function<void(const fs::path& lock, const fs::path& outside)>;
  struct Case {
    const char* what;
    Plant plant;
    std::optional<std::string> outside;  // what the file outside holds afterwards
  };
  const Case cases[] = {
      {"nothing", [](const fs::path&, const fs::path&) {}, std::nullopt},
      {"a folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }, std::nullopt},
      {"a FIFO", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); },
       std::nullopt},
      {"a link to a file outside",
       [](const fs::path& lock, const fs::path& outside) {
         write_file(outside, "mine");
         fs::create_symlink(outside, lock);
       },
       "mine"},
      {"a dangling link out",
       [](const fs::path& lock, const fs::path& outside) { fs::create_symlink(outside, lock); },
       std::nullopt},
      {"a link to the endings file",
       [](const fs::path& lock, const fs::path&) { fs::create_symlink(kEndingsFile, lock); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder beside;
    const fs::path folder = beside / "storage";
    const fs::path outside = beside / "outside";
    fs::create_directory(folder);
    write_file(folder / kEndingsFile, "[1]\n4=1\n");
    c.plant(folder / kLockFile, outside);
    auto files = make_folder_records(folder);
    record_ending(*files, 5);
    EXPECT_EQ(read_file(folder / kEndingsFile), "[1]\n4=1\n5=1\n") << "saved at once while nobody holds it";

    const pid_t holder = hold_lock(folder, true);
    ASSERT_GT(holder, 0);
    const auto start = std::chrono::steady_clock::now();
    record_ending(*files, 6);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "the game goes on";
    EXPECT_EQ(read_file(folder / kEndingsFile), "[1]\n4=1\n5=1\n") << "nothing written past the holder";
    files->open(kEndingsFile);
    EXPECT_EQ(files->read_number("1", "6", 0), 1) << "kept meanwhile";
    files->close();
    stop(holder);
    EXPECT_TRUE(becomes(folder / kEndingsFile, "[1]\n4=1\n5=1\n6=1\n")) << "saved once the holder let go";
    EXPECT_EQ(read_file(outside), c.outside);
    EXPECT_TRUE(files->take_notices().empty()) << "waiting for another game is nothing to tell the player";
  }
}

// An older build of the game locks only the lock file: a save waits for it too, off the
// game's thread, and rereads what the holder saved before it writes.
TEST_F(FolderRecordsTest, ALockFileHeldByAnotherGameIsWaitedFor) {
  write_file(endings_path(), "[1]\n4=1\n");
  auto files = records();
  const pid_t holder = hold_lock(folder_ / kLockFile, false);
  ASSERT_GT(holder, 0);
  record_ending(*files, 5);
  write_file(endings_path(), "[1]\n4=1\n7=1\n");  // what the holder saved meanwhile
  stop(holder);
  EXPECT_TRUE(becomes(endings_path(), "[1]\n4=1\n7=1\n5=1\n"));
}

// A game closing while another holds the lock waits for it a while, and then saves all the same.
TEST_F(FolderRecordsTest, ClosingWithASaveStillWaitingSavesIt) {
  write_file(endings_path(), "[1]\n4=1\n");
  const pid_t holder = hold_lock(folder_.path(), true);
  ASSERT_GT(holder, 0);
  {
    auto files = records();
    record_ending(*files, 5);
    std::thread release([holder] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      stop(holder);
    });
    files.reset();
    release.join();
  }
  EXPECT_EQ(read_file(endings_path()), "[1]\n4=1\n5=1\n");
}

// Two processes recording endings into one folder at the same moment, each one save per
// ending as the game makes them, and a key of its own into "game" after each: nothing either
// of them saved may be missing afterwards. Without the lock and the reread, one save's rename
// drops what the other wrote in nearly every round.
TEST_F(FolderRecordsTest, TwoProcessesSavingAtOnceLoseNothing) {
  const char* asked = std::getenv("TAMBRIK_RACE_ROUNDS");
  const long rounds = std::max(1L, asked ? std::atol(asked) : 20L);
  int lost_rounds = 0;
  std::string first_loss;
  for (long round = 0; round < rounds; ++round) {
    TempFolder folder;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
      children[k] = ::fork();
      ASSERT_GE(children[k], 0);
      if (children[k] == 0) {
        ::close(go[1]);
        char byte = 0;
        if (::read(go[0], &byte, 1) != 0) ::_exit(2);  // both start when the pipe closes
        auto files = make_folder_records(folder.path());
        for (int n = 1 + k; n <= kEndingCount; n += 2) {
          record_ending(*files, n);
          files->open(kSettingsFile);
          files->write_number("data", "seen" + std::to_string(n), 1);
          files->close();
        }
        ::_exit(0);
      }
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto files = make_folder_records(folder.path());
    const LoadedEndings loaded = load_endings(*files);
    files->open(kSettingsFile);
    std::string missing;
    for (int n = 1; n <= kEndingCount; ++n) {
      if (loaded.reached[n] != 1) missing += " ending " + std::to_string(n);
      if (files->read_number("data", "seen" + std::to_string(n), 0) != 1)
        missing += " seen" + std::to_string(n);
    }
    files->close();
    if (!missing.empty()) {
      ++lost_rounds;
      if (first_loss.empty()) first_loss = "round " + std::to_string(round) + " lost" + missing;
    }
  }
  EXPECT_EQ(lost_rounds, 0) << first_loss;
  RecordProperty("rounds", static_cast<int>(rounds));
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
  EXPECT_EQ(listing(folder_.path()), kAfterSave);
  RecordProperty("microseconds_per_save", static_cast<int>(per_save.count()));
  RecordProperty("kills_after_a_save", advanced);
  RecordProperty("kills_inside_a_save", mid_save);
  RecordProperty("seconds", std::to_string(std::chrono::duration<double>(Clock::now() - start).count()));
}

}  // namespace
}  // namespace tambrik::records
