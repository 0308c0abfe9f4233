// The real binary plays to endings over record files that are not what it wrote: replaced by
// a folder, a symlink loop, a FIFO, a 100 MB file, garbage or links out of the folder; a
// read-only folder; a full file system. It always plays, exits 0 and never crashes, and
// nothing outside the storage folder is written.
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "harness.h"

namespace tambrik::reliability {
namespace {

enum class Hostile {
  folder,
  symlink_loop,
  fifo,
  huge,
  over_cap,
  many_keys,
  hand_edited,
  garbage,
  link_out,
  dangling_link_out
};
// The hostile entry is left alone / becomes a sound record / is kept under a new name beside
// a new sound record.
enum class After { kept, replaced, moved_aside };

struct HostileCase {
  // Named by its name, not its bytes, in test listings and failures.
  friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* file;
  Hostile hostile;
  After after;
};

// A record that the game never writes on a launch stays as it was, whatever it is; one it
// writes is replaced whole where it could be read (or was absent), left alone where it could
// not, and moved aside where it is too big to read: it may hold endings all the same.
constexpr HostileCase kCases[] = {
    {"endings_folder", "endings.ini", Hostile::folder, After::kept},
    {"endings_symlink_loop", "endings.ini", Hostile::symlink_loop, After::kept},
    {"endings_fifo", "endings.ini", Hostile::fifo, After::kept},
    {"endings_100mb", "endings.ini", Hostile::huge, After::moved_aside},
    {"endings_over_the_cap", "endings.ini", Hostile::over_cap, After::moved_aside},
    {"endings_many_keys", "endings.ini", Hostile::many_keys, After::replaced},
    {"endings_hand_edited", "endings.ini", Hostile::hand_edited, After::replaced},
    {"endings_garbage", "endings.ini", Hostile::garbage, After::replaced},
    {"endings_link_out", "endings.ini", Hostile::link_out, After::replaced},
    {"endings_dangling_link_out", "endings.ini", Hostile::dangling_link_out, After::replaced},
    {"game_folder", "game", Hostile::folder, After::kept},
    {"game_symlink_loop", "game", Hostile::symlink_loop, After::kept},
    {"game_fifo", "game", Hostile::fifo, After::kept},
    {"game_100mb", "game", Hostile::huge, After::kept},
    {"game_garbage", "game", Hostile::garbage, After::kept},
    {"game_link_out", "game", Hostile::link_out, After::kept},
    {"game_dangling_link_out", "game", Hostile::dangling_link_out, After::replaced},
};

constexpr std::uintmax_t kHugeBytes = 100ull * 1024 * 1024;

// Comments, lines no INI tool wrote, another section and numbers as a person types them: ending
// 20 is reached ("1.0"), 21 is not ("0.85", kept as typed). The scripts reach neither.
constexpr const char* kHandEdited =
    "; my endings\r\n[1]\r\n# found on Tuesday\r\n20 = 1.0 ; the lamp\r\n21=0.85\r\nwhat is this line\r\n"
    "[notes]\r\nseen=all\r\n";

std::string garbage(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::string bytes(8192, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  // A few lines that look like records, so the reader has something to keep.
  bytes.insert(1000, "\n[1]\n2=1\n");
  bytes.insert(5000, "\n[data]\nlung=0\n");
  return bytes;
}

std::string script_for(const fs::path& folder, const fs::path& storage) {
  const fs::path script = folder / (first_launch(storage) ? "first" : "again");
  write_bytes(script, endings_script(first_launch(storage)));
  return script.string();
}

// Played to the endings: the end screen was entered.
bool played(const RunResult& r) {
  return r.out.find("\"event\":\"screen\",\"name\":\"main_end\"") != std::string::npos;
}

class HostileRecordFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileRecordFile, GamePlaysAndWritesNothingOutside) {
  const HostileCase& c = GetParam();
  TempFolder temp;  // holds the storage folder and what lies beside it
  TempFolder work;  // scripts and output, watched by nobody
  const fs::path storage = temp.path() / "storage";
  const fs::path& logs = work.path();
  const fs::path outside = temp.path() / "outside.ini";
  fs::create_directories(storage);
  write_bytes(storage / "endings.ini", "[1]\n1=1\n");
  write_bytes(storage / "game", "[data]\nlung=1\n");
  const fs::path target = storage / c.file;
  fs::remove(target);
  switch (c.hostile) {
    case Hostile::folder:
      fs::create_directory(target);
      break;
    case Hostile::symlink_loop:
      fs::create_symlink(c.file, target);
      break;
    case Hostile::fifo:
      ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0) << std::strerror(errno);
      break;
    case Hostile::huge: {
      std::ofstream(target).close();
      fs::resize_file(target, kHugeBytes);  // sparse: no 100 MB of disk needed
      break;
    }
    case Hostile::many_keys: {
      // Just under the size the game still reads: thousands of keys it must keep.
      std::string ini = "[1]\n";
      for (int k = 0; ini.size() < records::kMaxRecordFileBytes - 100; ++k)
        ini += "k" + std::to_string(k) + "=1\n";
      write_bytes(target, ini);
      break;
    }
    case Hostile::over_cap: {
      // A long comment block, as a tool may write, and endings after it.
      std::string ini;
      while (ini.size() <= records::kMaxRecordFileBytes) ini += "; " + std::string(78, '-') + "\n";
      write_bytes(target, ini + "[1]\n2=1\n");
      break;
    }
    case Hostile::hand_edited:
      write_bytes(target, kHandEdited);
      break;
    case Hostile::garbage:
      write_bytes(target, garbage(7));
      break;
    case Hostile::link_out:
      write_bytes(outside, "[1]\n5=1\n[data]\nlung=0\n");
      fs::create_symlink("../outside.ini", target);
      break;
    case Hostile::dangling_link_out:
      fs::create_symlink("../outside.ini", target);
      break;
  }
  struct stat planted {};
  ASSERT_EQ(::lstat(target.c_str(), &planted), 0);
  const std::string planted_bytes =
      S_ISREG(planted.st_mode) && c.hostile != Hostile::huge ? read_bytes(target) : "";
  const auto outside_before = listing(temp.path(), storage);

  // Twice (TAMBRIK_HOSTILE_LAUNCHES for more): each launch starts from what the one before left.
  const long launches = std::max(2L, env_number("TAMBRIK_HOSTILE_LAUNCHES", 2));
  for (long launch = 1; launch <= launches; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    const RunResult r = run(headless(storage, script_for(logs, storage)), logs);
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_FALSE(has_crash_report(r)) << r.err;
    EXPECT_TRUE(played(r)) << "never reached an end screen:\n" << r.out.substr(0, 2000);
    EXPECT_EQ(listing(temp.path(), storage), outside_before)
        << "something outside the storage folder changed";
  }

  const fs::path aside = storage / (std::string(c.file) + ".too-big");
  if (c.after == After::moved_aside) {
    struct stat kept {};
    ASSERT_EQ(::lstat(aside.c_str(), &kept), 0) << c.file << " was not kept";
    EXPECT_EQ(kept.st_size, planted.st_size) << c.file << " changed its size";
    if (!planted_bytes.empty()) {
      EXPECT_EQ(read_bytes(aside), planted_bytes) << c.file << " was rewritten";
    }
  }
  struct stat now {};
  ASSERT_EQ(::lstat(target.c_str(), &now), 0) << c.file << " is gone";
  if (c.after == After::kept) {
    EXPECT_EQ(now.st_mode & S_IFMT, planted.st_mode & S_IFMT) << c.file << " changed its kind";
    EXPECT_EQ(now.st_size, planted.st_size) << c.file << " changed its size";
    if (!planted_bytes.empty()) {
      EXPECT_EQ(read_bytes(target), planted_bytes) << c.file << " was rewritten";
    }
  } else {
    const Record r = read_record(target);
    EXPECT_TRUE(S_ISREG(now.st_mode) && r.whole) << c.file << " is not a sound record now:\n"
                                                 << read_bytes(target);
    if (std::string_view(c.file) == "endings.ini") {
      const auto reached = endings_in(r);
      for (const Passage& p : kPassages)
        EXPECT_TRUE(reached[p.ending]) << "ending " << p.ending << " not saved";
      if (c.hostile == Hostile::hand_edited) {
        EXPECT_TRUE(reached[20]) << read_bytes(target);
        EXPECT_EQ(r.doc.raw_value("1", "21"), "0.85");
        EXPECT_EQ(r.doc.raw_value("notes", "seen"), "all");
      }
    } else {
      EXPECT_EQ(r.doc.number("data", "lung"), 0.0) << read_bytes(target);
    }
  }
  // Nothing but the two records (and what was planted) is left in the folder.
  for (const auto& entry : fs::directory_iterator(storage)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "endings.ini" || name == "game" || name == records::kLockFile ||
                (c.after == After::moved_aside && entry.path() == aside))
        << "left behind: " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileRecordFile, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The binary and the content copied where user nobody can reach them: the build tree may lie
// in a folder only its owner can enter (a root home, a mktemp -d clone).
struct CopyForNobody {
  fs::path binary, data;
};

std::optional<CopyForNobody> copy_for_nobody(const fs::path& into) {
  std::error_code ec;
  CopyForNobody copy{into / "bin" / "tambrik", into / "data"};
  fs::create_directories(copy.binary.parent_path(), ec);
  fs::create_directories(copy.data, ec);
  fs::permissions(into, fs::perms(0755), ec);
  fs::copy_file(TAMBRIK_BINARY, copy.binary, ec);
  if (!ec)
    fs::copy(fs::path(TAMBRIK_SOURCE_DIR) / "content", copy.data / "content", fs::copy_options::recursive,
             ec);
  if (ec) return std::nullopt;
  for (fs::recursive_directory_iterator it(into, ec), end; !ec && it != end; it.increment(ec)) {
    const bool folder = it->is_directory(ec) || it->path() == copy.binary;
    fs::permissions(it->path(), folder ? fs::perms(0755) : fs::perms(0644), ec);
  }
  return ec ? std::nullopt : std::optional<CopyForNobody>(copy);
}

// A storage folder the game may read but not write: it plays on and saves nothing.
TEST(ReadOnlyStorage, GamePlaysAndLeavesTheRecordsAsTheyWere) {
  TempFolder temp;
  const fs::path storage = temp.path() / "storage";
  const fs::path logs = temp.path() / "logs";
  fs::create_directories(storage);
  fs::create_directories(logs);
  const std::string endings = "[1]\n1=1\n";
  const std::string game = "[data]\nlung=0\n";
  write_bytes(storage / "endings.ini", endings);
  write_bytes(storage / "game", game);
  const std::string script = script_for(logs, storage);
  Launch launch = headless(storage, script);

  // As root a mode does not stop writes, so the game runs as nobody, who owns nothing here.
  if (::geteuid() == 0) {
    const std::optional<CopyForNobody> copy = copy_for_nobody(temp.path() / "game");
    ASSERT_TRUE(copy) << "cannot copy the game to " << temp.path();
    launch.as_nobody = true;
    launch.binary = copy->binary;
    launch.env.emplace_back("TAMBRIK_DATA_DIR", copy->data.string());
    // A real launch, records in memory: whatever stops it is not the folder under test.
    write_bytes(logs / "probe", "tap english_button\n");
    const RunResult probe =
        run(Launch{{"--headless", "--script", (logs / "probe").string()}, launch.env, true, {}, copy->binary},
            logs);
    if (!probe.ok()) {
      GTEST_SKIP() << "running as root, and tambrik cannot be started as nobody through setpriv ("
                   << probe.describe() << "): a read-only folder cannot be made here";
    }
  } else {
    fs::permissions(storage, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(storage.c_str(), W_OK) == 0) {
      GTEST_SKIP() << "the storage folder stays writable after chmod 0500: nothing to test";
    }
  }
  const auto before = listing(storage);
  const RunResult r = run(launch, logs);
  ASSERT_TRUE(r.ok()) << r.describe();
  EXPECT_FALSE(has_crash_report(r)) << r.err;
  EXPECT_TRUE(played(r));
  EXPECT_EQ(listing(storage), before);
  EXPECT_EQ(read_bytes(storage / "endings.ini"), endings);
  EXPECT_EQ(read_bytes(storage / "game"), game);
}

// A file system with no byte left: saves fail, the game plays on, the old records survive
// whole and no temp file is left behind.
TEST(FullFileSystem, GamePlaysAndTheOldRecordsSurvive) {
  TempFolder temp;
  const fs::path mount_point = temp.path() / "tiny";
  const fs::path logs = temp.path() / "logs";
  fs::create_directories(logs);
  const SmallDisk disk(mount_point, "64k");
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a 64 KB tmpfs here (" << disk.why()
                 << "; needs root outside a locked-down container): the full file system is not tested";
  }

  const fs::path storage = mount_point / "storage";
  fs::create_directories(storage);
  const std::string endings = "[1]\n1=1\n";
  const std::string game = "[data]\nlung=0\n";
  write_bytes(storage / "endings.ini", endings);
  write_bytes(storage / "game", game);
  {
    // Fill every byte that is left.
    const int fd = ::open((mount_point / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }
  const RunResult r = run(headless(storage, script_for(logs, storage)), logs);
  ASSERT_TRUE(r.ok()) << r.describe();
  EXPECT_FALSE(has_crash_report(r)) << r.err;
  EXPECT_TRUE(played(r));
  EXPECT_EQ(read_bytes(storage / "endings.ini"), endings);
  EXPECT_EQ(read_bytes(storage / "game"), game);
  for (const auto& entry : fs::directory_iterator(storage)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "endings.ini" || name == "game" || name == records::kLockFile)
        << "left behind: " << name;
  }
}

}  // namespace
}  // namespace tambrik::reliability
