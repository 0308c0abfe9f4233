// An SVG rasterized a few rows at a time, or in bands of rows on threads at once, comes out
// as SDL2_image draws it whole, pixel for pixel, however the work is cut: every picture of
// the game's art, and small ones that walk the rasterizer's corners (strokes, gradients, the
// even-odd rule, hidden shapes, the transparent edge whose colour the last pass fills in).
#include "platform/sdl/sliced_svg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sdl/art.h"

namespace tambrik::platform::sdl {
namespace {

namespace fs = std::filesystem;

struct Cut {
  const char* what;
  int rows;  // steps between two stops; 0: never stopped
};
constexpr Cut kCuts[] = {{"a stop after every step", 1}, {"a stop after every 7", 7}, {"in one go", 0}};

// The pixels of a surface, row by row without its padding.
std::vector<unsigned char> pixels(const SDL_Surface* surface) {
  std::vector<unsigned char> out;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch;
    out.insert(out.end(), row, row + surface->w * 4);
  }
  return out;
}

// Rasterized by `draw` (which says what went wrong, or ""), then compared with the whole; ""
// when alike.
std::string compare_with_whole(const std::string& svg, int width, int height,
                               const std::function<std::string(SlicedSvg&)>& draw) {
  SDL_Surface* whole = Art::rasterize_svg(svg, width, height);
  std::unique_ptr<SlicedSvg> sliced = SlicedSvg::start(svg, width, height);
  if (!whole || !sliced) {
    SDL_FreeSurface(whole);
    return whole || sliced ? "one of the two could not draw it" : "";
  }
  std::string error = draw(*sliced);
  SDL_Surface* parts = error.empty() ? sliced->take() : nullptr;
  if (!error.empty()) {
  } else if (!parts) {
    error = "nothing taken";
  } else if (parts->w != whole->w || parts->h != whole->h || parts->format->format != whole->format->format) {
    error = "another size or format";
  } else {
    const std::vector<unsigned char> a = pixels(whole);
    const std::vector<unsigned char> b = pixels(parts);
    for (std::size_t i = 0; i < a.size() && error.empty(); ++i) {
      if (a[i] != b[i]) {
        const std::size_t pixel = i / 4;
        error =
            "pixel " + std::to_string(pixel % whole->w) + "," + std::to_string(pixel / whole->w) + " differs";
      }
    }
  }
  SDL_FreeSurface(parts);
  SDL_FreeSurface(whole);
  return error;
}

// Rasterized in slices of `cut`, then compared with the whole; "" when alike.
std::string compare(const std::string& svg, int width, int height, const Cut& cut) {
  return compare_with_whole(svg, width, height, [&cut](SlicedSvg& sliced) -> std::string {
    int slices = 0;
    while (!sliced.advance([&, steps = 0]() mutable { return cut.rows == 0 || ++steps < cut.rows; })) {
      if (++slices > 1000000) return "never done";
    }
    if (cut.rows == 1 && slices < sliced.height()) return "not cut: " + std::to_string(slices) + " slices";
    return "";
  });
}

struct Bands {
  const char* what;
  int bands;     // 0: a band per row
  bool at_once;  // each on a thread of its own, else one after another from the last up
};
constexpr Bands kBands[] = {{"one band", 1, false},
                            {"two bands, the lower first", 2, false},
                            {"seven bands at once", 7, true},
                            {"a band per row, from the bottom up", 0, false}};

// Rasterized in `how`'s bands, then compared with the whole; "" when alike.
std::string compare(const std::string& svg, int width, int height, const Bands& how) {
  return compare_with_whole(svg, width, height, [&how](SlicedSvg& sliced) -> std::string {
    const int rows = sliced.height();
    const int bands = how.bands > 0 ? how.bands : rows;
    std::vector<std::future<bool>> drawn;
    for (int band = bands - 1; band >= 0; --band) {
      drawn.push_back(
          std::async(how.at_once ? std::launch::async : std::launch::deferred, [&sliced, band, bands, rows] {
            return sliced.draw_band(band * rows / bands, (band + 1) * rows / bands);
          }));
      if (!how.at_once) drawn.back().wait();
    }
    for (std::future<bool>& band : drawn) {
      if (!band.get()) return "a band not drawn";
    }
    if (sliced.done()) return "done before its last pass";
    sliced.finish_bands();
    return "";
  });
}

TEST(SlicedSvgTest, EveryPictureOfTheGameComesOutAsItIsDrawnWhole) {
  const fs::path art = fs::path(std::getenv("TAMBRIK_SOURCE_DIR")) / "assets" / "art";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(art)) {
    if (entry.path().extension() != ".svg") continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string svg{std::istreambuf_iterator<char>(in), {}};
    // Small, so that every file is walked quickly; the cuts fall between rows at any size.
    for (const Cut& cut : {kCuts[0], kCuts[1]}) {
      EXPECT_EQ(compare(svg, 160, 120, cut), "") << entry.path().filename() << ", " << cut.what;
    }
    for (const Bands& bands : kBands)
      EXPECT_EQ(compare(svg, 160, 120, bands), "") << entry.path().filename() << ", " << bands.what;
  }
  EXPECT_GT(files, 10);
}

TEST(SlicedSvgTest, ALargePictureComesOutAsItIsDrawnWhole) {
  const fs::path file = fs::path(std::getenv("TAMBRIK_SOURCE_DIR")) / "assets" / "art" / "backdrop.svg";
  std::ifstream in(file, std::ios::binary);
  const std::string svg{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(svg.empty());
  EXPECT_EQ(compare(svg, 1400, 350, kCuts[1]), "");
  EXPECT_EQ(compare(svg, 1400, 350, kBands[2]), "");
}

struct Case {
  const char* what;
  const char* svg;
  int width, height;
};

// clang-format off
constexpr Case kCases[] = {
  {"strokes with joins and caps",
   R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><path d="M3 3 L37 15 L3 27" fill="none" stroke="#08f" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"/><circle cx="20" cy="15" r="9" fill="none" stroke="red" stroke-width="1.5" stroke-dasharray="3 2"/></svg>)svg",
   123, 91},
  {"gradients, linear and radial",
   R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50"><defs><linearGradient id="a" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#00f" stop-opacity="0.3"/></linearGradient><radialGradient id="b" cx="0.5" cy="0.5" r="0.5" spreadMethod="reflect"><stop offset="0" stop-color="#ff0"/><stop offset="1" stop-color="#0f0"/></radialGradient></defs><rect width="50" height="25" fill="url(#a)"/><ellipse cx="25" cy="37" rx="20" ry="12" fill="url(#b)" opacity="0.7"/></svg>)svg",
   200, 200},
  {"the even-odd rule and a hidden shape",
   R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><path d="M2 2 H18 V18 H2 Z M6 6 H14 V14 H6 Z" fill="#333" fill-rule="evenodd"/><rect width="20" height="20" fill="red" display="none"/></svg>)svg",
   77, 77},
  {"transparent edges, fitted into another shape",
   R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="10"><rect x="2.3" y="1.7" width="25" height="6.2" rx="3" fill="#c84" fill-opacity="0.5"/></svg>)svg",
   97, 200},
  {"one pixel", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1" height="1"><rect width="1" height="1" fill="#fff"/></svg>)svg", 1, 1},
  {"nothing in it", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"></svg>)svg", 16, 16},
  {"no SVG at all", "not a picture", 16, 16},
  {"no size", R"svg(<svg xmlns="http://www.w3.org/2000/svg"><rect width="1" height="1"/></svg>)svg", 16, 16},
};
// clang-format on

TEST(SlicedSvgTest, TheRasterizersCornersComeOutAsTheyAreDrawnWhole) {
  for (const Case& c : kCases) {
    for (const Cut& cut : kCuts)
      EXPECT_EQ(compare(c.svg, c.width, c.height, cut), "") << c.what << ", " << cut.what;
    for (const Bands& bands : kBands)
      EXPECT_EQ(compare(c.svg, c.width, c.height, bands), "") << c.what << ", " << bands.what;
  }
}

TEST(SlicedSvgTest, NothingIsTakenBeforeItIsWhole) {
  const std::string svg = kCases[0].svg;
  std::unique_ptr<SlicedSvg> sliced = SlicedSvg::start(svg, 100, 100);
  ASSERT_TRUE(sliced);
  EXPECT_FALSE(sliced->advance([] { return false; }));
  EXPECT_EQ(sliced->take(), nullptr);
  EXPECT_TRUE(sliced->advance([] { return true; }));
  SDL_Surface* surface = sliced->take();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(sliced->take(), nullptr) << "taken once";
  SDL_FreeSurface(surface);
}

TEST(SlicedSvgTest, BandsAreNotDrawnIntoAPictureAlreadyUnderWay) {
  const std::string svg = kCases[0].svg;
  std::unique_ptr<SlicedSvg> sliced = SlicedSvg::start(svg, 100, 100);
  ASSERT_TRUE(sliced);
  sliced->advance([steps = 0]() mutable { return ++steps < 10; });
  EXPECT_FALSE(sliced->draw_band(0, 100));
  sliced->finish_bands();
  EXPECT_FALSE(sliced->done()) << "its rows are still to draw";
  EXPECT_TRUE(sliced->advance([] { return true; }));
}

}  // namespace
}  // namespace tambrik::platform::sdl
