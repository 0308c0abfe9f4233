// The web build's fonts, cut down to the characters of content/glyphs.txt, draw every one of
// those characters exactly as the whole fonts do: the same pixels and widths through SDL_ttf,
// hinted both ways the game hints (in full where it measures, lightly where it scales), kerning
// and all.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/glyphs.h"
#include "platform/sdl/text.h"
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

// The labels' first cut (the interface's characters, which the first screens of the page
// draw with before the second download) draws what it has exactly as the cut it gives way to.
TEST(CutFonts, TheFirstCutDrawsItsCharactersAsTheWholeCutDoes) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  const std::string first = TAMBRIK_CUT_FONTS "/first/PTS55F.ttf";
  TTF_Font* probe = TTF_OpenFont(first.c_str(), 20);
  ASSERT_NE(probe, nullptr) << TTF_GetError();
  std::vector<std::string> lines(1);
  int left_out = 0;
  for (const std::string& line : sample_lines()) {
    for (std::size_t at = 0; at < line.size();) {
      const text::CodePoint c = text::decode_at(line, at);
      if (TTF_GlyphIsProvided32(probe, c.value)) {
        if (text::count_code_points(lines.back()) == 40) lines.emplace_back();
        lines.back().append(line, at, c.size);
      } else {
        ++left_out;
      }
      at += c.size;
    }
  }
  TTF_CloseFont(probe);
  EXPECT_GT(left_out, 0) << "the first cut has every character";
  for (const int points : {14, 28, 77}) {
    for (const int hinting : {TTF_HINTING_NORMAL, TTF_HINTING_LIGHT}) {
      for (const std::string& line : lines) {
        SCOPED_TRACE(std::to_string(points) + ", hinting " + std::to_string(hinting) + ": " + line);
        const Drawn whole = draw(TAMBRIK_CUT_FONTS "/PTS55F.ttf", points, hinting, line);
        const Drawn cut = draw(first, points, hinting, line);
        ASSERT_GT(whole.w, 0);
        EXPECT_EQ(cut.w, whole.w);
        EXPECT_TRUE(cut.pixels == whole.pixels);
      }
    }
  }
  TTF_Quit();
}

// With only the first cut here, a text it cannot draw whole waits (never a missing glyph's
// box), and the whole font takes the cut's place once it arrives.
TEST(CutFonts, ATextTheFirstCutLacksAGlyphOfWaitsForTheWholeFont) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("tambrik-first-cut-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "first");
  fs::copy_file(TAMBRIK_CUT_FONTS "/first/PTS55F.ttf", folder / "first" / "PTS55F.ttf");

  std::string error;
  std::unique_ptr<platform::sdl::Text> text =
      platform::sdl::Text::open(folder, screens::kFonts, error, std::nullopt, /*later=*/true);
  ASSERT_TRUE(text) << error;
  const std::string menu = "Начать игру";
  const std::string beyond = "Жёлтый ключ";  // "Ж" is in no interface text
  EXPECT_TRUE(text->ready(engine::Font::label, menu));
  EXPECT_FALSE(text->ready(engine::Font::label, beyond));
  EXPECT_FALSE(text->ready(engine::Font::narration, menu));
  const int measured = text->measure(engine::Font::label, menu);
  EXPECT_GT(measured, 0);

  for (const engine::FontSpec& font : screens::kFonts) {
    fs::copy_file(fs::path(TAMBRIK_CUT_FONTS) / font.file, folder / font.file);
  }
  text->arrived(1.0f);
  EXPECT_TRUE(text->ready(engine::Font::label, beyond));
  EXPECT_TRUE(text->ready(engine::Font::narration, beyond));
  EXPECT_EQ(text->measure(engine::Font::label, menu), measured);
  EXPECT_GT(text->measure(engine::Font::label, beyond), 0);
  text.reset();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tambrik
