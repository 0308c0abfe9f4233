#include "engine/pseudo.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "text/letters.h"
#include "text/marks.h"
#include "text/utf8.h"

namespace tambrik::engine {
namespace {

// Wide capitals of each script, so the padding is wider than the letters it imitates.
constexpr std::string_view kWideCyrillic = "\u0428";  // Ш
constexpr std::string_view kWideLatin = "W";

struct Piece {
  std::string_view bytes;  // "?" for a byte that is not UTF-8, counted as a letter-like character
  char32_t value = 0;
};

bool is_mark(char32_t c) { return text::is_opening(c) || text::is_closing(c) || text::is_straight_quote(c); }

std::vector<Piece> pieces_of(std::string_view word) {
  std::vector<Piece> pieces;
  for (std::size_t pos = 0; pos < word.size();) {
    const text::CodePoint cp = text::decode_at(word, pos);
    pieces.push_back(cp.valid ? Piece{word.substr(pos, cp.size), cp.value} : Piece{"?", 0xFFFD});
    pos += cp.size;
  }
  return pieces;
}

}  // namespace

std::string pseudo_localise(std::string_view text) {
  if (text.empty()) return {};
  std::string out = "[";
  out.reserve(text.size() * 2 + 2);
  std::size_t owed = 0;  // padding passed on by words that must keep their shape
  std::string_view wide = kWideLatin;
  std::size_t last_core_end = out.size();
  std::size_t last_padded_end = std::string::npos;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      out += ' ';
      ++pos;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    const std::string_view word = text.substr(pos, end - pos);
    pos = end;
    const std::vector<Piece> pieces = pieces_of(word);
    std::size_t core_begin = 0;
    while (core_begin < pieces.size() && is_mark(pieces[core_begin].value)) ++core_begin;
    std::size_t core_end = pieces.size();
    while (core_end > core_begin && is_mark(pieces[core_end - 1].value)) --core_end;
    const std::size_t core = core_end - core_begin;
    bool letters = false;
    bool cyrillic = false;
    for (std::size_t k = core_begin; k < core_end; ++k) {
      letters = letters || text::is_letter(pieces[k].value);
      cyrillic = cyrillic || text::is_cyrillic(pieces[k].value);
    }
    if (letters) wide = cyrillic ? kWideCyrillic : kWideLatin;

    owed += (core + 2) / 3;
    const bool keeps_shape =
        core == 0 || text::is_dash_word(word) || (core == 1 && text::is_letter(pieces[core_begin].value));
    for (std::size_t k = 0; k < core_end; ++k) out += pieces[k].bytes;
    if (!keeps_shape) {
      for (; owed > 0; --owed) out += wide;
      last_padded_end = out.size();
    }
    if (core > 0) last_core_end = out.size();
    for (std::size_t k = core_end; k < pieces.size(); ++k) out += pieces[k].bytes;
  }
  // Whatever is still owed joins the last padded word: a new word after trailing blanks, or
  // letters glued to a final dash, would change how the text breaks.
  std::string rest;
  for (; owed > 0; --owed) rest += wide;
  out.insert(last_padded_end != std::string::npos ? last_padded_end : last_core_end, rest);
  out += ']';
  return out;
}

}  // namespace tambrik::engine
