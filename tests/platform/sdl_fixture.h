// A real SDL platform with no display and no sound card: the dummy video and audio
// drivers and the software renderer, throwaway SVG looks written into a temporary
// assets folder, and the game's real fonts copied in beside them.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/draw_list.h"
#include "engine/look.h"
#include "ignored_input.h"
#include "platform/sdl/sdl_backend.h"
#include "screens/fonts.h"

namespace tambrik::platform::sdl::testing {

namespace fs = std::filesystem;

// clang-format off
inline constexpr std::array kTestLooks = {
  //           name     width height origin_x origin_y frames
  engine::Look{"paper",  720, 1280,    0,    0},
  engine::Look{"box",    100,   60,   50,   30},
  engine::Look{"strip",   40,   40,    0,    0,    2},
  engine::Look{"icon",    64,   64,    0,    0},
  engine::Look{"shaded", 720, 1280,    0,    0},
};
// clang-format on

inline constexpr SDL_Color kPaperColour{221, 238, 255, 255};

struct Svg {
  const char* name;
  const char* text;
};
// clang-format off
inline constexpr std::array kTestSvgs = {
  Svg{"paper", R"(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280">)"
               R"(<rect width="720" height="1280" fill="#ddeeff"/></svg>)"},
  Svg{"box",   R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="60">)"
               R"(<rect width="100" height="60" fill="#ff0000"/></svg>)"},
  // Two frames side by side: green, then blue.
  Svg{"strip", R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40">)"
               R"(<rect width="40" height="40" fill="#00ff00"/><rect x="40" width="40" height="40" fill="#0000ff"/></svg>)"},
  Svg{"icon",  R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
               R"(<circle cx="32" cy="32" r="30" fill="#884400"/></svg>)"},
  // Opaque, and not alike when moved: red grows to the right, green downwards.
  Svg{"shaded", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280"><defs>)svg"
                R"svg(<linearGradient id="x" x1="0%" y1="0%" x2="100%" y2="0%">)svg"
                R"svg(<stop offset="0" stop-color="#000000"/><stop offset="1" stop-color="#ff0000"/>)svg"
                R"svg(</linearGradient><linearGradient id="y" x1="0%" y1="0%" x2="0%" y2="100%">)svg"
                R"svg(<stop offset="0" stop-color="#00ff00" stop-opacity="0"/>)svg"
                R"svg(<stop offset="1" stop-color="#00ff00" stop-opacity="0.5"/></linearGradient></defs>)svg"
                R"svg(<rect width="720" height="1280" fill="url(#x)"/>)svg"
                R"svg(<rect width="720" height="1280" fill="url(#y)"/></svg>)svg"},
};
// clang-format on

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tambrik-sdl-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline void use_headless_drivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Writes the test looks and copies the game's fonts into `assets`.
inline void make_assets(const fs::path& assets) {
  fs::create_directories(assets / "art");
  fs::create_directories(assets / "fonts");
  for (const Svg& svg : kTestSvgs)
    std::ofstream(assets / "art" / (std::string(svg.name) + ".svg")) << svg.text;
  for (const screens::FontSpec& font : screens::kFonts) {
    fs::copy_file(fs::path(TAMBRIK_FONT_DIR) / font.file, assets / "fonts" / font.file,
                  fs::copy_options::overwrite_existing);
  }
}

// A screenshot read back as ARGB8888, for looking at pixels.
class Picture {
 public:
  explicit Picture(const fs::path& png) {
    if (SDL_Surface* loaded = IMG_Load(png.string().c_str())) {
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
    }
  }
  // Pixels read from the renderer's current output.
  explicit Picture(SDL_Renderer* renderer) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface_->pixels, surface_->pitch);
  }
  ~Picture() {
    if (surface_) SDL_FreeSurface(surface_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool loaded() const { return surface_ != nullptr; }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  SDL_Color at(int x, int y) const {
    const auto* row =
        static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return {static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p),
            static_cast<Uint8>(p >> 24)};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

inline std::string describe(SDL_Color c) {
  return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

inline bool near(SDL_Color got, SDL_Color want, int tolerance = 8) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

// A platform over the test assets, in a window of the given size.
class SdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_headless_drivers();
    make_assets(assets());
  }
  void TearDown() override { platform_.reset(); }

  fs::path assets() const { return folder_.path() / "assets"; }

  Options options(int width = 360, int height = 640) const {
    Options o;
    o.assets = assets();
    o.looks = kTestLooks;
    o.fonts = screens::kFonts;
    o.window_width = width;
    o.window_height = height;
    // Tests of the card push the keys that dismiss it before it opens; the test of the
    // card's key guard sets it again.
    o.message_key_guard_ms = 0;
    return o;
  }

  SdlPlatform& open(int width = 360, int height = 640) {
    std::string error;
    platform_ = SdlPlatform::create_backend(options(width, height), error);
    EXPECT_TRUE(platform_) << error;
    if (!platform_) throw std::runtime_error(error);
    return *platform_;
  }

  TempFolder folder_;
  std::unique_ptr<SdlPlatform> platform_;
};

}  // namespace tambrik::platform::sdl::testing
