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
#include <vector>

#include "engine/draw_list.h"
#include "ignored_input.h"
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

// Pushes a press of `key` a moment from now, from SDL's timer thread, for a modal card that
// shows meanwhile: the card takes no key from before it, and one pushed before raced the
// card's clock and, under load, left the card waiting for ever.
void press_soon(SDL_Scancode key, Uint32 window) {
  static SDL_Event press{};
  press = {};
  press.type = SDL_KEYDOWN;
  press.key.keysym.scancode = key;
  press.key.windowID = window;
  const SDL_TimerID later = SDL_AddTimer(
      20,
      [](Uint32, void*) -> Uint32 {
        SDL_PushEvent(&press);
        return 0;
      },
      nullptr);
  EXPECT_NE(later, 0) << SDL_GetError();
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
  options.message_key_guard_ms = 0;  // the Return pushed just after it shows dismisses it
  std::string error;
  std::unique_ptr<SdlPlatform> platform = SdlPlatform::create_backend(options, error);
  ASSERT_TRUE(platform) << error;
  engine::DrawList frame;
  frame.set_background("background");
  platform->present(frame);

  press_soon(SDL_SCANCODE_RETURN, SDL_GetWindowID(platform->window()));  // dismisses the card once drawn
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

// The card as drawn after the player's last input was a key (or else a touch), read back.
struct Shot {
  std::vector<std::uint32_t> pixels;
};
Shot card_after(bool key) {
  Options options;
  options.assets = TAMBRIK_ASSETS_DIR;
  options.looks = screens::looks();
  options.fonts = screens::kFonts;
  options.audio = false;
  options.window_width = 720;
  options.window_height = 1280;
  options.message_key_guard_ms = 0;
  std::string error;
  std::unique_ptr<SdlPlatform> platform = SdlPlatform::create_backend(options, error);
  EXPECT_TRUE(platform) << error;
  if (!platform) return {};
  engine::DrawList frame;
  frame.set_background("background");
  platform->present(frame);
  testing::IgnoredInput ignore;
  const Uint32 window = SDL_GetWindowID(platform->window());
  SDL_Event input{};
  if (key) {
    input.type = SDL_KEYDOWN;
    input.key.keysym.scancode = SDL_SCANCODE_TAB;
    input.key.windowID = window;
  } else {
    input.type = SDL_MOUSEBUTTONDOWN;
    input.button.button = SDL_BUTTON_LEFT;
    input.button.windowID = window;
    input.button.x = 5;
    input.button.y = 5;
  }
  SDL_PushEvent(&input);
  platform->pump(ignore);
  press_soon(SDL_SCANCODE_ESCAPE, window);  // dismissed by Escape, which leaves the ring as it was
  platform->messages().show("Progress cannot be saved.");
  Shot shot;
  shot.pixels.resize(720 * 1280);
  SDL_RenderReadPixels(SDL_GetRenderer(platform->window()), nullptr, SDL_PIXELFORMAT_ARGB8888,
                       shot.pixels.data(), 720 * 4);
  return shot;
}

TEST(SdlMessageCard, ItsOKShowsTheFocusRingOnlyWhenKeysAreInUse) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const Shot keyed = card_after(true);
  const Shot touched = card_after(false);
  ASSERT_EQ(keyed.pixels.size(), touched.pixels.size());
  int changed = 0;
  int outside = 0;
  for (int y = 0; y < 1280; ++y) {
    for (int x = 0; x < 720; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * 720 + static_cast<std::size_t>(x);
      if (keyed.pixels[i] == touched.pixels[i]) continue;
      ++changed;
      // The ring stands around the OK button, centred on it (360, 666), 260 x 104.
      if (x < 225 || x > 495 || y < 608 || y > 724) ++outside;
    }
  }
  EXPECT_GT(changed, 500) << "no ring around OK after a key";
  EXPECT_EQ(outside, 0) << "the card differs beyond its OK's ring";
}

}  // namespace
}  // namespace tambrik::platform::sdl
