// Whether the story's texts fit their places on screen with the real fonts: measured with
// SDL_ttf (no window: TTF_Init only) and broken into lines by the game's own line breaking.
// Reads content, fonts, looks and layout; draws nothing.
#pragma once

#include <SDL_ttf.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/content.h"
#include "content/loader.h"
#include "engine/draw_list.h"

namespace tambrik::tools {

// The game's three fonts at their logical sizes, as the renderer opens them.
class FontMeasure {
 public:
  // Every font of screens::kFonts from `folder`; nullptr and one line naming the file otherwise.
  static std::unique_ptr<FontMeasure> open(const std::filesystem::path& folder, std::string& error);
  ~FontMeasure();
  FontMeasure(const FontMeasure&) = delete;
  FontMeasure& operator=(const FontMeasure&) = delete;

  int width(engine::Font role, std::string_view text) const;  // logical units
  int line_skip(engine::Font role) const;
  int height(engine::Font role) const;
  // Lines of `role` whose block (stacked by the line skip, as drawn) fits in `room` units.
  int lines_in(engine::Font role, int room) const;

 private:
  FontMeasure() = default;
  TTF_Font* font(engine::Font role) const;
  std::array<TTF_Font*, 3> fonts_{};
};

// Text never touches the edge of the card or button it sits on.
inline constexpr int kTextMargin = 20;
// End texts are read at a glance above the new ending's badge: the writers keep them short.
inline constexpr int kEndTextLines = 5;

// Lines of narration the card holds at `node`: the backdrop's height around the narration's
// anchor, below the call picture where one is drawn.
int narration_lines(const FontMeasure& fonts, std::string_view node);
// Lines of a label a choice button holds.
int label_lines(const FontMeasure& fonts);

// The fullest text of one kind, for the report: how close the writing runs to the limit.
struct Fullest {
  std::string_view kind;  // "narration", "narration at a call node", "label", "end text"
  int lines = 0;
  int held = 0;       // lines its place holds
  std::string where;  // "ru/story.toml: 3b.text"
};

struct FitReport {
  std::vector<content::Fault> faults;
  std::vector<Fullest> fullest;  // one per kind met
};

// Every narration, label, all-endings label and end text of both languages that takes more
// lines than its place holds, or has a word wider than its wrap width.
FitReport check_fit(const content::Content& content, const FontMeasure& fonts);

}  // namespace tambrik::tools
