// Record files as real files in one folder. Saving never touches the target until the new
// text is whole on disk: temp file in the same folder, fsync, rename over, fsync the folder.
// Two games on one folder take turns through an advisory lock on the folder; a save that
// finds the lock taken is kept and tried again from a worker, so that no game ever writes
// a copy it did not reread under the lock. Failures are kept as pending saves (see
// TextRecords); nothing is thrown.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "records/record_files.h"
#include "records/text_records.h"

namespace tambrik::records {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempSuffix = ".tmp";
constexpr int kTempAttempts = 16;
constexpr auto kLockPoll = std::chrono::milliseconds(2);
// How often a save left to the worker asks for the lock again.
constexpr auto kRetryPoll = std::chrono::milliseconds(20);
// A game closing with a save still waiting for another game's lock waits this long for it,
// then saves without it: a holder stopped for longer than that is most likely gone for good.
constexpr auto kClosingWait = std::chrono::seconds(5);
// Names tried for an over-big file moved aside before giving up.
constexpr int kAsideNames = 1000;

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// ".endings.ini." for "endings.ini": hidden, and tied to its target so stale ones can be found.
// (Built by append: GCC 12 warns falsely about "." + std::string.)
std::string temp_prefix(std::string_view file) {
  std::string prefix = ".";
  prefix.append(file).append(".");
  return prefix;
}

std::string temp_name(std::string_view file, pid_t pid, unsigned long seq) {
  std::string name = temp_prefix(file);
  name.append(std::to_string(pid)).append("-").append(std::to_string(seq)).append(kTempSuffix);
  return name;
}

// The longest temp name `file` can have: the most digits a pid and the sequence number take.
std::string longest_temp_name(std::string_view file) {
  std::string name = temp_prefix(file);
  name.append(std::numeric_limits<pid_t>::digits10 + 1, '9')
      .append("-")
      .append(std::numeric_limits<unsigned long>::digits10 + 1, '9')
      .append(kTempSuffix);
  return name;
}

// The pid in a temp name "<prefix><pid>-<seq>.tmp", or 0 when the name is not one of ours.
pid_t temp_owner(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() + kTempSuffix.size()) return 0;
  if (!name.starts_with(prefix) || !name.ends_with(kTempSuffix)) return 0;
  name = name.substr(prefix.size(), name.size() - prefix.size() - kTempSuffix.size());
  pid_t pid = 0;
  const auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (ec != std::errc() || ptr == name.data() + name.size() || *ptr != '-' || pid <= 0) return 0;
  return pid;
}

enum class Take { got, busy, unsupported };

// flock on `fd`, polled until `give_up`: got, busy (another game holds it still), or unsupported
// (this file system has no such locks).
Take take_lock(int fd, std::chrono::steady_clock::time_point give_up) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Take::got;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return Take::unsupported;
    if (std::chrono::steady_clock::now() >= give_up) return Take::busy;
    std::this_thread::sleep_for(kLockPoll);
  }
}

// The descriptors a save locked; unlocked and closed with it.
class FolderLock final : public TextRecords::SaveLock {
 public:
  FolderLock() = default;
  ~FolderLock() override {
    for (const int fd : fds_) ::close(fd);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  void keep(int fd) { fds_.push_back(fd); }

 private:
  std::vector<int> fds_;
};

class FolderRecords final : public TextRecords {
 public:
  FolderRecords(fs::path folder, DurableCalls calls) : folder_(std::move(folder)), calls_(std::move(calls)) {
    if (!calls_.fsync) calls_.fsync = ::fsync;
    if (!calls_.rename) calls_.rename = ::rename;
  }
  ~FolderRecords() override {
    close();
#ifndef __EMSCRIPTEN__
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
#endif
    // Last chance for what waits for another game's lock.
    flush_pending(std::chrono::duration_cast<std::chrono::milliseconds>(kClosingWait), true);
  }
  FolderRecords(const FolderRecords&) = delete;
  FolderRecords& operator=(const FolderRecords&) = delete;

 protected:
  bool has_file(std::string_view file) override {
    struct stat st {};
    return ::stat(path_of(file).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  Loaded load(std::string_view file) override {
    // O_NONBLOCK: a FIFO planted under the name must not hang the game.
    const int fd = ::open(path_of(file).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Loaded{{}, errno == ENOENT || errno == ENOTDIR};
    Loaded loaded = read_capped(fd);
    ::close(fd);
    return loaded;
  }

  // The folder itself, which nothing planted can replace while the game uses it, and the lock
  // file beside it that older builds of the game lock alone. Never through a link: the lock
  // file is created when missing, and must be created here.
  Locked lock_for_save(std::chrono::milliseconds wait) override {
    make_folder();
    const auto give_up = std::chrono::steady_clock::now() + wait;
    auto held = std::make_unique<FolderLock>();
    Take folder = Take::unsupported;
    if (const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
      held->keep(dir);
      folder = take_lock(dir, give_up);
    }
    if (folder == Take::busy) return {Guard::busy, nullptr};
    Take file = Take::unsupported;
    if (const int fd = open_lock_file(); fd >= 0) {
      held->keep(fd);
      file = take_lock(fd, give_up);
    }
    if (file == Take::busy) return {Guard::busy, nullptr};
    if (folder == Take::got || file == Take::got) return {Guard::held, std::move(held)};
    return {Guard::none, nullptr};
  }

  Saved save(std::string_view file, const std::string& text,
             const std::function<bool()>& unchanged) override {
    make_folder();

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < kTempAttempts && fd < 0; ++attempt) {
      temp = (folder_ / temp_name(file, ::getpid(), seq_++)).string();
      fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      if (fd < 0 && errno != EEXIST) return Saved::failed;
    }
    if (fd < 0) return Saved::failed;

    bool ok = write_all(fd, text);
    ok = ok && calls_.fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && unchanged && !unchanged()) {
      ::unlink(temp.c_str());
      return Saved::stale;
    }
    ok = ok && calls_.rename(temp.c_str(), path_of(file).c_str()) == 0;
    if (!ok) {
      ::unlink(temp.c_str());
      return Saved::failed;
    }
    sync_folder();
    remove_stale_temps(file);
    return Saved::ok;
  }

  std::optional<std::string> move_aside(std::string_view file) override {
    for (int n = 1; n <= kAsideNames; ++n) {
      const std::string name = aside_name(file, n);
      struct stat st {};
      if (::lstat(path_of(name).c_str(), &st) == 0 || errno != ENOENT) continue;
      if (calls_.rename(path_of(file).c_str(), path_of(name).c_str()) != 0) return std::nullopt;
      sync_folder();
      return name;
    }
    return std::nullopt;
  }

#ifndef __EMSCRIPTEN__
  // One worker at a time asks for the lock until it is had, then saves what is pending.
  void retry_soon() override {
    if (worker_.joinable()) {
      if (!worker_done_) return;
      worker_.join();
    }
    worker_done_ = false;
    worker_ = std::thread([this] {
      while (!stopping_) {
        std::this_thread::sleep_for(kRetryPoll);
        if (!flush_pending(std::chrono::milliseconds(0))) break;  // saved, or failed for another reason
      }
      worker_done_ = true;
    });
  }
#endif

 private:
  std::string path_of(std::string_view file) const { return (folder_ / fs::path(file)).string(); }

  int open_lock_file() const {
    const std::string path = path_of(kLockFile);
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | kFlags);  // another user's lock
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // a FIFO, a device: not a lock
      ::close(fd);
      return -1;
    }
    return fd;
  }

  // A rename is only durable once the folder's entry is on disk.
  void sync_folder() const {
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      [[maybe_unused]] const int synced = calls_.fsync(dir);
      ::close(dir);
    }
  }

  // A --storage folder may not exist yet.
  void make_folder() const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
  }

  static Loaded read_capped(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Loaded{{}, false};
    // Far too big to be ours: read as empty, and kept, for it may hold endings all the same.
    if (st.st_size > static_cast<off_t>(kMaxRecordFileBytes)) return Loaded{{}, false, true};
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[4096];
    while (text.size() <= kMaxRecordFileBytes) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        return Loaded{{}, false};
      }
      text.append(chunk, static_cast<std::size_t>(n));
    }
    if (text.size() > kMaxRecordFileBytes) return Loaded{{}, false, true};  // grew while we read it
    return Loaded{std::move(text), true};
  }

  // A save killed between creating its temp file and the rename leaves the temp behind; once
  // its process is gone nobody will finish it.
  void remove_stale_temps(std::string_view file) const {
    const std::string prefix = temp_prefix(file);
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      const pid_t owner = temp_owner(name, prefix);
      if (owner == 0 || owner == ::getpid()) continue;
      if (::kill(owner, 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
  }

  fs::path folder_;
  DurableCalls calls_;
  unsigned long seq_ = 0;
#ifndef __EMSCRIPTEN__
  std::thread worker_;
  std::atomic<bool> worker_done_ = false;
  std::atomic<bool> stopping_ = false;
#endif
};

}  // namespace

std::unique_ptr<RecordFiles> make_folder_records(std::filesystem::path folder, DurableCalls calls) {
  return std::make_unique<FolderRecords>(std::move(folder), std::move(calls));
}

bool save_names_fit(const std::filesystem::path& folder, std::string_view file) {
  // -1 without errno: the file system sets no such limit.
  errno = 0;
  const long name_max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (name_max < 0 && errno != 0) return false;
  errno = 0;
  const long path_max = ::pathconf(folder.c_str(), _PC_PATH_MAX);
  if (path_max < 0 && errno != 0) return false;
  for (const std::string& name : {longest_temp_name(file), std::string(file), std::string(kLockFile)}) {
    if (name_max >= 0 && name.size() > static_cast<std::size_t>(name_max)) return false;
    // The path handed to the system, and its terminating NUL.
    const std::size_t path_bytes = (folder / name).string().size() + 1;
    if (path_max >= 0 && path_bytes > static_cast<std::size_t>(path_max)) return false;
  }
  return true;
}

}  // namespace tambrik::records
