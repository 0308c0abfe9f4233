// The real game in its real SDL window (dummy video driver, software renderer, no
// display needed), driven by a script: its screenshot of the menu is the right size,
// not blank, and shows the title where the layout puts it, in the current language.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct Shot {
  SDL_Surface* surface = nullptr;
  ~Shot() {
    if (surface) SDL_FreeSurface(surface);
  }
  // Mean colour of a rectangle of the screenshot.
  SDL_Color mean(int left, int top, int right, int bottom) const {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        Uint8 cr, cg, cb;
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + x * 4), surface->format, &cr, &cg, &cb);
        r += cr, g += cg, b += cb, ++n;
      }
    }
    return {static_cast<Uint8>(r / n), static_cast<Uint8>(g / n), static_cast<Uint8>(b / n), 255};
  }
};

Shot take(const fs::path& dir, const std::string& lung, const std::string& name) {
  fs::create_directories(dir);
  std::ofstream(dir / "game") << "[data]\nlung=" << lung << "\n";
  const fs::path png = dir / (name + ".png");
  std::ofstream(dir / "script") << "wait 3\nscreenshot " << png.string() << "\n";
  const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software '" +
                              std::string(TAMBRIK_BINARY) + "' --storage '" + dir.string() + "' --script '" +
                              (dir / "script").string() + "' > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  Shot shot;
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) {
    ADD_FAILURE() << "no screenshot at " << png << ": " << IMG_GetError();
    return shot;
  }
  shot.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  return shot;
}

int brightness(SDL_Color c) { return (c.r + c.g + c.b) / 3; }

TEST(SdlScreenshot, TheMenuShowsItsTitleAndButtons) {
  const fs::path dir = fs::temp_directory_path() / ("tambrik-sdl-" + std::to_string(::getpid()));
  const Shot ru = take(dir / "ru", "1", "menu");
  const Shot en = take(dir / "en", "0", "menu");
  ASSERT_NE(ru.surface, nullptr);
  ASSERT_NE(en.surface, nullptr);
  EXPECT_EQ(ru.surface->w, 720);
  EXPECT_EQ(ru.surface->h, 1280);

  // The room is dark; the lettering of the title (centred at 360, 300) and the paper
  // buttons are light.
  const int room = brightness(ru.mean(0, 1240, 60, 1280));
  const int title = brightness(ru.mean(120, 270, 600, 400));
  const int start_button = brightness(ru.mean(200, 530, 520, 590));
  EXPECT_LT(room, 90);
  EXPECT_GT(title, room + 25) << "no title where the layout puts it";
  EXPECT_GT(start_button, 150) << "no start button";

  // The English title differs from the Russian one.
  long differing = 0;
  for (int y = 150; y < 450; y += 3) {
    for (int x = 60; x < 660; x += 3) {
      const SDL_Color a = ru.mean(x, y, x + 1, y + 1), b = en.mean(x, y, x + 1, y + 1);
      differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60 ? 1 : 0;
    }
  }
  EXPECT_GT(differing, 200) << "the title did not change with the language";
  fs::remove_all(dir);
}

}  // namespace
