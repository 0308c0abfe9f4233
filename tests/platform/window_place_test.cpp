// The kept window: what a hand-edited or torn window.ini reads as, where a kept place lands
// when the displays changed, and the desktop scale read from the X resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/desktop_scale.h"
#include "platform/sdl/window_place.h"

namespace tambrik::platform::sdl {
namespace {

namespace fs = std::filesystem;

TEST(WindowPlaceTest, ReadsBackWhatItWrites) {
  // A negative x must survive the round trip, since a window can sit partly or wholly left of the
  // desktop's origin.
  const WindowPlace place{-40, 25, 500, 880, true};
  EXPECT_EQ(parse_window_place(window_place_text(place)), place);
}

TEST(WindowPlaceTest, AnythingButOneWholePlaceIsNone) {
  const char* const texts[] = {
      "",
      "[window]\nx=10\ny=20\nwidth=500\n",                              // torn
      "[window]\nx=10\ny=20\nwidth=500\nheight=8",                      // torn, no fullscreen
      "[window]\nx=10\ny=20\nwidth=wide\nheight=800\nfullscreen=0\n",   // not a number
      "[window]\nx=10.5\ny=20\nwidth=500\nheight=800\nfullscreen=0\n",  // not whole
      "[window]\nx=10\ny=20\nwidth=0\nheight=800\nfullscreen=0\n",      // no area
      "[window]\nx=10\ny=20\nwidth=500\nheight=1e9\nfullscreen=0\n",    // beyond any desktop
      "[window]\nx=10\ny=20\nwidth=500\nheight=800\nfullscreen=2\n",    // neither
      "[other]\nx=10\ny=20\nwidth=500\nheight=800\nfullscreen=0\n",     // not ours
      "\x89PNG\r\n\x1a\n\0\0\0\rIHDR",                                  // garbage
  };
  for (const char* text : texts) EXPECT_FALSE(parse_window_place(text)) << text;
  // Another INI tool's spelling is still a place.
  EXPECT_EQ(parse_window_place("\xEF\xBB\xBF; kept by the game\r\n[window]\r\nx = 1\r\ny = 2\r\n"
                               "width = 300\r\nheight = 600\r\nfullscreen = 0\r\n"),
            (WindowPlace{1, 2, 300, 600, false}));
}

TEST(WindowPlaceTest, AMissingFileIsQuietAndABadOneSaysSoOnce) {
  const fs::path folder = fs::temp_directory_path() / ("tambrik-window-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string complaint;
  // No file means no place but also no complaint, unlike the torn file below, which must be named
  // in the message.
  EXPECT_FALSE(read_window_place(folder / "window.ini", complaint));
  EXPECT_EQ(complaint, "");

  // The temporary stream closes at the end of this statement, so the torn text is in the file
  // before the next line reads it.
  std::ofstream(folder / "window.ini") << "[window]\nx=1\ny=2\nwid";
  EXPECT_FALSE(read_window_place(folder / "window.ini", complaint));
  EXPECT_NE(complaint.find("window.ini"), std::string::npos);
  EXPECT_EQ(complaint.find('\n'), std::string::npos) << "one line";

  const WindowPlace place{5, 6, 400, 700, false};
  // Nothing has created "deeper", so the write has to make the folder itself. The read below
  // depends on it, hence ASSERT.
  ASSERT_TRUE(write_window_place(folder / "deeper" / "window.ini", place));
  // Still holds the torn file's message; emptied so that the last check speaks for this read
  // alone.
  complaint.clear();
  EXPECT_EQ(read_window_place(folder / "deeper" / "window.ini", complaint), place);
  EXPECT_EQ(complaint, "");
  fs::remove_all(folder);
}

TEST(WindowPlaceTest, AKeptPlaceLandsOnADisplayThatExists) {
  // Side by side: the first spans x 0 to 1920, the second 1920 to 3200 and is less tall, 984
  // against 1040.
  const DisplayArea two[] = {{0, 0, 1920, 1040}, {1920, 0, 1280, 984}};
  struct Case {
    const char* what;
    WindowPlace kept;
    WindowPlace lands;
  };
  // Hanging off the right, 3000 + 450 passes 3200, so x becomes 3200 - 450 = 2750. A place on no
  // display is centred on the first: (1920 - 450) / 2 = 735 and (1040 - 800) / 2 = 120. Too small
  // a window grows to the 288 by 512 minimum and keeps its corner. The fullscreen flag passes
  // through unchanged.
  const Case cases[] = {
      {"fits as it is", {100, 50, 450, 800, false}, {100, 50, 450, 800, false}},
      {"on the second display", {2000, 10, 450, 800, true}, {2000, 10, 450, 800, true}},
      {"hanging off the right edge", {3000, 100, 450, 800, false}, {2750, 100, 450, 800, false}},
      {"taller than its display", {2000, 0, 600, 1200, false}, {2000, 0, 600, 984, false}},
      {"on a display unplugged since", {5000, 3000, 450, 800, false}, {735, 120, 450, 800, false}},
      {"smaller than the smallest", {10, 10, 100, 100, false}, {10, 10, 288, 512, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clamp_to_displays(c.kept, two, 288, 512), c.lands) << c.what;
  }
  // With no displays there is nowhere to land, so the result is empty rather than the kept place.
  EXPECT_FALSE(clamp_to_displays({0, 0, 450, 800, false}, {}, 288, 512));
}

TEST(DesktopScaleTest, ReadsTheScaleTheDesktopSet) {
  struct Case {
    const char* resources;
    std::optional<float> scale;
  };
  // The scale is the dpi over 96: 192 gives 2, 144 gives 1.5 and 96 gives 1. At 72 it would be
  // 0.75, which counts as no scale. The expected values are exact in binary, so comparing floats
  // with EXPECT_EQ holds.
  const Case cases[] = {
      {"Xft.dpi:\t192\n", 2.0f},
      {"Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5f},
      {"Xft.dpi: 96", 1.0f},
      {"Xft.dpi:\t72\n", std::nullopt},  // smaller than plain: not a scale to open at
      {"Xft.dpi:\tlots\n", std::nullopt},
      {"Xcursor.size:\t48\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(xft_scale(c.resources), c.scale) << c.resources;
  EXPECT_EQ(gdk_scale("2"), 2.0f);
  // Zero is a number but no usable scale, so it reads as none, like a word or a null pointer,
  // which is what getenv returns for an unset variable.
  EXPECT_EQ(gdk_scale("0"), std::nullopt);
  EXPECT_EQ(gdk_scale("two"), std::nullopt);
  EXPECT_EQ(gdk_scale(nullptr), std::nullopt);
}

}  // namespace
}  // namespace tambrik::platform::sdl
