// The characters the game's fonts carry (content/glyphs.txt). The web build cuts its fonts
// down to them, so the content check holds every text to them: a text with any other
// character would draw a missing glyph.
#pragma once

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "content/content.h"
#include "content/loader.h"

namespace tambrik::content {

inline constexpr std::string_view kGlyphsFile = "glyphs.txt";

struct Glyphs {
  std::vector<std::pair<char32_t, char32_t>> ranges;  // first and last code point of each
  bool has(char32_t c) const;
};

// A glyphs file's text: entries U+XXXX or U+XXXX-YYYY between blanks, '#' to the line's end
// a comment. A bad entry is a fault naming its line; the others still count.
Glyphs parse_glyphs(std::string_view text, std::vector<Fault>& faults);

// The glyphs file of a content folder; a missing or unreadable one is a fault.
Glyphs load_glyphs(const std::filesystem::path& content_folder, std::vector<Fault>& faults);

// One fault for each text that uses a character outside `glyphs`, naming those characters.
std::vector<Fault> glyph_faults(const Content& content, const Glyphs& glyphs);

}  // namespace tambrik::content
