// The writers' rules for the texts' lengths and the captions' one sentence, checked over
// content already loaded.
#include <string>
#include <string_view>
#include <vector>

#include "content/loader.h"
#include "content/text_form.h"
#include "text/letters.h"
#include "text/utf8.h"

namespace tambrik::content {

namespace {

std::string characters(std::size_t n) { return std::to_string(n) + (n == 1 ? " character" : " characters"); }

struct Range {
  std::size_t min;
  std::size_t max;
};

struct LengthRules {
  const char* code;
  Range narration;
  Range label;
  Range all_endings_label;
  Range end_text;
  Range caption;
};

// The writers' ranges; the all-endings label may stray three characters from its target.
constexpr LengthRules kLengthRules[2] = {
    {"ru", {12, 382}, {2, 72}, {33, 39}, {16, 166}, {19, 77}},
    {"en", {13, 376}, {2, 62}, {36, 42}, {21, 158}, {14, 70}},
};

void check_length(std::vector<Fault>& faults, const std::string& file, const std::string& key,
                  std::string_view what, std::string_view text, Range range) {
  if (text.empty()) return;  // absent, or already a fault of its own
  const std::size_t n = text::count_code_points(text);
  if (n >= range.min && n <= range.max) return;
  faults.push_back({file, key,
                    std::string(what) + " has " + characters(n) + " (" + std::to_string(range.min) + " to " +
                        std::to_string(range.max) + " expected)"});
}

bool starts_in_lower_case(std::string_view s) {
  const text::CodePoint c = text::decode_at(s, 0);
  return c.valid && text::is_lower(c.value);
}

// Where a sentence ends inside `s`: a ".", "!", "?" or "…" (with any closing marks after it)
// followed by a blank and by text that starts neither in lower case nor with a dash, which a
// quoted cry may have ("Стой!" — крикнул он). The end of the mark run, or npos for one sentence.
std::size_t sentence_end_inside(std::string_view s) {
  constexpr std::string_view kEnds[] = {".", "!", "?", "\u2026"};
  constexpr std::string_view kClosing[] = {".", "!", "?", "\u2026", "\"", "'", ")", "\u00BB", "\u201D"};
  const auto mark_at = [](std::string_view rest, const auto& marks) -> std::size_t {
    for (std::string_view m : marks) {
      if (rest.starts_with(m)) return m.size();
    }
    return 0;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (mark_at(s.substr(i), kEnds) == 0) continue;
    std::size_t end = i;
    while (const std::size_t m = mark_at(s.substr(end), kClosing)) end += m;
    const std::size_t next = s.find_first_not_of(' ', end);
    if (next == end || next == std::string_view::npos) {
      i = end - 1;
      continue;
    }
    const std::string_view rest = s.substr(next);
    if (!starts_in_lower_case(rest) && !rest.starts_with("\u2014") && !rest.starts_with("\u2013") &&
        !rest.starts_with("- ")) {
      return end;
    }
    i = end - 1;
  }
  return std::string_view::npos;
}

void check_one_sentence(std::vector<Fault>& faults, const std::string& file, const std::string& key,
                        std::string_view caption) {
  const std::size_t end = sentence_end_inside(caption);
  if (end == std::string_view::npos) return;
  faults.push_back({file, key,
                    "caption is more than one sentence (\"" + printable(caption.substr(0, end), 240) +
                        "\" ends one); a caption is a single sentence"});
}

void check_node_lengths(std::vector<Fault>& faults, const std::string& file, const std::string& prefix,
                        const NodeText& text, const LengthRules& rules) {
  check_length(faults, file, prefix + ".text", "narration", text.narration, rules.narration);
  for (std::size_t k = 0; k < text.labels.size(); ++k) {
    check_length(faults, file, prefix + ".labels[" + std::to_string(k) + "]", "label", text.labels[k],
                 rules.label);
  }
}

}  // namespace

std::vector<Fault> length_faults(const Content& content) {
  std::vector<Fault> faults;
  for (const LengthRules& rules : kLengthRules) {
    const Language& lang = std::string_view(rules.code) == "ru" ? content.ru : content.en;
    const std::string story_file = std::string(rules.code) + "/story.toml";
    for (const auto& [id, record] : lang.nodes) {
      check_node_lengths(faults, story_file, id, record.plain, rules);
      if (record.sword) check_node_lengths(faults, story_file, id + ".sword", *record.sword, rules);
      check_length(faults, story_file, id + ".all_endings_label", "all-endings label",
                   record.all_endings_label, rules.all_endings_label);
    }
    const std::string endings_file = std::string(rules.code) + "/endings.toml";
    for (int n = 1; n <= kEndingCount; ++n) {
      const EndingText& ending = lang.endings[static_cast<std::size_t>(n)];
      check_length(faults, endings_file, std::to_string(n) + ".text", "end text", ending.text,
                   rules.end_text);
      check_length(faults, endings_file, std::to_string(n) + ".caption", "caption", ending.caption,
                   rules.caption);
      check_one_sentence(faults, endings_file, std::to_string(n) + ".caption", ending.caption);
    }
  }
  return faults;
}

}  // namespace tambrik::content
