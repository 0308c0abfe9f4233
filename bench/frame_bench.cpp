// What one frame of the game's logic costs in process, on the real screens with the real
// content: timers, every drawer and the draw list, on a static menu, the heaviest story
// node and a gallery page with all 33 endings found. Every operator new in the timed loop
// is counted, so "allocs" shows whether a static screen allocates per frame (it must not).
// Run: ./frame_bench (from the build folder, which holds content/)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "game_fixture.h"
#include "heaviest_node.h"

// --- the counting allocator: every form of operator new of this program ---

namespace {
std::atomic<long> g_allocations{0};

void* counted(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* counted_aligned(std::size_t size, std::align_val_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t align) { return counted_aligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return counted_aligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using tambrik::bench::Game;

// Runs frames of whatever screen `game` shows; reports allocations and draw ops per frame.
void run_frames(benchmark::State& state, Game& game) {
  for (int warm = 0; warm < 120; ++warm) game.rt.finish_frame();  // every animation frame seen once
  const long before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(game.rt.finish_frame().ops().data());
  const long allocations = g_allocations.load() - before;
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["ops"] = static_cast<double>(game.rt.last_draw().ops().size());
}

void BM_MenuFrame(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)));
  run_frames(state, game);
}
BENCHMARK(BM_MenuFrame)->ArgName("rus")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_HeaviestStoryFrame(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)));
  game.tap("start");
  const std::string node = tambrik::bench::heaviest_node(game.world.language());
  game.world.game.set_node(node);
  state.SetLabel(node);
  run_frames(state, game);
}
BENCHMARK(BM_HeaviestStoryFrame)->ArgName("rus")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The longest narration of all sits at a node with the call picture and one answer.
void BM_CallStoryFrame(benchmark::State& state) {
  Game game(1);
  game.tap("start");
  game.world.game.set_node("4d");
  state.SetLabel("4d");
  run_frames(state, game);
}
BENCHMARK(BM_CallStoryFrame)->Unit(benchmark::kMicrosecond);

void BM_GalleryFrame(benchmark::State& state) {
  Game game(1);
  game.tap("endings");
  if (state.range(0) == 2) game.tap("forward");
  state.SetLabel(game.rt.screen());
  run_frames(state, game);
}
BENCHMARK(BM_GalleryFrame)->ArgName("page")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
