// What one frame costs the SDL renderer at the bench's window size (450 x 800, software
// renderer), on the real art, fonts and draw lists of the game: a changed frame rendered
// and presented (every texture cached), an unchanged one (skipped), a new narration laid
// out once; beside them the bare SDL floor's whole frame, in a window of its own.
// Run: SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 ./sdl_render_bench
// (under an X server, or with SDL_VIDEODRIVER=dummy, which it chooses without a DISPLAY).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "floor.h"
#include "game_fixture.h"
#include "heaviest_node.h"
#include "platform/sdl/sdl_backend.h"
#include "screens/fonts.h"

namespace {

namespace fs = std::filesystem;
using namespace tambrik;

constexpr int kWidth = 450;
constexpr int kHeight = 800;

class Fixture {
 public:
  Fixture() {
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    platform::sdl::Options options;
    options.assets = TAMBRIK_ASSET_DIR;
    options.looks = screens::looks();
    options.fonts = screens::kFonts;
    options.audio = false;
    options.window_width = kWidth;
    options.window_height = kHeight;
    std::string error;
    platform = platform::sdl::SdlPlatform::create_backend(options, error);
    if (!platform) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    floor_window_ = SDL_CreateWindow("floor", 0, 0, kWidth, kHeight, 0);
    floor_renderer_ = floor_window_ ? SDL_CreateRenderer(floor_window_, -1, 0) : nullptr;
    if (floor_renderer_) {
      floor = std::make_unique<bench::Floor>(floor_renderer_,
                                             fs::path(TAMBRIK_ASSET_DIR) / "fonts" / "PTF55F.ttf");
    }
    if (!floor || !floor->ready()) {
      std::fprintf(stderr, "cannot set up the floor: %s\n", SDL_GetError());
      std::exit(1);
    }
  }
  ~Fixture() {
    floor.reset();
    if (floor_renderer_) SDL_DestroyRenderer(floor_renderer_);
    if (floor_window_) SDL_DestroyWindow(floor_window_);
    platform.reset();
  }
  std::unique_ptr<platform::sdl::SdlPlatform> platform;
  std::unique_ptr<bench::Floor> floor;

 private:
  SDL_Window* floor_window_ = nullptr;
  SDL_Renderer* floor_renderer_ = nullptr;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Two different whole frames of one screen, as the game draws them.
struct FramePair {
  std::array<engine::DrawList, 2> frames;
  std::string label;
};

// The menu in both languages: every picture and label differs or moves.
FramePair menu_frames() {
  bench::Game ru(1);
  bench::Game en(0);
  return {{ru.rt.last_draw(), en.rt.last_draw()}, "ru, en"};
}

// The heaviest story node one animation frame of its backdrop apart: what changes on it by itself.
FramePair story_frames() {
  bench::Game game(1);
  game.tap("start");
  const std::string node = bench::heaviest_node(game.world.language());
  game.world.game.set_node(node);
  const engine::Look& backdrop = game.rt.look("backdrop");
  while (game.rt.frame() % backdrop.frame_ticks != 0) game.rt.finish_frame();
  FramePair pair{{game.rt.finish_frame(), {}}, node};
  for (int i = 0; i < backdrop.frame_ticks; ++i) game.rt.finish_frame();
  pair.frames[1] = game.rt.last_draw();
  return pair;
}

void BM_FloorFrame(benchmark::State& state) {
  bench::Floor& floor = *fixture().floor;
  for (auto _ : state) floor.draw();
}
BENCHMARK(BM_FloorFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderChangedFrame(benchmark::State& state, FramePair (*make)()) {
  platform::sdl::SdlPlatform& p = *fixture().platform;
  const FramePair pair = make();
  if (pair.frames[0].ops() == pair.frames[1].ops()) state.SkipWithError("the two frames are the same");
  p.present(pair.frames[0]);
  p.present(pair.frames[1]);  // every texture made before timing
  const long before = p.rendered_frames();
  int i = 0;
  for (auto _ : state) p.present(pair.frames[i++ & 1]);
  state.counters["rendered"] = benchmark::Counter(static_cast<double>(p.rendered_frames() - before),
                                                  benchmark::Counter::kAvgIterations);
  state.SetLabel(pair.label);
}
BENCHMARK_CAPTURE(BM_RenderChangedFrame, menu, menu_frames)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderChangedFrame, story, story_frames)->Unit(benchmark::kMicrosecond);

// Input that goes nowhere: the menu sits still.
class NoInput final : public platform::sdl::InputSink {
 public:
  void press(engine::Point, engine::Moment) override {}
  void release(engine::Point) override {}
  void back_key() override {}
  void answer_key(int) override {}
  void quit() override {}
};

// A whole idle frame of the window's main loop but its sleep: the window's events, the
// game's frame, and a present that finds nothing changed.
void BM_IdleMenuFrame(benchmark::State& state) {
  platform::sdl::SdlPlatform& p = *fixture().platform;
  bench::Game game(1);
  NoInput input;
  p.present(game.rt.finish_frame());
  const long before = p.rendered_frames();
  for (auto _ : state) {
    p.pump(input);
    p.present(game.rt.finish_frame());
  }
  state.counters["rendered"] = benchmark::Counter(static_cast<double>(p.rendered_frames() - before),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_PresentUnchangedFrame(benchmark::State& state) {
  platform::sdl::SdlPlatform& p = *fixture().platform;
  const FramePair pair = story_frames();
  p.present(pair.frames[0]);
  for (auto _ : state) p.present(pair.frames[0]);
  state.SetLabel(pair.label);
}
BENCHMARK(BM_PresentUnchangedFrame);

// A node's narration the first time it is shown: broken into lines and rendered, then cached.
void BM_RenderNewParagraph(benchmark::State& state) {
  platform::sdl::SdlPlatform& p = *fixture().platform;
  const FramePair pair = story_frames();
  const engine::DrawOp* narration = nullptr;
  for (const engine::DrawOp& op : pair.frames[0].ops()) {
    if (op.kind == engine::DrawOp::Kind::text && op.font == engine::Font::narration) narration = &op;
  }
  if (!narration) {
    state.SkipWithError("no narration at the heaviest node");
    return;
  }
  long n = 0;
  for (auto _ : state) {
    engine::DrawList frame = pair.frames[0];
    frame.select_font(engine::Font::narration, engine::HAlign::centre);
    frame.text(narration->content + " " + std::to_string(n++), narration->x, narration->y + 300,
               narration->wrap, narration->colour, narration->alpha);
    p.present(frame);
  }
  state.SetLabel(pair.label);
}
BENCHMARK(BM_RenderNewParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
