/*
 * Screens links, reads their schemes, and hands them to the desktop. On Linux outside Android the
 * desktop is reached through child processes, xdg-open and xdg-mime, started from argument arrays
 * with no shell in between; elsewhere SDL opens the link. The functions share no state and do not
 * call one another, so a caller runs safe_to_open itself before open_with_system.
 */
#include "platform/sdl/system_links.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include <SDL.h>

extern char** environ;

namespace tambrik::platform::sdl {
namespace {

// xdg-mime reads a few small files; a desktop that takes longer has no answer worth waiting for.
constexpr int kQueryTimeoutMs = 1000;

bool scheme_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

}  // namespace

bool safe_to_open(std::string_view address) {
  if (address.empty()) return false;
  const auto first = static_cast<unsigned char>(address.front());
  // Compared as unsigned, so a first byte of 0x80 or more passes; as a negative char it would fail
  // the test against ' '.
  return first != '-' && first > ' ' && first != 0x7F;
}

std::string scheme_of(std::string_view link) {
  const std::size_t colon = link.find(':');
  if (colon == std::string_view::npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(link.front())))
    return {};
  std::string scheme;
  for (char c : link.substr(0, colon)) {
    // One foreign character before the colon means no scheme at all: "a/b:c" gives an empty string
    // because of the '/'.
    if (!scheme_char(c)) return {};
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme;
}

bool has_link_opener() {
#if defined(__linux__) && !defined(__ANDROID__)
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  while (true) {
    const std::size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    // An empty PATH entry, as in "/bin::/usr/bin", stands for the current directory.
    const std::string file = (dir.empty() ? std::string(".") : dir) + "/xdg-open";
    if (::access(file.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
#else
  return true;
#endif
}

bool open_with_system(const std::string& address) {
#if defined(__linux__) && !defined(__ANDROID__)
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  // The opener may run for as long as the browser it starts; it is reaped when it ends.
  std::thread([child] {
    int status = 0;
    // A signal can interrupt the wait; without the retry the ended child would stay a zombie.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  // True says that the opener started, not that it opened the link: its exit status is not looked
  // at.
  return true;
#else
  return SDL_OpenURL(address.c_str()) == 0;
#endif
}

bool has_scheme_handler(std::string_view scheme) {
#if defined(__linux__) && !defined(__ANDROID__)
  if (scheme.empty()) return false;
  int out[2];
  // Close-on-exec keeps both pipe ends out of the child, except the copy that dup2 makes as its
  // stdout.
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string kind = "x-scheme-handler/" + std::string(scheme);
  char* argv[] = {const_cast<char*>("xdg-mime"), const_cast<char*>("query"), const_cast<char*>("default"),
                  const_cast<char*>(kind.c_str()), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "xdg-mime", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // The parent's write end is closed by now; while it stayed open, the read below would never see
  // end of file.
  if (spawned != 0) {
    ::close(out[0]);
    return false;
  }
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kQueryTimeoutMs);
  for (;;) {
    // Counted afresh on each pass, so interruptions and output in small pieces share one limit
    // instead of restarting it.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{out[0], POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Past 4096 bytes the output is still read but dropped, so the child does not block on a full
    // pipe.
    if (answer.size() < 4096) answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  // This also catches a child that closed its output but has not quite exited; what it answered
  // still counts.
  if (::waitpid(child, &status, WNOHANG) == 0) {  // still running past its time
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  // A bare newline is no answer.
  for (char c : answer) {
    if (!std::isspace(static_cast<unsigned char>(c))) return true;
  }
  return false;
#else
  return !scheme.empty();
#endif
}

}  // namespace tambrik::platform::sdl
