/*
 * Looks through the custom quest's Russian texts for words spelt without their ё, and prints two
 * of its lists against each other for a person to read. For the spelling, each list entry and
 * piece is cut into words, each word is lowercased and looked up whole in a fixed table, and a hit
 * becomes a fault with the key of its text. The printing makes no judgement and yields no faults.
 */
#include "quest_review.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "quest/validate.h"
#include "text/letters.h"
#include "text/utf8.h"

namespace tambrik::tools {
namespace {

// Both forms are lowercase, since `without` is compared with a lowercased word. A capitalised
// entry would never match.
struct Yo {
  std::string_view without;
  std::string_view with;
};

// Forms that are only ever spelt with ё, so the bare е is a slip and never a different word
// ("все" and "всё" are both words and cannot be told apart here: a reader has to).
// clang-format off
constexpr std::array<Yo, 64> kYo = {{
  {"еще", "ещё"},             {"ее", "её"},               {"мое", "моё"},
  {"твое", "твоё"},           {"свое", "своё"},           {"все-таки", "всё-таки"},
  {"елка", "ёлка"},           {"елки", "ёлки"},           {"елки-палки", "ёлки-палки"},
  {"еж", "ёж"},               {"ежик", "ёжик"},           {"ежики", "ёжики"},
  {"ежиков", "ёжиков"},       {"ежика", "ёжика"},         {"зеленый", "зелёный"},
  {"зеленая", "зелёная"},     {"зеленое", "зелёное"},     {"зеленого", "зелёного"},
  {"зеленую", "зелёную"},     {"зеленые", "зелёные"},     {"черный", "чёрный"},
  {"черная", "чёрная"},       {"черное", "чёрное"},       {"черного", "чёрного"},
  {"черную", "чёрную"},       {"черные", "чёрные"},       {"желтый", "жёлтый"},
  {"теплый", "тёплый"},       {"темный", "тёмный"},       {"легкий", "лёгкий"},
  {"веселый", "весёлый"},     {"тяжелый", "тяжёлый"},     {"щетка", "щётка"},
  {"щетку", "щётку"},         {"щеку", "щёку"},           {"ученые", "учёные"},
  {"ученый", "учёный"},       {"жует", "жуёт"},           {"кладет", "кладёт"},
  {"идет", "идёт"},           {"поет", "поёт"},           {"пьет", "пьёт"},
  {"живет", "живёт"},         {"несет", "несёт"},         {"ведет", "ведёт"},
  {"сдается", "сдаётся"},     {"селедка", "селёдка"},     {"селедку", "селёдку"},
  {"селедкой", "селёдкой"},   {"чечетка", "чечётка"},     {"чечетку", "чечётку"},
  {"вертолет", "вертолёт"},   {"вертолетом", "вертолётом"}, {"самолет", "самолёт"},
  {"самолетом", "самолётом"}, {"мед", "мёд"},             {"продает", "продаёт"},
  {"отдает", "отдаёт"},       {"дает", "даёт"},           {"ждет", "ждёт"},
  {"зовет", "зовёт"},         {"плывет", "плывёт"},       {"ползет", "ползёт"},
  {"смеется", "смеётся"},
}};
// clang-format on

std::string lower(std::string_view word) {
  std::string out;
  for (std::size_t at = 0; at < word.size();) {
    const text::CodePoint d = text::decode_at(word, at);
    // One undecodable byte gives the whole word back as it came, not a half-lowered copy.
    if (!d.valid) return std::string(word);
    text::append_utf8(out, text::to_lower(d.value));
    at += d.size;
  }
  return out;
}

// The words of a text: runs of letters and inner hyphens ("Ёлки-палки").
std::vector<std::string_view> words_of(std::string_view text) {
  // The words are views into `text`, which has to outlive them.
  std::vector<std::string_view> words;
  std::size_t begin = std::string_view::npos;
  // The bound is <= so that one more turn runs at the end of the text and closes a word that
  // reaches the last byte.
  for (std::size_t at = 0; at <= text.size();) {
    const text::CodePoint d = text::decode_at(text, at);  // past the end: not valid, ends the last word
    // A hyphen counts only once a word has begun, so a dash standing alone starts nothing.
    const bool part =
        d.valid && (text::is_letter(d.value) || (d.value == '-' && begin != std::string_view::npos));
    if (part && begin == std::string_view::npos) begin = at;
    if (!part && begin != std::string_view::npos) {
      // Hyphens at the end are cut off, so "еще-" is looked up as "еще". The word can't become
      // empty, because it begins with a letter.
      std::string_view word = text.substr(begin, at - begin);
      while (word.ends_with('-')) word.remove_suffix(1);
      words.push_back(word);
      begin = std::string_view::npos;
    }
    // The loop needs a size above zero for invalid input as well, or it would stay on the same
    // byte.
    at += d.size;
  }
  return words;
}

// Adds a fault for each matching word, so a text with two slips is named twice under the same key.
void check_text(std::string_view text, const std::string& key, std::vector<content::Fault>& faults) {
  for (std::string_view word : words_of(text)) {
    const std::string bare = lower(word);
    // Only whole words match: "елки-палки" is found by its own entry, not by "елки".
    const auto it = std::find_if(kYo.begin(), kYo.end(), [&](const Yo& y) { return y.without == bare; });
    if (it == kYo.end()) continue;
    // The fault quotes the word as written but the right form in lowercase: "Еще" is answered with
    // "ещё".
    faults.push_back({std::string(quest::kQuestFile), key,
                      "\"" + std::string(text) + "\": \"" + std::string(word) + "\" is written with ё: \"" +
                          std::string(it->with) + "\""});
  }
}

}  // namespace

// List entries come first and then pieces, with keys such as "lists.c1[0]", counted from zero.
std::vector<content::Fault> yo_faults(const content::Quest& quest) {
  std::vector<content::Fault> faults;
  for (const auto& [name, entries] : quest.lists) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      check_text(entries[i], "lists." + name + "[" + std::to_string(i) + "]", faults);
    }
  }
  for (const auto& [name, text] : quest.pieces) check_text(text, "pieces." + name, faults);
  return faults;
}

void print_g3_places(const content::Quest& quest, std::ostream& out) {
  const auto g3 = quest.lists.find("g3");
  const auto c1 = quest.lists.find("c1");
  // Without both lists there is nothing to pair, so not even the heading is printed.
  if (g3 == quest.lists.end() || c1 == quest.lists.end()) return;
  out << "custom quest, every g3 with every c1 place (" << g3->second.size() << " x " << c1->second.size()
      << "), for reading:\n";
  for (const std::string& verb : g3->second) {
    out << "  " << verb << ":";
    for (std::size_t i = 0; i < c1->second.size(); ++i) out << (i ? ", " : " ") << c1->second[i];
    out << "\n";
  }
}

}  // namespace tambrik::tools
