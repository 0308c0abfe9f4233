// Every long text of the real content drawn by the window's renderer (dummy video driver,
// software renderer, the game's fonts) at three window sizes: each breaks into the same
// lines at every size, and no drawn line is wider than its wrap, in the text's block and
// in the window's own pixels.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/loader.h"
#include "engine/random.h"
#include "platform/sdl/sdl_backend.h"
#include "quest/quest.h"
#include "screens/fonts.h"
#include "screens/looks.h"
#include "screens/story_presentation.h"
#include "screens/style.h"
#include "screens/world.h"

namespace tambrik::platform::sdl {
namespace {

using engine::DrawOp;
using engine::Font;

struct WindowSize {
  int width, height;
};
// The default window, the logical size, and a narrow one whose scale rounds the fonts badly.
constexpr WindowSize kSizes[] = {{450, 800}, {720, 1280}, {300, 1000}};
constexpr int kQuestStories = 60;

struct Shown {
  std::string where;
  DrawOp op;
};

DrawOp text_op(std::string text, Font font, int wrap) {
  DrawOp op;
  op.kind = DrawOp::Kind::text;
  op.content = std::move(text);
  op.font = font;
  op.wrap = wrap;
  op.x = engine::kScreenWidth / 2;
  op.y = engine::kScreenHeight / 2;
  op.halign = engine::HAlign::centre;
  op.valign = engine::VAlign::middle;
  op.colour = 1;
  return op;
}

// The narration, labels and end texts of both languages and a run of custom-quest stories,
// in the fonts and wraps the screens draw them with.
std::vector<Shown> long_texts() {
  const std::filesystem::path source = TAMBRIK_SOURCE_DIR;
  content::LoadResult loaded = content::load_content(source / "content", screens::story_shapes());
  EXPECT_TRUE(loaded.faults.empty()) << loaded.faults.front().line();
  std::vector<Shown> out;
  auto add = [&](std::string where, const std::string& text, Font font, int wrap) {
    if (!text.empty()) out.push_back({std::move(where), text_op(text, font, wrap)});
  };
  auto add_node = [&](const std::string& where, const content::NodeText& node) {
    add(where + " narration", node.narration, Font::narration, screens::kNarrationWrap);
    for (std::size_t k = 0; k < node.labels.size(); ++k)
      add(where + " label " + std::to_string(k + 1), node.labels[k], Font::label, screens::kLabelWrap);
  };
  for (const auto& [code, language] :
       {std::pair{"ru", &loaded.content.ru}, std::pair{"en", &loaded.content.en}}) {
    for (const auto& [id, record] : language->nodes) {
      add_node(std::string(code) + " " + id, record.plain);
      if (record.sword) add_node(std::string(code) + " " + id + " sword", *record.sword);
    }
    for (int n = 1; n <= content::kEndingCount; ++n) {
      const content::EndingText& ending = language->endings[static_cast<std::size_t>(n)];
      add(std::string(code) + " end text " + std::to_string(n), ending.text, Font::narration, ending.wrap);
    }
  }
  for (int seed = 1; seed <= kQuestStories; ++seed) {
    engine::StdRandom random(static_cast<std::uint64_t>(seed));
    state::Game game;
    const quest::Draws draws = quest::start_quest(game, loaded.content.quest, random);
    for (int stage = 1; stage <= quest::kStageCount; ++stage)
      quest::take_quest_choice(game, loaded.content.quest, draws, 1 + static_cast<int>(random.pick(3)));
    add("quest story " + std::to_string(seed), quest::assemble_story(loaded.content.quest, game), Font::label,
        screens::kQuestWrap);
  }
  return out;
}

class TextWidthTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    texts_ = new std::vector<Shown>(long_texts());
  }
  static void TearDownTestSuite() { delete texts_; }

  std::unique_ptr<SdlPlatform> open(WindowSize size) {
    Options options;
    options.assets = TAMBRIK_ASSETS_DIR;
    options.looks = screens::looks();
    options.fonts = screens::kFonts;
    options.audio = false;
    options.window_width = size.width;
    options.window_height = size.height;
    std::string error;
    std::unique_ptr<SdlPlatform> platform = SdlPlatform::create_backend(options, error);
    EXPECT_TRUE(platform) << error;
    return platform;
  }

  static std::vector<Shown>* texts_;
};

std::vector<Shown>* TextWidthTest::texts_ = nullptr;

SDL_Point block_size(Text& text, const DrawOp& op, float scale) {
  SDL_Point size{0, 0};
  if (SDL_Texture* block = text.block(op, scale)) SDL_QueryTexture(block, nullptr, nullptr, &size.x, &size.y);
  return size;
}

// Width in pixels of the widest line a block may have at `scale`.
int room(const DrawOp& op, float scale) {
  return static_cast<int>(std::floor(static_cast<float>(op.wrap) * scale));
}

TEST_F(TextWidthTest, EveryBlockHoldsTheSameLinesAndNoneIsWiderThanItsWrap) {
  ASSERT_GT(texts_->size(), 800u);
  for (const WindowSize size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    std::unique_ptr<SdlPlatform> platform = open(size);
    ASSERT_TRUE(platform);
    const float scale = platform->letterbox().scale;
    Text& text = platform->text();
    int too_wide = 0;
    int wrong_lines = 0;
    for (const Shown& shown : *texts_) {
      // One line and two lines of this font at this scale: how tall a block of n lines is.
      const int one = block_size(text, text_op("Ж", shown.op.font, shown.op.wrap), scale).y;
      const int skip = block_size(text, text_op("Ж Ж", shown.op.font, 1), scale).y - one;
      const std::size_t lines = text.lines(shown.op).size();
      const SDL_Point drawn = block_size(text, shown.op, scale);
      if (drawn.x > room(shown.op, scale) && ++too_wide <= 5) {
        ADD_FAILURE() << shown.where << ": " << drawn.x << " pixels, the wrap is " << room(shown.op, scale)
                      << "\n"
                      << shown.op.content;
      }
      if (drawn.y != one + static_cast<int>(lines - 1) * skip && ++wrong_lines <= 5) {
        ADD_FAILURE() << shown.where << ": a block " << drawn.y << " pixels tall, for " << lines
                      << " lines of " << skip;
      }
    }
    EXPECT_EQ(too_wide, 0);
    EXPECT_EQ(wrong_lines, 0);
  }
}

TEST_F(TextWidthTest, LinesBreakTheSameInEveryWindow) {
  std::vector<std::vector<std::string>> first;
  for (const WindowSize size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    std::unique_ptr<SdlPlatform> platform = open(size);
    ASSERT_TRUE(platform);
    std::size_t i = 0;
    for (const Shown& shown : *texts_) {
      std::vector<std::string> lines;
      for (std::string_view line : platform->text().lines(shown.op)) lines.emplace_back(line);
      if (first.size() < texts_->size()) {
        first.push_back(std::move(lines));
      } else {
        EXPECT_EQ(lines, first[i]) << shown.where;
      }
      ++i;
    }
  }
}

// The texts that come closest to their wrap, drawn in the window: the ink of the widest
// line stays within the wrap, antialiasing's one pixel aside.
TEST_F(TextWidthTest, TheFullestTextsStayWithinTheirWrapInTheWindow) {
  for (const WindowSize size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    std::unique_ptr<SdlPlatform> platform = open(size);
    ASSERT_TRUE(platform);
    const float scale = platform->letterbox().scale;
    // The three fullest blocks of each font.
    std::vector<std::pair<float, const Shown*>> fullest;
    for (const Shown& shown : *texts_) {
      const int width = block_size(platform->text(), shown.op, scale).x;
      fullest.emplace_back(static_cast<float>(width) / static_cast<float>(room(shown.op, scale)), &shown);
    }
    std::sort(fullest.begin(), fullest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    fullest.resize(6);
    for (const auto& [share, shown] : fullest) {
      engine::DrawList frame;
      frame.set_background("background");
      frame.select_font(shown->op.font, shown->op.halign);
      frame.set_valign(shown->op.valign);
      frame.text(shown->op.content, shown->op.x, shown->op.y, shown->op.wrap,
                 0xFFFFFF);  // white on the dark room
      platform->present(frame);
      SDL_Renderer* renderer = SDL_GetRenderer(platform->window());
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(renderer, &w, &h);
      std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
      SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
      int left = INT_MAX, right = INT_MIN;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const std::uint32_t p =
              pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
          // The room is dark everywhere; ink is the bright white of the text.
          if (((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) > 160 && (p & 0xFF) > 160) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
        }
      }
      ASSERT_LE(left, right) << shown->where << ": nothing drawn";
      EXPECT_LE(right - left + 1, room(shown->op, scale) + 1)
          << shown->where << " (" << share << " of the wrap in its block)";
    }
  }
}

}  // namespace
}  // namespace tambrik::platform::sdl
