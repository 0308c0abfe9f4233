// A real X display for the window's tests: Xvfb on a display number of its own choosing,
// with openbox managing its windows, as a desktop would. Both are ended by their process id
// when the tests are over. Tests skip when Xvfb is not installed (scripts/install-deps puts
// it on CI).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tambrik::platform::sdl::testing {

// Runs `argv` with standard output and errors to /dev/null; 0 when it could not start.
inline pid_t spawn_quiet(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : pid;
}

// What `command` prints (through the shell), its status in `status`.
inline std::string output_of(const std::string& command, int* status = nullptr) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int s = pclose(pipe);
    if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  return out;
}

inline bool installed(const char* program) {
  return !output_of(std::string("command -v ") + program + " 2>/dev/null").empty();
}

inline void end_process(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = 0;
}

class X11Display {
 public:
  // Starts the server (and the window manager when asked); `error` says why not.
  bool start(bool window_manager, std::string& error) {
    if (!installed("Xvfb")) {
      error = "Xvfb is not installed";
      return false;
    }
    // Xvfb picks a free display and writes its number on a pipe.
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return false;
    const std::string fd = std::to_string(pipe_fds[1]);
    server_ = spawn_quiet({"Xvfb", "-displayfd", fd, "-screen", "0", "3840x2160x24", "-nolisten", "tcp"});
    close(pipe_fds[1]);
    std::string number;
    char c = 0;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipe_fds[0]);
    if (!server_ || number.empty()) {
      error = "Xvfb did not start";
      return false;
    }
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (!window_manager) return true;
    if (!installed("openbox")) {
      error = "openbox is not installed";
      return false;
    }
    manager_ = spawn_quiet({"openbox", "--sm-disable"});
    // Managed once it names itself on the root window.
    for (int i = 0; i < 200; ++i) {
      if (output_of("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
          std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    error = "openbox did not take the display";
    return false;
  }

  void stop() {
    end_process(manager_);
    end_process(server_);
  }
  ~X11Display() { stop(); }

  const std::string& name() const { return name_; }

 private:
  pid_t server_ = 0;
  pid_t manager_ = 0;
  std::string name_;
};

}  // namespace tambrik::platform::sdl::testing
