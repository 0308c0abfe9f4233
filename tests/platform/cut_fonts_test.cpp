// The web build's fonts, cut down to the characters of content/glyphs.txt, draw every one of
// those characters exactly as the whole fonts do: the same pixels and widths through SDL_ttf,
// hinted both ways the game hints (in full where it measures, lightly where it scales), kerning
// and all.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/glyphs.h"
#include "screens/fonts.h"
#include "text/utf8.h"

namespace tambrik {
namespace {

// Every character of the glyphs file in lines of a few dozen, then pairs that kern.
std::vector<std::string> sample_lines() {
  std::vector<content::Fault> faults;
  const content::Glyphs glyphs = content::load_glyphs(TAMBRIK_SOURCE_DIR "/content", faults);
  EXPECT_TRUE(faults.empty());
  std::vector<std::string> lines(1);
  for (const auto& [first, last] : glyphs.ranges) {
    for (char32_t c = first; c <= last; ++c) {
      if (text::count_code_points(lines.back()) == 40) lines.emplace_back();
      text::append_utf8(lines.back(), c);
    }
  }
  lines.push_back("AV To Wa Ty «Тамбрик» — Ту Уа ГА Ёж… «Yes», он сказал.");
  return lines;
}

struct Drawn {
  int w = 0, h = 0;
  std::vector<unsigned char> pixels;
};

Drawn draw(const std::string& file, int points, int hinting, const std::string& line) {
  Drawn out;
  TTF_Font* font = TTF_OpenFont(file.c_str(), points);
  if (!font) {
    ADD_FAILURE() << file << ": " << TTF_GetError();
    return out;
  }
  TTF_SetFontHinting(font, hinting);
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{0, 0, 0, 255});
  if (s) {
    out.w = s->w;
    out.h = s->h;
    for (int y = 0; y < s->h; ++y) {
      const auto* row =
          static_cast<const unsigned char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
      out.pixels.insert(out.pixels.end(), row, row + s->w * 4);
    }
    SDL_FreeSurface(s);
  }
  TTF_CloseFont(font);
  return out;
}

TEST(CutFonts, DrawEveryCharacterOfTheGlyphsFileAsTheWholeFontsDo) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  const std::vector<std::string> lines = sample_lines();
  for (const engine::FontSpec& font : screens::kFonts) {
    for (const int points : {font.size / 2, font.size, font.size * 2 + 1}) {
      for (const int hinting : {TTF_HINTING_NORMAL, TTF_HINTING_LIGHT})
        for (const std::string& line : lines) {
          SCOPED_TRACE(std::string(font.file) + " at " + std::to_string(points) + ", hinting " +
                       std::to_string(hinting) + ": " + line);
          const Drawn whole =
              draw(std::string(TAMBRIK_WHOLE_FONTS "/") + std::string(font.file), points, hinting, line);
          const Drawn cut =
              draw(std::string(TAMBRIK_CUT_FONTS "/") + std::string(font.file), points, hinting, line);
          ASSERT_GT(whole.w, 0);
          EXPECT_EQ(cut.w, whole.w);
          EXPECT_EQ(cut.h, whole.h);
          EXPECT_TRUE(cut.pixels == whole.pixels);
        }
    }
  }
  TTF_Quit();
}

}  // namespace
}  // namespace tambrik
