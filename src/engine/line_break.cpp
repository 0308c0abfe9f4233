#include "engine/line_break.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "text/letters.h"
#include "text/marks.h"
#include "text/utf8.h"

namespace tambrik::engine {
namespace {

// Only the ASCII blank breaks: a no-break space is part of its word.
constexpr char kBlank = ' ';

// A last line narrower than this share of the wrap reads as a word left behind.
constexpr std::int64_t kShortLastLineDivisor = 2;
// How much more a short last line costs than the same slack on a full line: enough that
// two lines come out about even instead of one full line and a stray word.
constexpr std::int64_t kShortLastLineWeight = 16;

struct Word {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::int64_t width = 0;
  std::int64_t x = 0;  // left edge if the whole paragraph stood on one line
};

// Compared in order: fewer lines first (balancing must not make the block taller), then
// fewer typographic faults, then the raggedness.
struct Cost {
  int lines = 0;
  int faults = 0;
  std::int64_t badness = 0;
  friend bool operator<(const Cost& a, const Cost& b) {
    return std::tie(a.lines, a.faults, a.badness) < std::tie(b.lines, b.faults, b.badness);
  }
};

struct Layout {
  std::vector<std::string_view> lines;
  std::int64_t widest = 0;
};

std::int64_t measured(const MeasureText& measure, std::string_view piece) {
  return std::max(0, measure(piece));  // a negative width would let lines grow past the wrap
}

// Leading opening marks do not count: "«В" at a line's end is as bad as "в".
bool is_one_letter_word(std::string_view word) {
  std::size_t pos = 0;
  while (pos < word.size()) {
    const text::CodePoint cp = text::decode_at(word, pos);
    if (!cp.valid || !text::is_opening(cp.value)) break;
    pos += cp.size;
  }
  if (pos >= word.size()) return false;
  const text::CodePoint cp = text::decode_at(word, pos);
  return cp.valid && pos + cp.size == word.size() && text::is_letter(cp.value);
}

bool is_only_opening(std::string_view word) {
  for (std::size_t pos = 0; pos < word.size();) {
    const text::CodePoint cp = text::decode_at(word, pos);
    if (!cp.valid || !text::is_opening(cp.value)) return false;
    pos += cp.size;
  }
  return true;
}

// A word that should not begin a line: a closing mark, or a stray run of punctuation such as
// a lone quote. (A dash never can: it is part of the word before it.)
bool leans_back(std::string_view word) {
  const text::CodePoint first = text::decode_at(word, 0);
  if (first.valid && text::is_closing(first.value)) return true;
  for (std::size_t pos = 0; pos < word.size();) {
    const text::CodePoint cp = text::decode_at(word, pos);
    if (!cp.valid || !(text::is_closing(cp.value) || text::is_straight_quote(cp.value))) return false;
    pos += cp.size;
  }
  return true;
}

// A dash between blanks joins the word before it, blanks and all, as a no-break space would:
// a line never starts with one ("Стой!" — крикнул я; "Да", — сказал я).
std::vector<Word> split_words(std::string_view text) {
  std::vector<Word> words;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t begin = text.find_first_not_of(kBlank, pos);
    if (begin == std::string_view::npos) break;
    const std::size_t end = std::min(text.find(kBlank, begin), text.size());
    if (!words.empty() && text::is_dash_word(text.substr(begin, end - begin))) {
      words.back().end = end;
    } else {
      words.push_back({begin, end});
    }
    pos = end;
  }
  return words;
}

// Minimum raggedness over the whole paragraph: best[e] is the cheapest way to set words [0, e).
// Widths are summed from one measure per word and one of the blank, as kerning across a blank
// is negligible; a line's candidates stop once it overflows, so the work is at most quadratic.
Layout lay_out(std::string_view text, int wrap, const MeasureText& measure) {
  Layout layout;
  if (text.empty()) return layout;
  if (wrap < 1) {
    layout.lines.push_back(text);
    return layout;
  }
  std::vector<Word> words = split_words(text);
  if (words.empty()) return layout;
  const std::size_t n = words.size();
  const std::int64_t blank = measured(measure, std::string_view(&kBlank, 1));
  for (std::size_t k = 0; k < n; ++k) {
    Word& w = words[k];
    w.width = measured(measure, text.substr(w.begin, w.end - w.begin));
    if (k > 0) {
      const Word& before = words[k - 1];
      w.x = before.x + before.width + static_cast<std::int64_t>(w.begin - before.end) * blank;
    }
  }
  const auto word_text = [&](std::size_t k) {
    return text.substr(words[k].begin, words[k].end - words[k].begin);
  };
  // keep_with_next[k]: breaking after word k is a typographic fault.
  std::vector<bool> keep_with_next(n, false);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const std::string_view word = word_text(k);
    keep_with_next[k] = is_one_letter_word(word) || is_only_opening(word) || leans_back(word_text(k + 1));
  }

  const std::int64_t limit = wrap;
  std::vector<Cost> best(n + 1);
  std::vector<std::size_t> start(n + 1, 0);
  for (std::size_t e = 1; e <= n; ++e) {
    const std::size_t last = e - 1;
    const bool final_line = e == n;
    for (std::size_t i = last + 1; i-- > 0;) {
      const std::int64_t width = words[last].x + words[last].width - words[i].x;
      // A word too wide on its own still gets its own line; two words never overflow together.
      if (i < last && width > limit) break;
      Cost cost = best[i];
      cost.lines += 1;
      const std::int64_t slack = std::max<std::int64_t>(0, limit - width);
      if (!final_line) {
        if (keep_with_next[last]) cost.faults += 1;
        cost.badness += slack * slack;
      } else if (i > 0) {
        const std::int64_t shortfall = std::max<std::int64_t>(0, limit / kShortLastLineDivisor - width);
        cost.badness += kShortLastLineWeight * shortfall * shortfall;
      }
      // The word alone on its line comes first, so every e gets a candidate.
      if (i == last || cost < best[e]) {
        best[e] = cost;
        start[e] = i;
      }
    }
  }

  std::vector<std::size_t> ends;
  for (std::size_t e = n; e > 0; e = start[e]) ends.push_back(e);
  std::reverse(ends.begin(), ends.end());
  std::size_t first = 0;
  for (std::size_t e : ends) {
    const Word& a = words[first];
    const Word& b = words[e - 1];
    layout.lines.push_back(text.substr(a.begin, b.end - a.begin));
    layout.widest = std::max(layout.widest, b.x + b.width - a.x);
    first = e;
  }
  return layout;
}

}  // namespace

std::vector<std::string_view> break_lines(std::string_view text, int wrap, const MeasureText& measure) {
  return lay_out(text, wrap, measure).lines;
}

LayoutCheck check_layout(std::string_view text, int wrap, const MeasureText& measure) {
  LayoutCheck check;
  if (text.empty()) return check;
  if (wrap < 1) {
    check.lines = 1;
    check.widest = measure(text);
    return check;
  }
  const Layout layout = lay_out(text, wrap, measure);
  check.lines = static_cast<int>(layout.lines.size());
  check.widest = static_cast<int>(std::min<std::int64_t>(layout.widest, INT_MAX));
  check.overflow = layout.widest > wrap;
  return check;
}

}  // namespace tambrik::engine
