// A first launch's pictures rasterized by a process of its own, into the pictures kept on
// disk: forked while the game still has a single thread, it leaves the game's connection to
// the display running alone (see SdlPlatform::connect_backend), and the game then reads the
// pictures back as any later launch does. Its larger pictures are rasterized in bands of rows
// on threads of their own. POSIX only; elsewhere nothing is forked.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <span>

#include "engine/look.h"
#include "platform/sdl/art.h"

namespace tambrik::platform::sdl {

class RasterizingApart {
 public:
  RasterizingApart() = default;
  ~RasterizingApart() { wait(); }
  RasterizingApart(const RasterizingApart&) = delete;
  RasterizingApart& operator=(const RasterizingApart&) = delete;

  // Forks the process that keeps `looks` at `scale` in `art`'s store; false, with nothing
  // started, where it cannot (no fork, or nowhere to keep them). Before any thread waits.
  bool start(const Art& art, std::span<const engine::Look* const> looks, float scale);
  // Until the process is gone, whatever it managed: a picture it did not keep is a miss. From
  // any thread (a worker waits to read the pictures back; the owner, when it goes).
  void wait();

 private:
  std::mutex waiting_;
  [[maybe_unused]] pid_t pid_ = 0;  // none where nothing is forked
};

}  // namespace tambrik::platform::sdl
