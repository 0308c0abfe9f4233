// The message card in the real window with the game's own art and fonts (dummy video driver,
// software renderer): one of the game's paper cards with its button, in the game's palette,
// over the dimmed room, never a plain white box.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/draw_list.h"
#include "platform/sdl/sdl_backend.h"
#include "screens/fonts.h"
#include "screens/looks.h"

namespace tambrik::platform::sdl {
namespace {

SDL_Color pixel(SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  return {static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), 255};
}

std::string describe(SDL_Color c) {
  return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

TEST(SdlMessageCard, IsOneOfTheGamesPaperCardsWithItsButton) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Options options;
  options.assets = TAMBRIK_ASSETS_DIR;
  options.looks = screens::looks();
  options.fonts = screens::kFonts;
  options.audio = false;
  options.window_width = 720;  // one pixel per unit
  options.window_height = 1280;
  options.message_key_guard_ms = 0;  // the Return pushed before it shows dismisses it
  std::string error;
  std::unique_ptr<SdlPlatform> platform = SdlPlatform::create_backend(options, error);
  ASSERT_TRUE(platform) << error;
  engine::DrawList frame;
  frame.set_background("background");
  platform->present(frame);

  SDL_Event enter{};  // dismisses the card once it is drawn
  enter.type = SDL_KEYDOWN;
  enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
  enter.key.windowID = SDL_GetWindowID(platform->window());
  SDL_PushEvent(&enter);
  platform->messages().show("Progress cannot be saved.");

  SDL_Renderer* renderer = SDL_GetRenderer(platform->window());
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(shot);
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
  if (const char* keep = getenv("TAMBRIK_KEEP_SHOT")) IMG_SavePNG(shot, keep);

  struct Probe {
    const char* what;
    int x, y;
    SDL_Color want;
    int tolerance;
  };
  // The card is 640 units wide about the middle; its text and the OK button lie on its centre line.
  const Probe probes[] = {
      {"the card's paper, left of the text", 110, 640, {248, 236, 210, 255}, 12},
      {"the card's paper, right of the text", 610, 640, {248, 236, 210, 255}, 12},
      {"the OK button's paper tag", 280, 666, {246, 226, 181, 255}, 12},
  };
  for (const Probe& p : probes) {
    const SDL_Color got = pixel(shot, p.x, p.y);
    EXPECT_TRUE(std::abs(got.r - p.want.r) <= p.tolerance && std::abs(got.g - p.want.g) <= p.tolerance &&
                std::abs(got.b - p.want.b) <= p.tolerance)
        << p.what << ": want " << describe(p.want) << ", got " << describe(got);
  }
  // The words in the story's dark ink, above the button.
  int darkest = 3 * 255;
  for (int y = 520; y < 620; ++y) {
    for (int x = 150; x < 570; ++x) {
      const SDL_Color c = pixel(shot, x, y);
      darkest = std::min(darkest, c.r + c.g + c.b);
    }
  }
  EXPECT_LT(darkest, 200) << "no words on the card";
  // The room around the card, dimmed but still there.
  const SDL_Color room = pixel(shot, 360, 300);
  EXPECT_LT(room.r + room.g + room.b, 150) << describe(room);
  SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace tambrik::platform::sdl
