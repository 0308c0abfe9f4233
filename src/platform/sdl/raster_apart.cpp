#include "platform/sdl/raster_apart.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <future>
#include <thread>
#include <vector>

#if defined(__unix__) && !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
#include <sys/wait.h>
#include <unistd.h>
#define TAMBRIK_RASTERIZE_APART 1
#endif

namespace tambrik::platform::sdl {

#ifdef TAMBRIK_RASTERIZE_APART
namespace {

// About as many pixels as a thread rasterizes in a couple of milliseconds: a band of the
// background at phone size, a title whole.
constexpr int kPixelsPerBand = 48 * 1024;

// `svg`'s rows in bands of about kPixelsPerBand, at most one per core, the last on this
// thread; true when every band was drawn.
bool draw_in_bands(const SlicedSvg& svg, int cores) {
  const int rows = svg.height();
  const int width = svg.width();
  const long pixels = static_cast<long>(rows) * width;
  const int bands =
      static_cast<int>(std::clamp(pixels / kPixelsPerBand, 1L, static_cast<long>(std::min(cores, rows))));
  std::vector<std::future<bool>> others;
  for (int band = 1; band < bands; ++band)
    others.push_back(std::async(std::launch::async, [&svg, band, bands, rows] {
      return svg.draw_band(band * rows / bands, (band + 1) * rows / bands);
    }));
  bool drawn = svg.draw_band(0, rows / bands);
  for (std::future<bool>& other : others) drawn = other.get() && drawn;
  return drawn;
}

}  // namespace
#endif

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
  // The process apart: each look on a thread of its own, the larger ones cut in bands of
  // rows on threads of their own too, then gone without the game's exit handlers, which are
  // the game's to run.
  int status = 0;
  try {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::future<void>> jobs;
    for (const engine::Look* look : looks)
      jobs.push_back(std::async(std::launch::async, [&art, look, scale, cores] {
        art.keep(*look, scale, [cores](const SlicedSvg& svg) { return draw_in_bands(svg, cores); });
      }));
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
  const std::lock_guard<std::mutex> lock(waiting_);
  if (pid_ <= 0) return;
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = 0;
#endif
}

}  // namespace tambrik::platform::sdl
