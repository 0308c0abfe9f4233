/*
 * Turns a glyph list into ranges of code points and holds the loaded texts to them. Parsing fills
 * the ranges, and the check then walks both languages and the quest with one Checker, which
 * gathers a fault for a text as it meets it. The faults come out in the order of that walk. Their
 * keys take the loader's form, so both kinds of fault point into the content files alike.
 */
#include "content/glyphs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "text/utf8.h"

namespace tambrik::content {
namespace {

// A code point's hex digits after "U+", 4 to 6 of them.
bool parse_point(std::string_view digits, char32_t& out) {
  if (digits.size() < 4 || digits.size() > 6) return false;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // from_chars stops at the first character that is no hex digit, so the end must be compared too:
  // "04G1" would otherwise pass as 4. Six digits can exceed the last code point, hence the upper
  // limit.
  if (error != std::errc{} || end != digits.data() + digits.size() || value > 0x10FFFF) return false;
  out = static_cast<char32_t>(value);
  return true;
}

// U+0410-044F gives 0x410 to 0x44F, and U+0410 alone a range of one. The second half takes bare
// digits, so U+0410-U+044F is refused, as is a range that runs backwards. On false, `range` may be
// half written.
bool parse_entry(std::string_view token, std::pair<char32_t, char32_t>& range) {
  if (!token.starts_with("U+")) return false;
  token.remove_prefix(2);
  const std::size_t dash = token.find('-');
  if (!parse_point(token.substr(0, dash), range.first)) return false;
  range.second = range.first;
  if (dash != std::string_view::npos && !parse_point(token.substr(dash + 1), range.second)) return false;
  return range.second >= range.first;
}

std::string code_point_name(char32_t c) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
  return hex;
}

// Keeps a reference to the glyphs, which must outlive it; `faults` grows over successive checks.
class Checker {
 public:
  explicit Checker(const Glyphs& glyphs) : glyphs_(glyphs) {}

  void check(const std::string& file, const std::string& key, std::string_view text) {
    // A set, so a character used many times is named once, in code point order.
    std::set<char32_t> missing;
    for (std::size_t pos = 0; pos < text.size();) {
      const text::CodePoint cp = text::decode_at(text, pos);
      // Malformed bytes are stepped over without a fault here. The loop relies on the decoder's
      // size being at least 1 for them too.
      if (cp.valid && !glyphs_.has(cp.value)) missing.insert(cp.value);
      pos += cp.size;
    }
    if (missing.empty()) return;
    std::string what = "uses ";
    for (char32_t c : missing) {
      if (c != *missing.begin()) what += ", ";
      what += '"';
      text::append_utf8(what, c);
      what += "\" (" + code_point_name(c) + ")";
    }
    what += ", which the fonts do not carry: add it to content/glyphs.txt";
    faults.push_back({file, key, std::move(what)});
  }

  std::vector<Fault> faults;

 private:
  const Glyphs& glyphs_;
};

void check_node(Checker& checker, const std::string& file, const std::string& prefix, const NodeText& node) {
  checker.check(file, prefix + ".text", node.narration);
  for (std::size_t k = 0; k < node.labels.size(); ++k)
    checker.check(file, prefix + ".labels[" + std::to_string(k) + "]", node.labels[k]);
}

void check_language(Checker& checker, const std::string& code, const Language& language) {
  const std::string story = code + "/story.toml";
  // An empty text yields no fault, so an absent all-endings label needs no test.
  for (const auto& [id, record] : language.nodes) {
    check_node(checker, story, id, record.plain);
    if (record.sword) check_node(checker, story, id + ".sword", *record.sword);
    checker.check(story, id + ".all_endings_label", record.all_endings_label);
  }
  const std::string endings = code + "/endings.toml";
  // Endings are indexed by their own number, so slot 0 is passed over.
  for (std::size_t n = 1; n < language.endings.size(); ++n) {
    checker.check(endings, std::to_string(n) + ".text", language.endings[n].text);
    checker.check(endings, std::to_string(n) + ".caption", language.endings[n].caption);
  }
  for (const auto& [key, text] : language.ui.texts) checker.check(code + "/ui.toml", key, text);
}

}  // namespace

bool Glyphs::has(char32_t c) const {
  // Both ends count, and the ranges may overlap or stand in any order. With no ranges every
  // character is missing.
  return std::any_of(ranges.begin(), ranges.end(),
                     [c](const auto& r) { return c >= r.first && c <= r.second; });
}

Glyphs parse_glyphs(std::string_view text, std::vector<Fault>& faults) {
  Glyphs glyphs;
  int number = 0;
  // `<=` lets a last line without a newline be read, and `end + 1` then passes the size and ends
  // the loop. For "a\nb" the starts are 0 and 2, then 4 stops it.
  for (std::size_t start = 0; start <= text.size(); ++number) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    line = line.substr(0, line.find('#'));
    // Extraction splits on any white space, so the '\r' of a file read in binary mode is dropped
    // too.
    std::istringstream tokens{std::string(line)};
    for (std::string token; tokens >> token;) {
      std::pair<char32_t, char32_t> range;
      if (parse_entry(token, range)) {
        glyphs.ranges.push_back(range);
      } else {
        faults.push_back({std::string(kGlyphsFile), "line " + std::to_string(number + 1),
                          "\"" + token + "\" is neither U+XXXX nor U+XXXX-YYYY"});
      }
    }
  }
  return glyphs;
}

Glyphs load_glyphs(const std::filesystem::path& content_folder, std::vector<Fault>& faults) {
  std::ifstream file(content_folder / kGlyphsFile, std::ios::binary);
  if (!file) {
    faults.push_back(
        {std::string(kGlyphsFile), "", "missing or unreadable: it lists the characters the fonts carry"});
    return {};
  }
  std::ostringstream text;
  text << file.rdbuf();
  return parse_glyphs(text.str(), faults);
}

std::vector<Fault> glyph_faults(const Content& content, const Glyphs& glyphs) {
  Checker checker(glyphs);
  check_language(checker, "ru", content.ru);
  check_language(checker, "en", content.en);
  for (const auto& [name, list] : content.quest.lists) {
    for (std::size_t k = 0; k < list.size(); ++k)
      checker.check("ru/quest.toml", "lists." + name + "[" + std::to_string(k) + "]", list[k]);
  }
  for (const auto& [name, piece] : content.quest.pieces)
    checker.check("ru/quest.toml", "pieces." + name, piece);
  // A member is not moved implicitly on return; without the move the vector would be copied.
  return std::move(checker.faults);
}

}  // namespace tambrik::content
