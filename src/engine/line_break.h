// Line breaking for every text of the game: lines are made only at spaces, and no
// line is wider than the wrap width unless one word alone is. Used by the renderer
// and by the content check, with the real font's measure. Standard library only.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace tambrik::engine {

// Width of a piece of text in logical units, in the font it will be drawn with.
using MeasureText = std::function<int(std::string_view)>;

// The lines of `text` for `wrap` (kNoWrap or less than 1: one line). Views into `text`,
// without the spaces at the breaks.
std::vector<std::string_view> break_lines(std::string_view text, int wrap, const MeasureText& measure);

}  // namespace tambrik::engine
