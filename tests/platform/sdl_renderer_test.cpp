// The SDL renderer end to end, without a display: frames drawn from draw lists,
// pictures where their origins say, text placed by its alignment in its colour,
// screenshots at the logical size, and frames rendered only when they change.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/sdl/raster_store.h"
#include "sdl_fixture.h"

namespace tambrik::platform::sdl::testing {
namespace {

using engine::DrawList;
using engine::Font;
using engine::HAlign;
using engine::VAlign;

constexpr SDL_Color kRed{255, 0, 0, 255};
constexpr SDL_Color kGreen{0, 255, 0, 255};
constexpr SDL_Color kBlue{0, 0, 255, 255};
constexpr SDL_Color kBar{0, 0, 0, 255};

// The ink of a text on the paper: its bounding box and its most saturated pixel.
struct Ink {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  int darkest = 255 * 3;
  bool any() const { return right >= left; }
  int centre_x() const { return (left + right) / 2; }
  int centre_y() const { return (top + bottom) / 2; }
};

Ink ink_in(const Picture& picture, int left, int top, int right, int bottom) {
  Ink ink;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const SDL_Color c = picture.at(x, y);
      if (near(c, kPaperColour, 24)) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ink.darkest = std::min(ink.darkest, c.r + c.g + c.b);
    }
  }
  return ink;
}

class SdlRendererTest : public SdlTest {
 protected:
  // Presents `frame` and takes its screenshot.
  std::unique_ptr<Picture> shoot(SdlPlatform& platform, const DrawList& frame) {
    platform.present(frame);
    const fs::path png = folder_.path() / "shot.png";
    EXPECT_TRUE(platform.screenshot(png));
    return std::make_unique<Picture>(png);
  }
};

DrawList scene() {
  DrawList frame;
  frame.set_background("paper");
  frame.picture("box", 200, 300);
  frame.picture("strip", 500, 100, 1);
  frame.select_font(Font::label, HAlign::centre);
  frame.set_valign(VAlign::middle);
  frame.text("Привет, мир", 360, 700, 620);
  return frame;
}

struct Probe {
  const char* what;
  int x, y;
  SDL_Color want;
};

// clang-format off
constexpr std::array kSceneProbes = {
  //    what                                     x     y    colour
  Probe{"box centre",                          200,  300,  kRed},
  Probe{"box, just inside its top-left",       151,  271,  kRed},
  Probe{"box, just inside its bottom-right",   248,  328,  kRed},
  Probe{"left of the box",                     148,  300,  kPaperColour},
  Probe{"below the box",                       200,  332,  kPaperColour},
  Probe{"strip frame 1 (blue), not frame 0",   520,  120,  kBlue},
  Probe{"right of the strip's one frame",      545,  120,  kPaperColour},
  Probe{"background, far corner",              715, 1275,  kPaperColour},
};
// clang-format on

TEST_F(SdlRendererTest, ScreenshotShowsPicturesWhereTheirOriginsGo) {
  SdlPlatform& platform = open(360, 640);  // the window is at half scale; the picture is not
  const std::unique_ptr<Picture> shot = shoot(platform, scene());
  ASSERT_TRUE(shot->loaded());
  ASSERT_EQ(shot->width(), 720);
  ASSERT_EQ(shot->height(), 1280);
  for (const Probe& p : kSceneProbes) {
    SCOPED_TRACE(p.what);
    const SDL_Color got = shot->at(p.x, p.y);
    EXPECT_TRUE(near(got, p.want)) << "want " << describe(p.want) << ", got " << describe(got);
  }
}

// The background is left out where opaque pictures will hide it; everywhere else it must
// show whole and in place, in the screenshot and in the window, whatever was there before.
TEST_F(SdlRendererTest, TheBackgroundShowsWholeAroundOpaquePictures) {
  SdlPlatform& platform = open(360, 640);  // the window at half scale
  DrawList bare;
  bare.set_background("shaded");
  DrawList covered = bare;
  const std::array<SDL_Point, 3> boxes{{{200, 300}, {240, 330}, {700, 1270}}};  // overlapping; off the edge
  for (const SDL_Point& b : boxes) covered.picture("box", b.x, b.y);
  DrawList other;
  other.set_background("paper");
  // The boxes are 100 x 60 about their centres; a pixel of margin for the window's rounding.
  auto under_a_box = [&](int x, int y) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const SDL_Point& b) {
      return x >= b.x - 52 && x < b.x + 52 && y >= b.y - 32 && y < b.y + 32;
    });
  };
  auto differences = [&](const Picture& want, const Picture& got, int scale) {
    int count = 0;
    for (int y = 0; y < want.height(); ++y) {
      for (int x = 0; x < want.width(); ++x) {
        if (under_a_box(x * scale, y * scale)) continue;
        const SDL_Color a = want.at(x, y), b = got.at(x, y);
        count += a.r != b.r || a.g != b.g || a.b != b.b;
      }
    }
    return count;
  };

  const std::unique_ptr<Picture> shot_bare = shoot(platform, bare);
  const std::unique_ptr<Picture> shot_covered = shoot(platform, covered);
  ASSERT_TRUE(shot_bare->loaded() && shot_covered->loaded());
  ASSERT_FALSE(near(shot_bare->at(10, 10), shot_bare->at(700, 1200)))
      << "the background is all one colour: " << describe(shot_bare->at(10, 10)) << " "
      << describe(shot_bare->at(700, 1200));
  EXPECT_EQ(differences(*shot_bare, *shot_covered, 1), 0);
  EXPECT_TRUE(near(shot_covered->at(200, 300), kRed));

  platform.present(bare);
  const Picture window_bare(SDL_GetRenderer(platform.window()));
  platform.present(other);  // left in the window under the next frame
  platform.present(covered);
  const Picture window_covered(SDL_GetRenderer(platform.window()));
  EXPECT_EQ(differences(window_bare, window_covered, 2), 0);
}

// The window itself, at its own scale with bars: the frame is drawn there at window pixels.
TEST_F(SdlRendererTest, WindowShowsTheFrameLetterboxedAtItsScale) {
  SdlPlatform& platform = open(500, 640);  // scale 0.5, bars 70 pixels wide
  platform.present(scene());
  Picture window(SDL_GetRenderer(platform.window()));
  ASSERT_EQ(window.width(), 500);
  // clang-format off
  const std::array probes = {
    Probe{"left bar",           10,         320, kPaperColour},  // the opaque background carried on
    Probe{"right bar",         495,         320, kPaperColour},
    Probe{"box centre",         70 + 100,   150, kRed},
    Probe{"left of the box",    70 + 73,    150, kPaperColour},
    Probe{"strip frame 1",      70 + 260,    60, kBlue},
    Probe{"screen's far edge",  70 + 358,   638, kPaperColour},
  };
  // clang-format on
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    const SDL_Color got = window.at(p.x, p.y);
    EXPECT_TRUE(near(got, p.want)) << "want " << describe(p.want) << ", got " << describe(got);
  }
}

// Beside or above the screen the room goes on: each bar is the background's edge drawn
// across it, row by row (or column by column); with no opaque background the bars are black.
TEST_F(SdlRendererTest, BarsCarryTheBackgroundOnBeyondTheScreen) {
  for (const auto& [width, height] : {std::pair{1000, 640}, std::pair{300, 700}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    platform_.reset();  // one window at a time
    SdlPlatform& platform = open(width, height);
    DrawList frame;
    frame.set_background("shaded");
    platform.present(frame);
    const Picture window(SDL_GetRenderer(platform.window()));
    ASSERT_EQ(window.width(), width);
    ASSERT_EQ(window.height(), height);
    const Letterbox& box = platform.letterbox();
    const int left = box.left, right = box.x_pixel(engine::kScreenWidth) - 1;
    const int top = box.top, bottom = box.y_pixel(engine::kScreenHeight) - 1;
    const int inset = box.x_pixel(6) - box.left;  // clear of the edge's blending
    for (const int t : {20, 640, 1260}) {         // along the edge, in units from its start
      if (width > height) {
        const int y = box.y_pixel(t);
        EXPECT_TRUE(near(window.at(10, y), window.at(left + inset, y), 12)) << "left bar, row " << y;
        EXPECT_TRUE(near(window.at(width - 10, y), window.at(right - inset, y), 12))
            << "right bar, row " << y;
        EXPECT_GT(window.at(width - 10, y).r, 100) << "the right edge is red";
      } else {
        const int x = box.x_pixel(t * engine::kScreenWidth / engine::kScreenHeight);
        EXPECT_TRUE(near(window.at(x, 5), window.at(x, top + inset), 12)) << "top bar, column " << x;
        EXPECT_TRUE(near(window.at(x, height - 5), window.at(x, bottom - inset), 12))
            << "bottom bar, column " << x;
        EXPECT_GT(window.at(x, height - 5).g, 80) << "the bottom edge is green";
      }
    }

    DrawList bare;  // no background: the screen is paper, the bars black
    bare.picture("box", 360, 640);
    platform.present(bare);
    const Picture plain(SDL_GetRenderer(platform.window()));
    EXPECT_TRUE(near(plain.at(2, 2), kBar)) << describe(plain.at(2, 2));
    EXPECT_TRUE(near(plain.at(width - 2, height - 2), kBar)) << describe(plain.at(width - 2, height - 2));
  }
}

// A window far denser than a phone's: the art and text are made at a capped scale and drawn
// magnified, in the same places.
TEST_F(SdlRendererTest, AHugeWindowDrawsMagnifiedFromCappedRasters) {
  SdlPlatform& platform = open(360, 640);
  SDL_SetWindowSize(platform.window(), 2880, 5120);
  platform.present(scene());
  const Letterbox& box = platform.letterbox();
  ASSERT_FLOAT_EQ(box.scale, 4.0f);
  EXPECT_LT(platform.raster_scale(box), box.scale);
  EXPECT_GT(platform.raster_scale(box), 1.0f);
  const Picture window(SDL_GetRenderer(platform.window()));
  // The box spans 150..250 x 270..330 in units.
  EXPECT_TRUE(near(window.at(4 * 150 + 2, 4 * 270 + 2), kRed));
  EXPECT_TRUE(near(window.at(4 * 250 - 3, 4 * 330 - 3), kRed));
  EXPECT_TRUE(near(window.at(4 * 150 - 3, 4 * 300), kPaperColour));
  EXPECT_TRUE(near(window.at(4 * 250 + 2, 4 * 300), kPaperColour));
  EXPECT_TRUE(near(window.at(4 * 520, 4 * 120), kBlue)) << "the strip's second frame";
}

// However small the player drags the window, it keeps a size whose text still reads.
TEST_F(SdlRendererTest, TheWindowKeepsAReadableSize) {
  SdlPlatform& platform = open(360, 640);
  SDL_SetWindowSize(platform.window(), 40, 30);
  int width = 0, height = 0;
  SDL_GetWindowSize(platform.window(), &width, &height);
  EXPECT_GE(width, 288);
  EXPECT_GE(height, 512);
}

struct TextCase {
  const char* what;
  Font font;
  HAlign halign;
  VAlign valign;
  int x, y, wrap;
  const char* text;
  // Where the ink must lie (logical pixels), with the tolerance glyph shapes need.
  std::optional<int> centre_x, centre_y, left, right, top;
  int min_lines;
};

// clang-format off
const std::array kTextCases = {
  TextCase{"centred, middle: the block's centre on the anchor", Font::label, HAlign::centre, VAlign::middle,
           360, 640, 620, "Привет, мир", 360, 640, {}, {}, {}, 1},
  TextCase{"centred, off-centre anchor", Font::narration, HAlign::centre, VAlign::middle,
           200, 400, 640, "Темно", 200, 400, {}, {}, {}, 1},
  TextCase{"left, top: starts at the anchor", Font::label, HAlign::left, VAlign::top,
           100, 900, 620, "Начало", {}, {}, 100, {}, 900, 1},
  TextCase{"right: ends at the anchor", Font::number, HAlign::right, VAlign::top,
           600, 1000, 200, "33", {}, {}, {}, 600, 1000, 1},
  TextCase{"wrapped: lines no wider than the wrap, each centred", Font::narration, HAlign::centre, VAlign::middle,
           360, 300, 300, "Я просыпаюсь в тёмной комнате и долго не могу понять, где нахожусь", 360, 300, {}, {},
           {}, 3},
};
// clang-format on

TEST_F(SdlRendererTest, TextIsPlacedByItsAlignment) {
  SdlPlatform& platform = open(360, 640);
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.what);
    DrawList frame;
    frame.set_background("paper");
    frame.select_font(c.font, c.halign);
    frame.set_valign(c.valign);
    frame.text(c.text, c.x, c.y, c.wrap);
    const std::unique_ptr<Picture> shot = shoot(platform, frame);
    const Ink ink = ink_in(*shot, 0, 0, 720, 1280);
    ASSERT_TRUE(ink.any()) << "nothing drawn";
    if (c.centre_x) {
      EXPECT_NEAR(ink.centre_x(), *c.centre_x, 4) << "ink " << ink.left << ".." << ink.right;
    }
    if (c.centre_y) {
      EXPECT_NEAR(ink.centre_y(), *c.centre_y, 8) << "ink " << ink.top << ".." << ink.bottom;
    }
    if (c.left) {
      EXPECT_NEAR(ink.left, *c.left, 4);
    }
    if (c.right) {
      EXPECT_NEAR(ink.right, *c.right, 4);
    }
    if (c.top) {
      EXPECT_GE(ink.top, *c.top);
      EXPECT_LE(ink.top, *c.top + 14);
    }
    if (c.min_lines > 1) {
      EXPECT_LE(ink.right - ink.left, c.wrap) << "wider than its wrap";
      EXPECT_GE(ink.bottom - ink.top, (c.min_lines - 1) * 30) << "fewer lines than the wrap needs";
    }
  }
}

struct ColourCase {
  const char* what;
  std::uint32_t value;
  float alpha;
  SDL_Color core;  // the colour where the glyphs are solid
};

// clang-format off
constexpr std::array kColours = {
  //         what                          value      alpha  solid colour on the paper
  ColourCase{"the low byte is red",        0x0000FF, 1.0f,  {255,   0,   0, 255}},
  ColourCase{"the top byte is blue",       0xFF0000, 1.0f,  {  0,   0, 255, 255}},
  ColourCase{"the middle byte is green",   0x00FF00, 1.0f,  {  0, 255,   0, 255}},
  ColourCase{"the story colour: red 1",    0x000001, 1.0f,  {  1,   0,   0, 255}},
  ColourCase{"opacity blends with paper",  0x000000, 0.5f,  {110, 119, 128, 255}},
};
// clang-format on

TEST_F(SdlRendererTest, TextColourIsBlueGreenRedFromTheTopByte) {
  SdlPlatform& platform = open(360, 640);
  for (const ColourCase& c : kColours) {
    SCOPED_TRACE(c.what);
    DrawList frame;
    frame.set_background("paper");
    frame.select_font(Font::number, HAlign::centre);
    frame.text("ЖЖЖ", 360, 640, engine::kNoWrap, c.value, c.alpha);
    const std::unique_ptr<Picture> shot = shoot(platform, frame);
    const Ink ink = ink_in(*shot, 200, 560, 520, 720);
    ASSERT_TRUE(ink.any());
    // The thick vertical stroke of the middle letter is solid at this size.
    bool found = false;
    for (int y = ink.top; y <= ink.bottom && !found; ++y) {
      found = near(shot->at(360, y), c.core, 10);
    }
    EXPECT_TRUE(found) << "no pixel of " << describe(c.core) << " down the middle of the text";
  }
}

TEST_F(SdlRendererTest, UnchangedFrameIsNotRenderedAgain) {
  SdlPlatform& platform = open(360, 640);
  const long before = platform.rendered_frames();
  const DrawList frame = scene();
  platform.present(frame);
  EXPECT_EQ(platform.rendered_frames(), before + 1);
  platform.present(frame);
  EXPECT_EQ(platform.rendered_frames(), before + 1) << "an identical frame was rendered again";

  DrawList moved = scene();
  moved.picture("box", 201, 300);
  platform.present(moved);
  EXPECT_EQ(platform.rendered_frames(), before + 2) << "a changed frame was not rendered";

  DrawList other_background = moved;
  other_background.set_background("");
  platform.present(other_background);
  EXPECT_EQ(platform.rendered_frames(), before + 3) << "a new background alone was not rendered";
}

// Exposed or resized, the window needs the same frame drawn again.
TEST_F(SdlRendererTest, ExposeAndResizeRenderTheSameFrameAgain) {
  SdlPlatform& platform = open(360, 640);
  const DrawList frame = scene();
  platform.present(frame);
  long rendered = platform.rendered_frames();

  SDL_Event expose{};
  expose.type = SDL_WINDOWEVENT;
  expose.window.event = SDL_WINDOWEVENT_EXPOSED;
  expose.window.windowID = SDL_GetWindowID(platform.window());
  SDL_PushEvent(&expose);
  IgnoredInput sink;
  platform.pump(sink);
  platform.present(frame);
  EXPECT_EQ(platform.rendered_frames(), ++rendered) << "not redrawn after an expose";

  SDL_SetWindowSize(platform.window(), 540, 960);
  platform.pump(sink);
  platform.present(frame);
  EXPECT_EQ(platform.rendered_frames(), ++rendered) << "not redrawn after a resize";
  EXPECT_FLOAT_EQ(platform.letterbox().scale, 0.75f);
  Picture window(SDL_GetRenderer(platform.window()));
  EXPECT_TRUE(near(window.at(150, 225), kRed)) << "the box is not at its place at the new scale";
}

TEST_F(SdlRendererTest, SurvivesAWindowOfOnePixel) {
  SdlPlatform& platform = open(360, 640);
  platform.present(scene());
  SDL_SetWindowMinimumSize(platform.window(), 1, 1);  // a window manager may not hold the game's minimum
  SDL_SetWindowSize(platform.window(), 1, 1);
  const long rendered = platform.rendered_frames();
  DrawList changed = scene();
  changed.picture("box", 400, 400);
  platform.present(changed);
  EXPECT_FALSE(platform.letterbox().visible());
  EXPECT_EQ(platform.rendered_frames(), rendered) << "rendered into a window with no room";

  // The screenshot does not depend on the window, and the window comes back whole.
  const fs::path png = folder_.path() / "tiny.png";
  ASSERT_TRUE(platform.screenshot(png));
  Picture shot(png);
  EXPECT_TRUE(near(shot.at(400, 400), kRed));
  SDL_SetWindowSize(platform.window(), 450, 800);
  platform.present(changed);
  EXPECT_EQ(platform.rendered_frames(), rendered + 1);
}

// Nothing of the renderer may depend on a frame having been drawn first.
TEST_F(SdlRendererTest, ScreenshotBeforeAnyFrameIsBlankPaper) {
  SdlPlatform& platform = open(360, 640);
  const fs::path png = folder_.path() / "first.png";
  ASSERT_TRUE(platform.screenshot(png));
  Picture shot(png);
  ASSERT_EQ(shot.width(), 720);
  EXPECT_TRUE(near(shot.at(360, 640), {255, 255, 255, 255}));
}

struct MissingCase {
  const char* file;     // removed from the assets, relative
  const char* message;  // the error line must hold this
  const char* package;  // and this, when the fix is a package
};

// clang-format off
constexpr std::array kMissing = {
  MissingCase{"art/strip.svg",     "art/strip.svg",     ""},
  MissingCase{"fonts/PTS75F.ttf",  "fonts/PTS75F.ttf",  "fonts-paratype"},
  MissingCase{"fonts/PTF55F.ttf",  "fonts/PTF55F.ttf",  "fonts-paratype"},
};
// clang-format on

TEST_F(SdlRendererTest, MissingFileGivesOneLineNamingIt) {
  for (const MissingCase& c : kMissing) {
    SCOPED_TRACE(c.file);
    make_assets(assets());
    fs::remove(assets() / c.file);
    std::string error;
    std::unique_ptr<SdlPlatform> platform = SdlPlatform::create_backend(options(), error);
    EXPECT_FALSE(platform);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find(c.package), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// Made ahead, while the game finishes its start-up, the window shows only once open_window
// has the fonts: a missing one is told while nothing is on screen.
TEST_F(SdlRendererTest, APreparedWindowShowsOnlyOnceTheFontsAreGood) {
  for (const bool fonts_there : {true, false}) {
    SCOPED_TRACE(fonts_there ? "every font there" : "a font missing");
    make_assets(assets());
    if (!fonts_there) fs::remove(assets() / "fonts/PTF55F.ttf");
    std::string error;
    std::unique_ptr<SdlPlatform> platform = SdlPlatform::connect_backend(options(), error);
    ASSERT_TRUE(platform) << error;
    platform->prepare_window();
    ASSERT_TRUE(platform->window());
    EXPECT_NE(SDL_GetWindowFlags(platform->window()) & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_EQ(platform->open_window(error), fonts_there) << error;
    EXPECT_EQ((SDL_GetWindowFlags(platform->window()) & SDL_WINDOW_SHOWN) != 0, fonts_there);
    if (fonts_there) {
      platform->present(scene());
      EXPECT_EQ(platform->rendered_frames(), 1);
    } else {
      EXPECT_NE(error.find("fonts/PTF55F.ttf"), std::string::npos) << error;
    }
  }
}

// A file that is there but is no SVG draws nothing and costs one line, not a crash.
TEST_F(SdlRendererTest, BrokenArtFileDrawsNothing) {
  std::ofstream(assets() / "art" / "box.svg") << "not a picture";
  SdlPlatform& platform = open(360, 640);
  const std::unique_ptr<Picture> shot = shoot(platform, scene());
  EXPECT_TRUE(near(shot->at(200, 300), kPaperColour));
  EXPECT_TRUE(near(shot->at(520, 120), kBlue)) << "the other pictures must still draw";
}

// A picture that could not be drawn at one window size (its file broken then; too big for
// the renderer, in the field) is not given up for good: the next size tries it again.
TEST_F(SdlRendererTest, APictureThatFailedAtOneSizeIsTriedAgainAtTheNext) {
  const std::string box = kTestSvgs[1].text;
  std::ofstream(assets() / "art" / "box.svg") << "not a picture";
  SdlPlatform& platform = open(360, 640);
  platform.present(scene());
  EXPECT_TRUE(near(Picture(SDL_GetRenderer(platform.window())).at(100, 150), kPaperColour));

  std::ofstream(assets() / "art" / "box.svg") << box;
  SDL_SetWindowSize(platform.window(), 540, 960);
  IgnoredInput sink;
  platform.pump(sink);
  DrawList moved = scene();
  moved.picture("strip", 10, 10);  // a new frame, so it is drawn
  platform.present(moved);
  ASSERT_FLOAT_EQ(platform.letterbox().scale, 0.75f);
  EXPECT_TRUE(near(Picture(SDL_GetRenderer(platform.window())).at(150, 225), kRed));
}

// Paints every kept raster whose name starts with `prefix` green, behind the game's back, so
// that a picture drawn green was read back, not rasterized; how many there were.
int paint_kept_green(const fs::path& kept_art, std::string_view prefix) {
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(kept_art)) {
    if (!entry.path().filename().string().starts_with(prefix)) continue;
    ++kept;
    std::fstream file(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(0, std::ios::end);
    const auto pixels = (static_cast<std::size_t>(file.tellp()) - 16) / 4;
    file.seekp(16);
    for (std::size_t i = 0; i < pixels; ++i) file.write("\x00\xff\x00\xff", 4);
  }
  return kept;
}

// A later launch draws what an earlier one rasterized and kept, until the art changes.
TEST_F(SdlRendererTest, PicturesKeptByAnEarlierLaunchAreDrawnUntilTheArtChanges) {
  Options o = options(720, 1280);  // the window's scale is the screenshot's: one raster per look
  o.kept_art = folder_.path() / "kept";
  auto launch = [&] {
    std::string error;
    platform_ = SdlPlatform::create_backend(o, error);
    EXPECT_TRUE(platform_) << error;
    return shoot(*platform_, scene())->at(200, 300);
  };
  EXPECT_TRUE(near(launch(), kRed));
  platform_.reset();

  // The kept box, painted green behind the game's back: drawn so, it was read, not rasterized.
  ASSERT_EQ(paint_kept_green(o.kept_art, "box-"), 1);
  EXPECT_TRUE(near(launch(), kGreen));
  platform_.reset();

  std::ofstream(assets() / "art" / "box.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="60">)"
      << R"(<rect width="100" height="60" fill="#0000ff"/></svg>)";
  EXPECT_TRUE(near(launch(), kBlue)) << "new art must not be drawn from the old raster";
}

// What the keeper of the kept files (a page's) heard, by file.
std::map<std::string, int> kept_taken;
std::map<std::string, int> kept_let_go;

// The keeper hears of every picture the game made from a kept file, rasterized and written
// or read back, and of each let go with the textures; a kept file emptied while the game
// held it (as a page empties it) reads as a miss, and the picture is drawn all the same.
TEST_F(SdlRendererTest, TheKeeperHearsWhatTheGameHoldsAndAnEmptiedFileIsAMiss) {
  kept_taken.clear();
  kept_let_go.clear();
  RasterStore::set_keeper(
      {[](const char* file) { ++kept_taken[file]; }, [](const char* file) { ++kept_let_go[file]; }});
  Options o = options(720, 1280);
  o.kept_art = folder_.path() / "kept";
  auto launch = [&] {
    std::string error;
    platform_ = SdlPlatform::create_backend(o, error);
    EXPECT_TRUE(platform_) << error;
    const SDL_Color at = shoot(*platform_, scene())->at(200, 300);
    platform_.reset();
    return at;
  };
  auto box_file = [&] {
    for (const auto& entry : fs::directory_iterator(o.kept_art)) {
      if (entry.path().filename().string().starts_with("box-")) return entry.path().string();
    }
    return std::string();
  };
  EXPECT_TRUE(near(launch(), kRed));
  const std::string box = box_file();
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(kept_taken[box], 1) << "rasterized and kept";
  EXPECT_EQ(kept_let_go, kept_taken) << "every picture let go at the end";

  EXPECT_TRUE(near(launch(), kRed));
  EXPECT_EQ(kept_taken[box], 2) << "read back";

  std::ofstream(box, std::ios::trunc).close();
  EXPECT_TRUE(near(launch(), kRed)) << "an emptied file";
  EXPECT_GT(fs::file_size(box_file()), 0u) << "drawn anew, and kept whole again";
  EXPECT_EQ(kept_let_go, kept_taken);
  RasterStore::set_keeper({});
}

// The number of pixels that differ between two pictures of the same size.
int differing_pixels(const Picture& a, const Picture& b) {
  EXPECT_EQ(a.width(), b.width());
  EXPECT_EQ(a.height(), b.height());
  int differ = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      const SDL_Color p = a.at(x, y);
      const SDL_Color q = b.at(x, y);
      if (p.r != q.r || p.g != q.g || p.b != q.b) ++differ;
    }
  }
  return differ;
}

// The first frame's pictures come out the same however they were made: rasterized on the
// game's own workers (nowhere to keep them), by a process apart at a first launch and read
// back (in the pixel format of their textures) on workers, or read back at a later launch;
// and where the process apart cannot keep them, the game makes them itself.
TEST_F(SdlRendererTest, TheFirstFramesPicturesAreTheSameHoweverTheyWereMade) {
  Options o = options(720, 1280);
  o.first_looks = {"paper", "box", "strip"};
  auto launch = [&](const fs::path& kept) {
    o.kept_art = kept;
    std::string error;
    platform_ = SdlPlatform::create_backend(o, error);
    EXPECT_TRUE(platform_) << error;
    std::unique_ptr<Picture> shot = shoot(*platform_, scene());
    platform_.reset();
    return shot;
  };
  const std::unique_ptr<Picture> in_process = launch({});
  ASSERT_TRUE(in_process->loaded());
  const fs::path kept = folder_.path() / "kept";
  EXPECT_EQ(differing_pixels(*launch(kept), *in_process), 0) << "a first launch";
  for (const std::string_view look : {"paper-", "box-", "strip-"}) {
    const auto found =
        std::find_if(fs::directory_iterator(kept), fs::directory_iterator(),
                     [&](const auto& entry) { return entry.path().filename().string().starts_with(look); });
    EXPECT_NE(found, fs::directory_iterator()) << look << " was not kept";
  }
  EXPECT_EQ(differing_pixels(*launch(kept), *in_process), 0) << "a later launch";

  const fs::path unwritable = folder_.path() / "a file";
  std::ofstream(unwritable) << "not a folder";
  EXPECT_EQ(differing_pixels(*launch(unwritable), *in_process), 0) << "nowhere to keep them";
}

// A picture kept ahead of need (the page's idle time) is rasterized a slice at a time and
// read back at its first use, not rasterized again; once every one asked for is kept there
// is nothing more to do.
TEST_F(SdlRendererTest, APictureKeptAheadIsReadBackAtItsFirstUse) {
  Options o = options(720, 1280);
  o.kept_art = folder_.path() / "kept";
  std::string error;
  platform_ = SdlPlatform::create_backend(o, error);
  ASSERT_TRUE(platform_) << error;
  const std::string_view ahead[] = {"no such look", "box"};
  int slices = 0;
  while (platform_->keep_ahead(ahead, std::chrono::microseconds{0}) && slices < 10000) ++slices;
  EXPECT_GT(slices, 3) << "a slice with no time to spare does a step of the work, not all of it";
  EXPECT_FALSE(platform_->keep_ahead(ahead, std::chrono::seconds{1}));

  ASSERT_EQ(paint_kept_green(o.kept_art, "box-"), 1);
  EXPECT_TRUE(near(shoot(*platform_, scene())->at(200, 300), kGreen));
}

// A picture needed while it is still being rasterized ahead is finished at once: drawn
// whole, and kept.
TEST_F(SdlRendererTest, APictureHalfKeptAheadIsFinishedAtItsFirstUse) {
  Options o = options(720, 1280);
  o.kept_art = folder_.path() / "kept";
  std::string error;
  platform_ = SdlPlatform::create_backend(o, error);
  ASSERT_TRUE(platform_) << error;
  const std::string_view ahead[] = {"box"};
  ASSERT_TRUE(platform_->keep_ahead(ahead, std::chrono::microseconds{0}));  // read and parsed
  ASSERT_TRUE(platform_->keep_ahead(ahead, std::chrono::microseconds{0}));  // its first rows

  const std::unique_ptr<Picture> shot = shoot(*platform_, scene());
  ASSERT_TRUE(shot->loaded());
  for (const Probe& p : kSceneProbes) EXPECT_TRUE(near(shot->at(p.x, p.y), p.want)) << p.what;
  EXPECT_FALSE(platform_->keep_ahead(ahead, std::chrono::microseconds{0})) << "its first use kept it";
  EXPECT_EQ(paint_kept_green(o.kept_art, "box-"), 1);
}

}  // namespace
}  // namespace tambrik::platform::sdl::testing

namespace tambrik::platform::sdl::testing {
namespace {

// Where the frame cannot wait (a page), a large picture not made yet is drawn at first from a
// draft of a third of its size, magnified; then made whole between frames, kept, and drawn as it
// is drawn without drafts. A small one is made whole at once. The window is wider than the
// screen, so that the bars beside it are drawn from the picture's edges too.
TEST_F(SdlRendererTest, ADraftGivesWayToTheWholePictureMadeBetweenFrames) {
  DrawList frame;
  frame.set_background("shaded");
  frame.picture("box", 200, 300);
  Options o = options(800, 1280);  // bars of 40 pixels on either side
  std::string error;
  platform_ = SdlPlatform::create_backend(o, error);
  ASSERT_TRUE(platform_) << error;
  const std::unique_ptr<Picture> whole = shoot(*platform_, frame);
  ASSERT_TRUE(whole->loaded());
  EXPECT_FALSE(platform_->drafting()) << "no drafts unless asked for";
  platform_.reset();

  o.drafts = true;
  o.kept_art = folder_.path() / "kept";
  platform_ = SdlPlatform::create_backend(o, error);
  ASSERT_TRUE(platform_) << error;
  const std::unique_ptr<Picture> drafted = shoot(*platform_, frame);
  EXPECT_TRUE(platform_->drafting());
  EXPECT_GT(differing_pixels(*drafted, *whole), 0) << "the background is its draft";
  for (const SDL_Point p : {SDL_Point{50, 10}, SDL_Point{740, 20}, SDL_Point{400, 640}, SDL_Point{740, 1270},
                            SDL_Point{10, 640}, SDL_Point{790, 1000}})
    EXPECT_TRUE(near(drafted->at(p.x, p.y), whole->at(p.x, p.y), 16)) << p.x << "," << p.y;
  EXPECT_TRUE(near(drafted->at(240, 300), kRed)) << "the box is drawn whole";

  int steps = 0;
  while (platform_->keep_ahead({}, std::chrono::microseconds{0}) && steps < 100000) ++steps;
  EXPECT_GT(steps, 3) << "made whole a step at a time";
  EXPECT_FALSE(platform_->drafting());
  const std::unique_ptr<Picture> refined = shoot(*platform_, frame);
  EXPECT_EQ(differing_pixels(*refined, *whole), 0);
  EXPECT_EQ(paint_kept_green(o.kept_art, "shaded-"), 1) << "kept for the next start";
  platform_.reset();
  platform_ = SdlPlatform::create_backend(o, error);
  ASSERT_TRUE(platform_) << error;
  shoot(*platform_, frame);
  EXPECT_FALSE(platform_->drafting()) << "a kept picture is read back whole, never drafted";
}

// Where drafts are drawn, a large picture kept ahead has its draft kept first, at the draft's
// size: a use before the whole is kept reads the draft back (painted green here, to tell it from
// one rasterized anew), and the whole, made between frames, takes its place and its file's.
TEST_F(SdlRendererTest, ALargePictureKeptAheadHasItsDraftKeptFirst) {
  DrawList frame;
  frame.set_background("shaded");
  Options o = options(720, 1280);
  o.drafts = true;
  o.kept_art = folder_.path() / "kept";
  std::string error;
  platform_ = SdlPlatform::create_backend(o, error);
  ASSERT_TRUE(platform_) << error;
  const auto kept = [&] {  // the background's files
    std::vector<std::string> names;
    if (fs::is_directory(o.kept_art)) {
      for (const auto& entry : fs::directory_iterator(o.kept_art)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("shaded-")) names.push_back(name);  // not the window's icon, say
      }
    }
    return names;
  };
  const std::string_view ahead[] = {"shaded"};
  int steps = 0;
  while (kept().empty() && platform_->keep_ahead(ahead, std::chrono::microseconds{0}) && steps < 100000)
    ++steps;
  ASSERT_EQ(kept().size(), 1u);
  EXPECT_TRUE(kept()[0].starts_with("shaded-240x426-")) << kept()[0];
  ASSERT_EQ(paint_kept_green(o.kept_art, "shaded-"), 1);

  EXPECT_TRUE(near(shoot(*platform_, frame)->at(360, 640), kGreen)) << "the kept draft is drawn";
  EXPECT_TRUE(platform_->drafting());
  while (platform_->keep_ahead(ahead, std::chrono::microseconds{0}) && steps < 200000) ++steps;
  EXPECT_FALSE(platform_->drafting());
  EXPECT_FALSE(near(shoot(*platform_, frame)->at(360, 640), kGreen)) << "the whole is drawn";
  ASSERT_EQ(kept().size(), 1u) << "the whole's file replaced the draft's";
  EXPECT_TRUE(kept()[0].starts_with("shaded-720x1280-")) << kept()[0];
}

// What reaches the game of the window's input: the presses.
struct Presses final : engine::InputSink {
  void press(engine::Point, engine::Moment) override { ++count; }
  void release(engine::Point) override {}
  void back_key() override {}
  void answer_key(int) override {}
  void quit() override {}
  int count = 0;
};

// Where the first frame's pictures are made a step at a time (a page), that frame is not drawn,
// and a touch meanwhile is not heard, until the steps have made them all; it is then drawn as
// it is with its pictures made inside the frame, pixel for pixel: drafts, a strip's frame, and
// a small picture made whole. The window is wider than the screen, so the bars are drawn too.
TEST_F(SdlRendererTest, AFirstFrameMadeInStepsIsDrawnAsOneMadeAtOnce) {
  DrawList frame;
  frame.set_background("shaded");
  frame.picture("box", 200, 300);
  frame.picture("strip", 500, 100, 1);
  frame.picture("box", 400, 900);
  Options o = options(800, 1280);
  o.drafts = true;
  o.kept_art = folder_.path() / "kept";
  std::string error;
  platform_ = SdlPlatform::create_backend(o, error);
  ASSERT_TRUE(platform_) << error;
  const std::unique_ptr<Picture> at_once = shoot(*platform_, frame);
  ASSERT_TRUE(at_once->loaded());
  EXPECT_FALSE(platform_->preparing()) << "made inside the frame unless asked for";
  platform_.reset();

  o.first_frame_in_steps = true;
  o.kept_art = folder_.path() / "kept afresh";  // drafted again, not read back
  platform_ = SdlPlatform::create_backend(o, error);
  ASSERT_TRUE(platform_) << error;
  platform_->present(frame);
  EXPECT_TRUE(platform_->preparing());
  EXPECT_EQ(platform_->rendered_frames(), 0);
  SDL_Event touch{};
  touch.type = SDL_MOUSEBUTTONDOWN;
  touch.button.windowID = SDL_GetWindowID(platform_->window());
  touch.button.button = SDL_BUTTON_LEFT;
  touch.button.x = 200;
  touch.button.y = 300;
  ASSERT_EQ(SDL_PushEvent(&touch), 1) << SDL_GetError();
  Presses heard;
  platform_->pump(heard);
  EXPECT_EQ(heard.count, 0) << "a touch on a frame not shown reached the game";

  int steps = 0;
  while (platform_->prepare(std::chrono::microseconds{0}) && steps < 100000) ++steps;
  EXPECT_EQ(steps, 2) << "the present made the background, and each step with no time to spare one "
                         "picture more (the box, drawn twice, and the strip), not all of them";
  EXPECT_EQ(platform_->rendered_frames(), 0) << "drawn by the next present, not by a step";
  platform_->present(frame);
  EXPECT_FALSE(platform_->preparing());
  EXPECT_EQ(platform_->rendered_frames(), 1);
  const std::unique_ptr<Picture> stepped = shoot(*platform_, frame);
  EXPECT_EQ(differing_pixels(*stepped, *at_once), 0);
  EXPECT_TRUE(platform_->drafting()) << "the drafts are made whole afterwards, as ever";
}

// A message that comes up over a first frame still being made in steps (the page's note that
// it keeps nothing) draws that frame at once under its card, and its card hears the taps.
TEST_F(SdlRendererTest, AMessageOverAFirstFrameInTheMakingDrawsItAtOnce) {
  DrawList frame;
  frame.set_background("shaded");
  frame.picture("box", 200, 300);
  Options o = options(720, 1280);
  o.drafts = true;
  o.first_frame_in_steps = true;
  o.modal_messages = false;  // as in a page
  std::string error;
  platform_ = SdlPlatform::create_backend(o, error);
  ASSERT_TRUE(platform_) << error;
  platform_->present(frame);
  ASSERT_TRUE(platform_->preparing());
  platform_->messages().show("Nothing is kept");
  EXPECT_FALSE(platform_->preparing());
  EXPECT_EQ(platform_->rendered_frames(), 1);
  EXPECT_TRUE(platform_->showing_message());
}

}  // namespace
}  // namespace tambrik::platform::sdl::testing

namespace tambrik::platform::sdl::testing {
namespace {

// Uncut, each frame is blended bands of 256 rows, their textures filled straight from the raster:
// drawn, it gives the pixels the cut pieces give (an opaque background, a circle with
// transparent corners, which is cut in five, an opaque box, a strip's second frame).
TEST(ArtPieces, UncutFramesDrawAsTheCutOnes) {
  use_headless_drivers();
  TempFolder folder;
  make_assets(folder.path());
  struct Drawn {
    SDL_Surface* surface;
    std::size_t pieces;
  };
  auto draw = [&](bool cut) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    std::size_t pieces = 0;
    {
      Art art(folder.path() / "art");
      art.set_renderer(renderer);
      art.cut_frames(cut);
      struct Placed {
        const char* look;
        int x, y, frame;
      };
      for (const Placed p : {Placed{"shaded", 0, 0, 0}, Placed{"icon", 300, 500, 0},
                             Placed{"box", 100, 700, 0}, Placed{"strip", 500, 900, 1}}) {
        const engine::Look* look = engine::find_look(kTestLooks, p.look);
        const sdl::Picture* picture = look ? art.picture(*look, 1.0f) : nullptr;
        EXPECT_TRUE(picture) << p.look;
        if (!picture) continue;
        for (const Piece& piece : frame_pieces(*picture, p.frame)) {
          const SDL_Rect to{p.x + piece.at.x, p.y + piece.at.y, piece.at.w, piece.at.h};
          SDL_RenderCopy(renderer, piece.texture, nullptr, &to);
          ++pieces;
        }
      }
      SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    return Drawn{target, pieces};
  };
  const Drawn cut = draw(true);
  const Drawn uncut = draw(false);
  EXPECT_EQ(uncut.pieces, 5u + 1 + 1 + 1) << "the background's 1280 rows in five bands, the others' in one";
  EXPECT_EQ(cut.pieces, 1u + 5 + 1 + 1) << "the circle cut in its middle and four edges, the others whole";
  // The software renderer blends a texture of the raster's own byte order with rounding a
  // little apart from its ARGB one's: a blended edge may differ by two.
  int differing = 0;
  for (int y = 0; y < 1280; ++y) {
    for (int x = 0; x < 720; ++x) {
      const auto channel = [&](const SDL_Surface* s, int shift) {
        return static_cast<int>(static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] >> shift &
                                0xFF);
      };
      for (int shift : {0, 8, 16}) {
        const int d = std::abs(channel(cut.surface, shift) - channel(uncut.surface, shift));
        differing += d > 2;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  SDL_FreeSurface(cut.surface);
  SDL_FreeSurface(uncut.surface);
}

// Uncut pictures kept by an earlier launch are read back a few rows at a time into their bands'
// textures, from a packed file or a raw one: the same pieces, the same pixels as rasterized.
TEST(ArtPieces, UncutPicturesReadBackInBandsDrawAsRasterized) {
  use_headless_drivers();
  TempFolder folder;
  make_assets(folder.path());
  const auto draw = [&](const std::filesystem::path& kept, bool packed, std::size_t& pieces) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    {
      Art art(folder.path() / "art", kept, packed);
      art.set_renderer(renderer);
      art.cut_frames(false);
      for (const char* name : {"shaded", "icon", "strip"}) {
        const engine::Look* look = engine::find_look(kTestLooks, name);
        const sdl::Picture* picture = look ? art.picture(*look, 1.0f) : nullptr;
        EXPECT_TRUE(picture) << name;
        if (!picture) continue;
        for (int frame = 0; frame < static_cast<int>(picture->frames.size()); ++frame) {
          for (const Piece& piece : frame_pieces(*picture, frame)) {
            const SDL_Rect to{100 * frame + piece.at.x, 40 * frame + piece.at.y, piece.at.w, piece.at.h};
            SDL_RenderCopy(renderer, piece.texture, nullptr, &to);
            ++pieces;
          }
        }
      }
      SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    return target;
  };
  const auto pixels = [](const SDL_Surface* s) {
    const auto* p = static_cast<const std::uint32_t*>(s->pixels);
    return std::vector<std::uint32_t>(p, p + s->h * s->pitch / 4);
  };
  for (const bool packed : {true, false}) {
    const std::filesystem::path kept = folder.path() / (packed ? "packed" : "raw");
    std::size_t rasterized_pieces = 0;
    std::size_t read_pieces = 0;
    SDL_Surface* rasterized = draw(kept, packed, rasterized_pieces);
    ASSERT_FALSE(std::filesystem::is_empty(kept));
    for (const auto& file : std::filesystem::directory_iterator(kept)) {
      std::ifstream in(file.path(), std::ios::binary);
      std::string magic(8, '\0');
      in.read(magic.data(), 8);
      EXPECT_EQ(magic, packed ? "TMBRUN01" : "TMBRAS01") << file.path().filename();
    }
    SDL_Surface* read = draw(kept, packed, read_pieces);
    EXPECT_EQ(read_pieces, rasterized_pieces) << (packed ? "packed" : "raw");
    EXPECT_TRUE(pixels(read) == pixels(rasterized)) << (packed ? "packed" : "raw");
    SDL_FreeSurface(rasterized);
    SDL_FreeSurface(read);
  }
}

}  // namespace
}  // namespace tambrik::platform::sdl::testing
