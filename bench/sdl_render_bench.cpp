// What one frame costs the SDL renderer at a phone-sized window (450 x 800, software
// renderer, no display): presenting an unchanged frame (skipped), rendering a changed
// one, and laying out a paragraph that is not cached yet.
// Run: SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 ./sdl_render_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/sdl/sdl_backend.h"
#include "screens/fonts.h"

namespace {

namespace fs = std::filesystem;
using namespace tambrik;

// clang-format off
constexpr std::array kLooks = {
  engine::Look{"background",    720, 1280,   0,  0},
  engine::Look{"choice_button", 680,  124, 340, 62},
};
// clang-format on

constexpr const char* kNarration =
    "Я просыпаюсь в тёмной комнате. Тихо, пахнет пылью и старыми книгами. Где-то капает вода. "
    "Я не помню, как сюда попал, и это мне совсем не нравится. Нащупываю стену и иду вдоль неё.";

// The story screen's shape: a backdrop, the narration and three answers on their buttons.
engine::DrawList story_frame(int variant) {
  engine::DrawList frame;
  frame.set_background("background");
  frame.set_valign(engine::VAlign::middle);
  frame.select_font(engine::Font::narration, engine::HAlign::centre);
  frame.text(kNarration, 360, 400, 640, 1, 0.8f);
  frame.select_font(engine::Font::label, engine::HAlign::centre);
  for (int i = 0; i < 3; ++i) {
    frame.picture("choice_button", 360, 950 + 130 * i);
    frame.text("Ответ номер " + std::to_string(i + 1), 360, 950 + 130 * i, 620, 1, 0.8f);
  }
  frame.picture("choice_button", 360, 100 + variant % 2);  // one look moved: the frame changed
  return frame;
}

class Fixture {
 public:
  Fixture() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    std::string pattern = (fs::temp_directory_path() / "tambrik-bench-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    fs::create_directories(folder_ / "art");
    fs::create_directories(folder_ / "fonts");
    std::ofstream(folder_ / "art" / "background.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280">)"
           R"(<rect width="720" height="1280" fill="#efe6d2"/><circle cx="360" cy="400" r="300" fill="#e2d6bc"/></svg>)";
    std::ofstream(folder_ / "art" / "choice_button.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="680" height="124">)"
           R"(<rect x="4" y="4" width="672" height="116" rx="24" fill="#fff8e8" stroke="#5a4a3a" stroke-width="6"/></svg>)";
    for (const screens::FontSpec& font : screens::kFonts) {
      fs::copy_file(fs::path(TAMBRIK_FONT_DIR) / font.file, folder_ / "fonts" / font.file,
                    fs::copy_options::overwrite_existing);
    }
    platform::sdl::Options options;
    options.assets = folder_;
    options.looks = kLooks;
    options.fonts = screens::kFonts;
    options.audio = false;
    options.window_width = 450;
    options.window_height = 800;
    std::string error;
    platform = platform::sdl::SdlPlatform::create_backend(options, error);
    if (!platform) std::fprintf(stderr, "%s\n", error.c_str());
  }
  ~Fixture() {
    platform.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::unique_ptr<platform::sdl::SdlPlatform> platform;

 private:
  fs::path folder_;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_PresentUnchangedFrame(benchmark::State& state) {
  platform::sdl::SdlPlatform& p = *fixture().platform;
  const engine::DrawList frame = story_frame(0);
  p.present(frame);
  for (auto _ : state) p.present(frame);
}
BENCHMARK(BM_PresentUnchangedFrame);

void BM_RenderChangedFrame(benchmark::State& state) {
  platform::sdl::SdlPlatform& p = *fixture().platform;
  const std::array frames = {story_frame(0), story_frame(1)};
  p.present(frames[1]);
  int i = 0;
  for (auto _ : state) p.present(frames[i++ & 1]);
  state.counters["rendered"] = static_cast<double>(p.rendered_frames());
}
BENCHMARK(BM_RenderChangedFrame)->Unit(benchmark::kMicrosecond);

// A new node's narration: broken into lines and rendered once, then cached.
void BM_RenderNewParagraph(benchmark::State& state) {
  platform::sdl::SdlPlatform& p = *fixture().platform;
  long n = 0;
  for (auto _ : state) {
    engine::DrawList frame = story_frame(0);
    frame.select_font(engine::Font::narration, engine::HAlign::centre);
    frame.text(std::string(kNarration) + " " + std::to_string(n++), 360, 700, 640, 1, 0.8f);
    p.present(frame);
  }
}
BENCHMARK(BM_RenderNewParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
