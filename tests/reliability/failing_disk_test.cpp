// The disk fills up, or is remounted read-only, while the game plays: the endings reached
// meanwhile stay in the gallery, the player is told once, and once writing works again the
// next menu entry saves them. Played by the real binary, fed its script line by line.
#include <functional>

#include "harness.h"

namespace tambrik::reliability {
namespace {

struct Breakage {
  const char* name;
  // Both functions return whether they succeeded, and `mend` must undo exactly what `brk` did, as
  // the same mount and files stay in use afterwards.
  std::function<bool(const fs::path& mount)> brk;
  std::function<bool(const fs::path& mount)> mend;
  friend void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }
};

bool fill(const fs::path& mount) {
  const int fd = ::open((mount / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const std::string block(4096, 'x');
  // Writes until the disk refuses, so the failing write is the goal here and not an error.
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // A block can be refused while a few bytes are still free. Single bytes use those up, so that
  // even a small save finds no room.
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
  return true;
}

bool remount(const fs::path& mount, unsigned long flags) {
  // MS_REMOUNT changes the flags of the existing mount and leaves its files in place. Passing 0
  // leaves out MS_RDONLY and so makes it writable again.
  return ::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT | flags, nullptr) == 0;
}

// The names become part of the test names, where gtest takes only letters, digits and underscores.
const Breakage kBreakages[] = {
    {"full", fill, [](const fs::path& m) { return fs::remove(m / "filler"); }},
    {"read_only", [](const fs::path& m) { return remount(m, MS_RDONLY); },
     [](const fs::path& m) { return remount(m, 0); }},
};

// How often `needle` is in the file.
int count_in(const fs::path& file, std::string_view needle) {
  const std::string text = read_bytes(file);
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Waits until the game has printed `needle` `times` times; false after 30 s.
bool printed(const fs::path& out, std::string_view needle, int times) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Counts over the whole output since launch, so callers pass a running total: 1 for the first
  // menu, 2 for the next.
  while (count_in(out, needle) < times) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class SavingFailsDuringPlay : public ::testing::TestWithParam<Breakage> {};

TEST_P(SavingFailsDuringPlay, NoEndingIsLostOnceWritingWorksAgain) {
  const Breakage& b = GetParam();
  TempFolder temp;
  const fs::path mount_point = temp.path() / "disk";
  // Kept outside the small disk, so the game's output can still be written while that disk is full
  // or read-only.
  const fs::path logs = temp.path() / "logs";
  fs::create_directories(logs);
  // Declared after `temp` and therefore destroyed first, before the folder that holds its mount
  // point.
  const SmallDisk disk(mount_point, "256k");
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.why()
                 << "; needs root outside a locked-down container): a failing disk is not tested";
  }
  const fs::path storage = mount_point / "storage";
  fs::create_directories(storage);
  write_bytes(storage / "game", "[data]\nlung=0\n");
  write_bytes(storage / "endings.ini", "[1]\n1=1\n");

  const fs::path input = logs / "input";
  // A pipe instead of a script file lets the test break and mend the disk between lines, once the
  // output shows how far the game has come.
  ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
  Launch launch{{"--headless", "--storage", storage.string(), "--script", "-"}, {}, false};
  launch.input = input;
  const pid_t game = spawn(launch, logs);
  std::ofstream feed(input);  // opens once the game reads it
  const fs::path out = logs / "stdout";
  // Without the flush the lines could stay in the stream's buffer, and the wait that follows would
  // run out after 30 s.
  const auto say = [&](const std::string& lines) { feed << lines << std::flush; };
  const std::string menu = "\"event\":\"screen\",\"name\":\"menu\"";

  say("wait 2\n");
  ASSERT_TRUE(printed(out, menu, 1));
  ASSERT_TRUE(b.brk(mount_point)) << std::strerror(errno);
  say(passage_script(kPassages[1]));  // ending 2, back to the menu
  ASSERT_TRUE(printed(out, menu, 2));
  say("dump\n");
  ASSERT_TRUE(printed(out, "\"event\":\"dump\"", 1));
  EXPECT_NE(read_bytes(out).find("\"ending2\":1"), std::string::npos) << "ending 2 left the gallery";
  // Together with the dump this shows the split state: the game knows ending 2, while the file is
  // still as seeded.
  EXPECT_EQ(read_bytes(storage / "endings.ini"), "[1]\n1=1\n");

  ASSERT_TRUE(b.mend(mount_point)) << std::strerror(errno);
  say(passage_script(kPassages[2]));  // ending 3: saved, and ending 2 with it
  ASSERT_TRUE(printed(out, menu, 3));
  say("quit\n");
  // Closed after "quit" and before collect(), so the game also sees the end of its input.
  feed.close();
  const RunResult r = collect(game, logs, std::chrono::seconds(60));
  ASSERT_TRUE(r.ok()) << r.describe();
  EXPECT_FALSE(has_crash_report(r)) << r.err;

  const Record endings = read_record(storage / "endings.ini");
  EXPECT_TRUE(endings.whole) << read_bytes(storage / "endings.ini");
  EXPECT_EQ(endings_text(endings_in(endings)), "1 2 3");
  // Exactly one: a notice repeated at each failed save would fail here just as a missing one
  // would.
  EXPECT_EQ(count_in(out, "Progress cannot be saved right now."), 1) << r.out;
  EXPECT_EQ(count_in(out, "Saving works again"), 1) << r.out;
  for (const auto& entry : fs::directory_iterator(storage)) {
    const std::string name = entry.path().filename().string();
    // The filler lies one level up, in the mount's root, so anything else found here was left by
    // the game's own saving.
    EXPECT_TRUE(name == "endings.ini" || name == "game" || name == records::kLockFile)
        << "left behind: " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, SavingFailsDuringPlay, ::testing::ValuesIn(kBreakages),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tambrik::reliability
