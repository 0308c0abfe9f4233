// Runs the real `tambrik` binary as a child process (to its end, or killed at a chosen
// moment) and looks at what it left in a storage folder: the record files as the game's own
// reader sees them, and listings that show whether anything outside the folder changed.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "records/ini.h"
#include "records/operations.h"

namespace tambrik::reliability {

namespace fs = std::filesystem;

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void write_bytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline long env_number(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atol(value) : fallback;
}

// A fresh folder under the test's temp folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string name = ::testing::TempDir() + "tambrik_reliability_XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << name;
    root_ = name;
    std::error_code ec;
    fs::permissions(root_,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
  }
  ~TempFolder() {
    std::error_code ec;
    // Folders made read-only by a test must be writable again to be removed.
    for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, ec);
    }
    fs::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return root_; }

 private:
  fs::path root_;
};

// A small tmpfs the test mounts at `at` (made if missing), unmounted with the object. Where
// the test may not mount one (not root, a locked-down container), mounted() is false.
class SmallDisk {
 public:
  SmallDisk(fs::path at, const std::string& size) : at_(std::move(at)) {
    fs::create_directories(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  // Why it could not be mounted, for the skip message.
  const std::string& why() const { return why_; }

 private:
  fs::path at_;
  bool mounted_ = false;
  std::string why_;
};

struct RunResult {
  bool exited = false;  // false: killed by a signal (ours or a crash) or never started
  int status = -1;      // exit status when exited
  int signal = 0;       // the signal when not exited
  std::string out, err;
  bool ok() const { return exited && status == 0; }
  std::string describe() const {
    std::string s = exited ? "exit status " + std::to_string(status) : "signal " + std::to_string(signal);
    return s + "\nstderr:\n" + err.substr(0, 4000);
  }
};

struct Launch {
  std::vector<std::string> args;                         // after the binary
  std::vector<std::pair<std::string, std::string>> env;  // added to ours; an empty value unsets
  bool as_nobody = false;                                // through setpriv, as user nobody
  fs::path cwd = {};                                     // empty: the test's own
  fs::path binary = {};                                  // empty: the one built beside the tests
  fs::path input = {};  // what standard input reads (a FIFO); empty: the test's own
};

// A headless launch playing `script` over the records in `storage`.
inline Launch headless(const fs::path& storage, const fs::path& script) {
  return Launch{{"--headless", "--storage", storage.string(), "--script", script.string()}, {}, false};
}

// Starts the binary with stdout and stderr going to files in `logs`; the child's pid.
inline pid_t spawn(const Launch& launch, const fs::path& logs) {
  std::vector<std::string> argv;
  if (launch.as_nobody) argv = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
  argv.push_back(launch.binary.empty() ? std::string(TAMBRIK_BINARY) : launch.binary.string());
  argv.insert(argv.end(), launch.args.begin(), launch.args.end());
  const std::string out = (logs / "stdout").string();
  const std::string err = (logs / "stderr").string();
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0) ::_exit(126);
    ::dup2(o, 1);
    ::dup2(e, 2);
    if (!launch.input.empty()) {
      const int i = ::open(launch.input.c_str(), O_RDONLY);
      if (i < 0) ::_exit(126);
      ::dup2(i, 0);
    }
    if (!launch.cwd.empty() && ::chdir(launch.cwd.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : launch.env) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    ::execvp(cargv[0], cargv.data());
    ::_exit(127);
  }
  return pid;
}

inline RunResult collect(pid_t pid, const fs::path& logs, std::chrono::milliseconds limit) {
  RunResult r;
  int raw = 0;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pid_t done = 0;
  while ((done = ::waitpid(pid, &raw, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (done == 0) {  // a hang: stop it, and say so
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &raw, 0);
    ADD_FAILURE() << "tambrik did not finish within " << limit.count() << " ms";
  }
  r.exited = WIFEXITED(raw);
  r.status = r.exited ? WEXITSTATUS(raw) : -1;
  r.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
  r.out = read_bytes(logs / "stdout");
  r.err = read_bytes(logs / "stderr");
  return r;
}

// Runs to the end (a minute at most: anything longer is a hang).
inline RunResult run(const Launch& launch, const fs::path& logs) {
  return collect(spawn(launch, logs), logs, std::chrono::seconds(60));
}

// What a sanitizer or the C++ runtime prints when the game goes wrong without dying of it.
inline bool has_crash_report(const RunResult& r) {
  for (const char* sign : {"AddressSanitizer", "UndefinedBehaviorSanitizer", "runtime error:",
                           "LeakSanitizer", "terminate called", "Assertion", "Segmentation"}) {
    if (r.err.find(sign) != std::string::npos) return true;
  }
  return false;
}

// A record file as the game left it, read by the game's own INI reader. `whole` is false when
// the text is not exactly the form the game writes: a torn or foreign file.
struct Record {
  bool present = false;
  bool whole = true;
  records::IniDocument doc;
};

inline Record read_record(const fs::path& file) {
  Record r;
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return r;
  r.present = true;
  const std::string text = read_bytes(file);
  r.doc = records::IniDocument::parse(text);
  r.whole = S_ISREG(st.st_mode) && r.doc.text() == text && !text.empty();
  return r;
}

// Endings 1..33 marked 1 in "endings.ini"; index 0 unused.
inline std::array<bool, 34> endings_in(const Record& r) {
  std::array<bool, 34> reached{};
  for (int n = 1; n <= records::kEndingCount; ++n) {
    reached[n] = r.doc.number("1", std::to_string(n)) == 1.0;
  }
  return reached;
}

inline std::string endings_text(const std::array<bool, 34>& reached) {
  std::string s;
  for (int n = 1; n <= 33; ++n) {
    if (reached[n]) s += (s.empty() ? "" : " ") + std::to_string(n);
  }
  return s.empty() ? "none" : s;
}

// Every entry under `folder` with its type, size, mode and change time, except under `skip`.
// Two equal listings: nothing there was created, removed or written in between.
inline std::map<std::string, std::string> listing(const fs::path& folder, const fs::path& skip = {}) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!skip.empty() && it->path() == skip) {
      it.disable_recursion_pending();
      continue;
    }
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    std::ostringstream s;
    s << "mode " << std::oct << st.st_mode << std::dec << " size " << st.st_size << " ctime "
      << st.st_ctim.tv_sec << "." << st.st_ctim.tv_nsec << " mtime " << st.st_mtim.tv_sec << "."
      << st.st_mtim.tv_nsec;
    out[fs::relative(it->path(), folder).string()] = s.str();
  }
  return out;
}

// One play-through from the menu to an ending and back to the menu.
struct Passage {
  int ending;
  const char* buttons;  // the answers taken, from the first node on
};

// Endings the scripts reach, each by its shortest plain path (no chance, no counters).
// Ending 4 also brings the rate prompt at the next menu.
inline constexpr Passage kPassages[] = {
    {1, "33"},      {2, "122"},      {3, "12311"},    {4, "11122"},     {5, "22312"},
    {8, "2212222"}, {12, "2212232"}, {19, "2212113"}, {31, "22121331"}, {10, "22122211"},
};

// The script lines that play `p` from the menu and go back to it.
inline std::string passage_script(const Passage& p) {
  std::string s = "# ending " + std::to_string(p.ending) + "\ntap start\n";
  for (const char* c = p.buttons; *c; ++c) s += std::string("tap button") + *c + "\n";
  return s + "wait 5\ntap back\n";
}

// A script playing every passage in turn, back to the menu after each, `rounds` times (each
// ending reached saves "endings.ini", found before or not). A first launch (no "game" record
// the game can read) starts on the language screen.
inline std::string endings_script(bool first_launch, int rounds = 1) {
  std::string s;
  if (first_launch) s += "wait 2\ntap english_button\n";
  for (int round = 0; round < rounds; ++round) {
    for (const Passage& p : kPassages) s += passage_script(p);
  }
  return s;
}

// What the game tests for a first launch: no regular file "game" (symlinks followed).
inline bool first_launch(const fs::path& storage) {
  struct stat st {};
  return !(::stat((storage / records::kSettingsFile).c_str(), &st) == 0 && S_ISREG(st.st_mode));
}

}  // namespace tambrik::reliability
