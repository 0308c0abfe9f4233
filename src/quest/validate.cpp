/*
 * Walks the tables of lists and pieces and looks each name up in the loaded quest, gathering a
 * fault for whatever is missing or breaks its rule. Each text goes through one shared check of its
 * form; a list then gets its own extra rules and a search for repeated entries. A second walk goes
 * the other way, from the loaded names back to the tables, to catch names the tables don't have.
 * Everything appends to one fault vector passed by reference, so a single run reports all problems
 * and the order of calls is the order of the report.
 */
#include "quest/validate.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "content/text_form.h"
#include "quest/quest.h"
#include "quest/tables.h"
#include "text/letters.h"
#include "text/utf8.h"

namespace tambrik::quest {
namespace {

using Faults = std::vector<content::Fault>;

// Each of these would end a query value early once the text is put into the share link. The
// loader reads quest texts like any other; this check is the only one that knows the link.
constexpr std::string_view kLinkBreakers = "&#%+=";

// Words the forms of some lists end on.
constexpr std::array<std::string_view, 9> kAccusativePrepositions = {"в",   "во", "на",    "за",    "под",
                                                                     "про", "о",  "через", "сквозь"};
// Words are compared byte for byte, so these tables must stay lower-case. Each array's size must
// equal its number of words: spare slots would be empty views and would match a text that has no
// last word. This table and kParticles share no word, which keeps the b4 counts from counting one
// entry twice.
constexpr std::array<std::string_view, 13> kSubordinatingConjunctions = {
    "что",   "будто", "словно", "якобы", "чтобы", "как",  "если",
    "когда", "раз",   "хотя",   "пока",  "ибо",   "точно"};
constexpr std::array<std::string_view, 17> kParticles = {
    "ведь", "небось", "же",      "ли",    "даже", "всё-таки", "все-таки", "вот", "уж",
    "ну",   "мол",    "дескать", "разве", "лишь", "только",   "именно",   "и"};

template <std::size_t N>
bool one_of(std::string_view word, const std::array<std::string_view, N>& words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Returns the whole text when it has no blank, and an empty view when it ends with one. Callers
// whose texts end with a blank must therefore strip it first, as last_word_lower does.
std::string_view last_word(std::string_view s) {
  const std::size_t blank = s.rfind(' ');
  return blank == std::string_view::npos ? s : s.substr(blank + 1);
}

// An empty text has no last code point and counts as not ending with a letter, so a text that is
// nothing but its suffix fails the letter rule.
bool has_letter_at_end(std::string_view s) {
  const std::optional<char32_t> c = text::last_code_point(s);
  return c && text::is_letter(*c);
}

// The faults of one text against its form; `key` names it in each fault.
void check_text(std::string_view text, const Form& form, const std::string& key, Faults& faults) {
  const auto fault = [&](std::string what) {
    faults.push_back({std::string(kQuestFile), key, in_quotes(text) + ": " + std::move(what)});
  };
  // This has to come first: front() and back() further down need at least one character.
  if (text.empty()) {
    faults.push_back({std::string(kQuestFile), key, "is empty"});
    return;
  }
  // The form every shown text has; a text that fails it may not even print, so it is not quoted.
  if (std::optional<std::string> bad = content::text_form_fault(text)) {
    faults.push_back({std::string(kQuestFile), key, *bad});
    return;
  }
  // One fault for each kind of character, however often it occurs: "a&b&c=d" gives two, for "&"
  // and "=".
  for (char c : kLinkBreakers) {
    if (text.find(c) != std::string_view::npos) {
      fault("contains " + in_quotes(std::string(1, c)) + ", which would break the share link");
    }
  }
  if (text.find('"') != std::string_view::npos)
    fault("contains a double quotation mark; the story quotes with it");
  if (text.find("  ") != std::string_view::npos) fault("has two blanks in a row");

  // The start and the end are judged separately, and each adds at most one fault through its
  // else-if chain, so one mistake there is not reported under several names. The checks above are
  // independent and can all fire together.
  if (!text.starts_with(form.prefix)) {
    fault("must start with " + in_quotes(form.prefix));
  } else {
    const std::string_view rest = text.substr(form.prefix.size());
    // The value may be used only when valid is set, which is why each case test below asks for
    // valid first.
    const text::CodePoint first = text::decode_at(rest, 0);
    if (form.prefix.empty() && text.front() == ' ') {
      fault("must not start with a blank");
    } else if (form.first == Case::upper && !(first.valid && text::is_upper(first.value))) {
      fault(form.prefix.empty() ? "must start with a capital letter"
                                : "must have a capital letter after " + in_quotes(form.prefix));
    } else if (form.first == Case::lower && !(first.valid && text::is_lower(first.value))) {
      fault(form.prefix.empty() ? "must start with a lower-case letter"
                                : "must have a lower-case letter after " + in_quotes(form.prefix));
    } else if (form.first == Case::any && rest.starts_with(' ')) {
      fault("must start with exactly " + in_quotes(form.prefix));
    }
  }

  if (!text.ends_with(form.suffix)) {
    fault(form.suffix.empty() ? "must not end with a blank" : "must end with " + in_quotes(form.suffix));
  } else {
    // The subtraction can't wrap, because ends_with has just shown that the text is at least as
    // long as the suffix. For the suffix "." and the text "abc!." the body is "abc!", which fails
    // when a letter is required and passes when it is not.
    const std::string_view body = text.substr(0, text.size() - form.suffix.size());
    if (form.suffix.empty() && text.back() == ' ') {
      fault("must not end with a blank");
    } else if (form.letter_before_suffix && !has_letter_at_end(body)) {
      fault(form.suffix.empty() ? "must end with a letter, without any mark"
                                : "must have a letter right before " + in_quotes(form.suffix));
    } else if (!form.letter_before_suffix && body.ends_with(' ')) {
      fault("must end with exactly " + in_quotes(form.suffix));
    }
  }
}

// Counts over a whole list that the design fixes.
struct Count {
  std::string_view what;
  std::size_t want;
  std::function<bool(std::string_view)> holds;
};

// The count must match exactly; too many is as much a fault as too few. The fault names the list
// and not an entry, since no single entry is to blame.
void check_count(const std::vector<std::string>& entries, const Count& count, std::string_view list,
                 Faults& faults) {
  const std::size_t got =
      static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), count.holds));
  if (got != count.want) {
    faults.push_back({std::string(kQuestFile), "lists." + std::string(list),
                      std::to_string(got) + " entries " + std::string(count.what) + ", want " +
                          std::to_string(count.want)});
  }
}

// Takes off one blank at most. Without this step "потому что " would have an empty last word; with
// it the last word is "что", so a conjunction of several words is found by its final one.
std::string_view before_final_blank(std::string_view s) {
  return s.ends_with(' ') ? s.substr(0, s.size() - 1) : s;
}

// An opening may be one word long ("Небось "), so its last word can be capitalised.
std::string last_word_lower(std::string_view s) { return lower_first(last_word(before_final_blank(s))); }
bool ends_with_conjunction(std::string_view s) {
  return one_of(last_word_lower(s), kSubordinatingConjunctions);
}
bool ends_with_comma(std::string_view s) { return before_final_blank(s).ends_with(','); }
bool ends_with_particle(std::string_view s) { return one_of(last_word_lower(s), kParticles); }

bool first_is_upper(std::string_view s) {
  const text::CodePoint d = text::decode_at(s, 0);
  return d.valid && text::is_upper(d.value);
}

// The extra rules of each list, beyond its size and form.
void check_list_rules(List list, const std::vector<std::string>& entries, Faults& faults) {
  const std::string_view list_name = name(list);
  // A rule returns nothing for a good entry and the complaint for a bad one; the key and the
  // quoted text are added here.
  const auto each = [&](const std::function<std::optional<std::string>(std::string_view)>& rule) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (std::optional<std::string> what = rule(entries[i])) {
        faults.push_back({std::string(kQuestFile),
                          "lists." + std::string(list_name) + "[" + std::to_string(i) + "]",
                          in_quotes(entries[i]) + ": " + *what});
      }
    }
  };
  switch (list) {
    case List::c1:
      check_count(entries, {"of several words", 4, [](std::string_view s) { return s.find(' ') != s.npos; }},
                  list_name, faults);
      break;
    case List::g1:
      check_count(entries,
                  {"ending with a preposition", 2,
                   [](std::string_view s) { return one_of(last_word(s), kAccusativePrepositions); }},
                  list_name, faults);
      break;
    case List::g3:
      each([](std::string_view s) -> std::optional<std::string> {
        // The blank is required because last_word returns a lone word whole, so "на" by itself
        // would otherwise pass. The words before the preposition are not examined.
        if (s.find(' ') == s.npos || !one_of(last_word(s), kAccusativePrepositions)) {
          return "must be an infinitive followed by a preposition that takes the accusative";
        }
        return std::nullopt;
      });
      break;
    case List::c3:
      check_count(entries, {"capitalised (proper names)", 8, first_is_upper}, list_name, faults);
      break;
    case List::b4:
      each([](std::string_view s) -> std::optional<std::string> {
        // The three endings exclude each other: a comma stays attached to the last word, so "что,"
        // is not found in either word table. An entry thus adds to one of the three counts below
        // at most, and together they ask for 10 + 2 + 3 = 15 entries.
        if (ends_with_comma(s) || ends_with_conjunction(s) || ends_with_particle(s)) return std::nullopt;
        return "must end with a subordinating conjunction, a comma or a particle before its blank";
      });
      check_count(entries, {"ending with a subordinating conjunction", 10, ends_with_conjunction}, list_name,
                  faults);
      check_count(entries, {"ending with a comma", 2, ends_with_comma}, list_name, faults);
      check_count(entries, {"ending with a particle", 3, ends_with_particle}, list_name, faults);
      break;
    case List::g4:
      each([](std::string_view s) -> std::optional<std::string> {
        // Just one "!" is taken off, so "abc!" passes and "abc!!" fails, as its remainder still
        // ends with a mark.
        if (s.ends_with("!") ? !has_letter_at_end(s.substr(0, s.size() - 1)) : !has_letter_at_end(s)) {
          return "must end with a letter or with one \"!\" after a letter";
        }
        if (!s.starts_with(" — ")) {
          // Offset 1 is in bytes and steps over a leading blank, which takes one byte, to the
          // first character of the predicate.
          const text::CodePoint d = text::decode_at(s, 1);
          if (!d.valid || !text::is_lower(d.value))
            return "must go on with \" — \" or a lower-case predicate";
        }
        return std::nullopt;
      });
      check_count(
          entries,
          {"with a dash and a noun phrase", 11, [](std::string_view s) { return s.starts_with(" — "); }},
          list_name, faults);
      check_count(entries, {"ending with \"!\"", 2, [](std::string_view s) { return s.ends_with("!"); }},
                  list_name, faults);
      break;
    case List::g7:
      each([](std::string_view s) -> std::optional<std::string> {
        // "?!" must be tried first: it ends with "!" too, and taking off one byte would leave "?"
        // where a letter is needed. For an empty entry size() - 1 wraps to the largest value,
        // which substr cuts to the text's length, so the body is empty and the rule reports it.
        const std::string_view body =
            s.ends_with("?!") ? s.substr(0, s.size() - 2) : s.substr(0, s.size() - 1);
        if (!has_letter_at_end(body)) return "must end with \"!\" or \"?!\" right after a letter";
        return std::nullopt;
      });
      check_count(entries, {"ending with \"?!\"", 1, [](std::string_view s) { return s.ends_with("?!"); }},
                  list_name, faults);
      break;
    default:
      break;
  }
}

// Each entry is compared with those before it, and the first match ends the search, so an entry
// gets one fault at most. For A, B, A, A, entries 2 and 3 are both reported as repeating entry 0.
// Only identical bytes count; a difference in case makes two texts distinct.
void check_repeats(std::string_view list, const std::vector<std::string>& entries, Faults& faults) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (entries[i] == entries[j]) {
        faults.push_back({std::string(kQuestFile),
                          "lists." + std::string(list) + "[" + std::to_string(i) + "]",
                          in_quotes(entries[i]) + ": repeats entry " + std::to_string(j)});
        break;
      }
    }
  }
}

}  // namespace

std::vector<content::Fault> validate(const content::Quest& quest) {
  Faults faults;
  for (const ListDef& def : kLists) {
    const std::string key = "lists." + std::string(def.name);
    auto it = quest.lists.find(def.name);
    if (it == quest.lists.end()) {
      faults.push_back({std::string(kQuestFile), key, "is missing"});
      continue;
    }
    const std::vector<std::string>& entries = it->second;
    // A wrong size doesn't stop the checks. The loops below run over the entries really there, so
    // a short list is never read past its end and surplus entries are checked too.
    if (entries.size() != def.entries) {
      faults.push_back(
          {std::string(kQuestFile), key,
           "has " + std::to_string(entries.size()) + " entries, want " + std::to_string(def.entries)});
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
      check_text(entries[i], def.form, key + "[" + std::to_string(i) + "]", faults);
    }
    check_list_rules(def.list, entries, faults);
    check_repeats(def.name, entries, faults);
  }
  // Pieces are single texts, so their keys carry no index and the form is all that is checked.
  for (const PieceDef& def : kPieces) {
    const std::string key = "pieces." + std::string(def.name);
    auto it = quest.pieces.find(def.name);
    if (it == quest.pieces.end()) {
      faults.push_back({std::string(kQuestFile), key, "is missing"});
      continue;
    }
    check_text(it->second, def.form, key, faults);
  }
  // A misspelt name would otherwise leave its text unused and the real one missing.
  for (const auto& entry : quest.lists) {
    const std::string& list_name = entry.first;
    if (std::none_of(kLists.begin(), kLists.end(), [&](const ListDef& d) { return d.name == list_name; })) {
      faults.push_back({std::string(kQuestFile), "lists." + list_name, "is not a list the quest draws from"});
    }
  }
  for (const auto& entry : quest.pieces) {
    const std::string& piece_name = entry.first;
    if (std::none_of(kPieces.begin(), kPieces.end(),
                     [&](const PieceDef& d) { return d.name == piece_name; })) {
      faults.push_back({std::string(kQuestFile), "pieces." + piece_name, "is not a piece the quest uses"});
    }
  }
  return faults;
}

}  // namespace tambrik::quest
