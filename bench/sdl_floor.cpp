// The bare SDL floor as a program, for the whole-process figures of scripts/bench: one
// cached paragraph in a 450 x 800 window (the game's window on the bench's display),
// either redrawn at 60 frames a second or drawn only when the window needs it.
// With TAMBRIK_BENCH_FIRST_FRAME=1 it writes "first-frame <steady clock ns>" to standard
// error at its first present, as the game does.
// Usage: sdl_floor FONT.ttf [--on-change]
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <string_view>

#include "floor.h"

namespace {

constexpr std::chrono::nanoseconds kFrame{16'666'667};
constexpr int kWidth = 450;
constexpr int kHeight = 800;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sdl_floor FONT.ttf [--on-change]\n");
    return 2;
  }
  const bool on_change = argc > 2 && std::string_view(argv[2]) == "--on-change";
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    tambrik::bench::Floor floor(renderer, argv[1]);
    if (!floor.ready()) {
      std::fprintf(stderr, "sdl_floor: cannot lay out the paragraph: %s\n", SDL_GetError());
      status = 1;
    }
    const char* report = SDL_getenv("TAMBRIK_BENCH_FIRST_FRAME");
    bool report_first = report && std::string_view(report) == "1";
    bool running = status == 0;
    bool dirty = true;
    auto handle = [&](const SDL_Event& event) {
      if (event.type == SDL_QUIT) running = false;
      if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        dirty = true;
    };
    using Clock = std::chrono::steady_clock;
    Clock::time_point next_tick = Clock::now();
    while (running) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) handle(event);
      if (!running) break;
      if (dirty || !on_change) {
        floor.draw();
        dirty = false;
        if (report_first) {
          report_first = false;
          std::fprintf(stderr, "first-frame %lld\n",
                       static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                  Clock::now().time_since_epoch())
                                                  .count()));
        }
      }
      if (on_change) {
        if (SDL_WaitEvent(&event)) handle(event);  // nothing to do until the window asks
        continue;
      }
      next_tick += kFrame;
      for (Clock::time_point now = Clock::now(); now < next_tick; now = Clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_tick - now).count();
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left)) == 1) handle(event);
      }
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return status;
}
