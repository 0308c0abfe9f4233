#include "platform/sdl/raster_apart.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <future>
#include <vector>

#if defined(__unix__) && !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
#include <sys/wait.h>
#include <unistd.h>
#define TAMBRIK_RASTERIZE_APART 1
#endif

namespace tambrik::platform::sdl {

bool RasterizingApart::start(const Art& art, std::span<const engine::Look* const> looks, float scale) {
#ifdef TAMBRIK_RASTERIZE_APART
  if (pid_ > 0 || looks.empty() || !art.keeps()) return false;
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid > 0) {
    pid_ = pid;
    return true;
  }
  // The process apart: each look on a thread of its own, then gone without the game's exit
  // handlers, which are the game's to run.
  int status = 0;
  try {
    std::vector<std::future<void>> jobs;
    for (const engine::Look* look : looks)
      jobs.push_back(std::async(std::launch::async, [&art, look, scale] { art.keep(*look, scale); }));
    for (std::future<void>& job : jobs) job.get();
  } catch (const std::exception&) {
    status = 1;  // what was kept stays kept; the game makes the rest itself
  }
  ::_exit(status);
#else
  (void)art;
  (void)looks;
  (void)scale;
  return false;
#endif
}

void RasterizingApart::wait() {
#ifdef TAMBRIK_RASTERIZE_APART
  if (pid_ <= 0) return;
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = 0;
#endif
}

}  // namespace tambrik::platform::sdl
