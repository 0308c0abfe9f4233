#include "engine/line_break.h"

namespace tambrik::engine {

// Greedy placeholder: fills each line with as many words as fit.
std::vector<std::string_view> break_lines(std::string_view text, int wrap, const MeasureText& measure) {
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  if (wrap < 1) {
    lines.push_back(text);
    return lines;
  }
  std::size_t line_start = 0;
  std::size_t last_fit_end = std::string_view::npos;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t space = text.find(' ', pos);
    std::size_t word_end = space == std::string_view::npos ? text.size() : space;
    std::string_view candidate = text.substr(line_start, word_end - line_start);
    if (measure(candidate) > wrap && last_fit_end != std::string_view::npos) {
      lines.push_back(text.substr(line_start, last_fit_end - line_start));
      line_start = last_fit_end + 1;
      last_fit_end = std::string_view::npos;
      continue;
    }
    last_fit_end = word_end;
    if (space == std::string_view::npos) break;
    pos = space + 1;
  }
  lines.push_back(text.substr(line_start));
  return lines;
}

}  // namespace tambrik::engine
