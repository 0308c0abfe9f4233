// Line breaking for every text of the game: lines are made only at spaces, and no
// line is wider than the wrap width unless one word alone is. A dash between blanks belongs
// to the word before it, as if a no-break space stood there, so no line starts with a dash.
// Among the valid breaks it keeps one-letter words and closing marks with their words and
// balances the lines. Used by the renderer and by the content check, with the real font's measure.
// Standard library only; it never draws and never caches.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace tambrik::engine {

// Width of a piece of text in logical units, in the font it will be drawn with.
using MeasureText = std::function<int(std::string_view)>;

// The lines of `text` for `wrap` (kNoWrap or less than 1: one line). Views into `text`,
// without the spaces at the breaks; empty text (or, when wrapping, only blanks) gives no lines.
// What gives way when not everything can hold: the width never (bar a word too long alone), the
// line count of filling each line as full as it goes never, then the typographic rules, then
// the balance. Measures each word (a word with its dash as one) and the blank once and sums, so
// kerning across a blank is lost.
std::vector<std::string_view> break_lines(std::string_view text, int wrap, const MeasureText& measure);

// How a text lays out at a wrap width, for the content check.
struct LayoutCheck {
  int lines = 0;
  bool overflow = false;  // some line is wider than the wrap: a word too long on its own
  int widest = 0;         // width of the widest line
};

// The same lines break_lines makes, measured. Without a wrap the text is one line, never overflowing.
LayoutCheck check_layout(std::string_view text, int wrap, const MeasureText& measure);

}  // namespace tambrik::engine
