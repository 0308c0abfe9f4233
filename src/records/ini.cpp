#include "records/ini.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace tambrik::records {
namespace {

constexpr std::string_view kSpace = " \t\r\v\f";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kSpace);
  return s.substr(first, last - first + 1);
}

// Other tools quote values ("1.000000") or add a comment after them; only a `;` or `#` after
// a space starts one, so a value like "a;b" stays whole.
std::string_view unquote(std::string_view raw) {
  if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'')) {
    const auto close = raw.find(raw.front(), 1);
    if (close == std::string_view::npos) return raw;  // torn quote: not a value we can trust
    return trim(raw.substr(1, close - 1));
  }
  for (std::size_t i = 1; i < raw.size(); ++i) {
    if ((raw[i] == ';' || raw[i] == '#') && kSpace.find(raw[i - 1]) != std::string_view::npos) {
      return trim(raw.substr(0, i));
    }
  }
  return raw;
}

// The one number form a record value may take: digits with an optional fraction (either side
// of the point may be empty, not both) and an optional exponent. No sign here, no "+", no hex,
// no spaces: the caller has taken the minus off.
struct DecimalForm {
  bool whole = false;           // the text is exactly one such number
  std::size_t digits = 0;       // digits before the exponent
  std::size_t fraction = 0;     // of those, after the point
  std::size_t exponent_at = 0;  // index of 'e' / 'E', or the text's size
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

DecimalForm decimal_form(std::string_view s) {
  DecimalForm form;
  std::size_t i = 0;
  while (i < s.size() && is_digit(s[i])) ++i;
  form.digits = i;
  if (i < s.size() && s[i] == '.') {
    const std::size_t start = ++i;
    while (i < s.size() && is_digit(s[i])) ++i;
    form.fraction = i - start;
    form.digits += form.fraction;
  }
  if (form.digits == 0) return form;
  form.exponent_at = i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == start) return form;
  }
  form.whole = i == s.size();
  return form;
}

// "inf", "infinity" and "nan" in any case: what the writer prints for such values.
std::optional<double> special_number(std::string_view s) {
  auto is = [s](std::string_view word) {
    if (s.size() != word.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if ((s[i] | 0x20) != word[i]) return false;
    }
    return true;
  };
  if (is("inf") || is("infinity")) return std::numeric_limits<double>::infinity();
  if (is("nan")) return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

// Up to 15 digits and no exponent: an integer below 2^53 divided by an exact power of ten,
// which is correctly rounded. Every value the game writes, and the hand-edited "1.0" or
// "0.85", takes this way.
std::optional<double> exact_decimal(std::string_view s, const DecimalForm& form) {
  constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (form.digits > 15 || form.exponent_at != s.size()) return std::nullopt;
  std::uint64_t mantissa = 0;
  for (const char c : s) {
    if (is_digit(c)) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return static_cast<double>(mantissa) / kPowers[form.fraction];
}

// Any other number of the form, converted by the C library in the "C" locale, so that a
// player's locale never changes what the point means. Out of range (too big, or too small to
// be anything but zero): not a number we could have written.
std::optional<double> convert_in_c_locale(std::string_view s) {
  const std::string text(s);
  char* end = nullptr;
  errno = 0;
#if defined(__GLIBC__)
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
  const double value = c_locale ? ::strtod_l(text.c_str(), &end, c_locale) : std::strtod(text.c_str(), &end);
#else
  // Other C libraries this game is built with (musl, emscripten's) read the point whatever the locale.
  const double value = std::strtod(text.c_str(), &end);
#endif
  if (end != text.c_str() + text.size()) return std::nullopt;
  if (errno == ERANGE && (value == 0 || std::isinf(value))) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> parse_number(std::string_view raw) {
  std::string_view value = unquote(trim(raw));
  const bool negative = value.starts_with('-');
  if (negative) value.remove_prefix(1);
  if (const auto special = special_number(value)) return negative ? -*special : *special;

  const DecimalForm form = decimal_form(value);
  if (!form.whole) return std::nullopt;
  if (const auto exact = exact_decimal(value, form)) return negative ? -*exact : *exact;
  const auto converted = convert_in_c_locale(value);
  if (!converted) return std::nullopt;
  return negative ? -*converted : *converted;
}

std::string format_number(double value) {
  // 2^53: every whole double below it prints exactly as an integer.
  constexpr double kExactWhole = 9007199254740992.0;
  char buf[64];
  std::to_chars_result r;
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < kExactWhole) {
    r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
  } else {
    r = std::to_chars(buf, buf + sizeof buf, value);
  }
  return std::string(buf, r.ptr);
}

IniDocument IniDocument::parse(std::string_view text) {
  IniDocument doc;
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());

  // Sections and keys are found by name through these while parsing: every record operation
  // parses the whole file, and a planted file of thousands of keys must not take quadratic time.
  // The nameless section is kept apart and put first at the end, so indexes never shift.
  using KeyIndex = std::unordered_map<std::string_view, std::size_t>;
  std::unordered_map<std::string_view, std::size_t> section_at;
  std::vector<KeyIndex> keys_of;  // one per section in doc.sections_
  Section nameless;
  KeyIndex nameless_keys;

  // Keys before any header belong to the nameless section; after a broken header they belong
  // to no section we know of, so they are dropped rather than given to the one before it.
  // "[]" is the nameless section too, which exists only once it has a key: an empty one could
  // not be written back, since it has no header line.
  constexpr std::size_t kNameless = std::string_view::npos;
  std::size_t current = kNameless;
  bool in_known_section = true;
  while (!text.empty()) {
    const auto eol = text.find('\n');
    const std::string_view line = trim(text.substr(0, eol));
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);

    // A BOM past the start is junk; a key starting with one could not be written first.
    if (line.empty() || line.front() == ';' || line.front() == '#' || line.starts_with(kBom)) continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      in_known_section = close != std::string_view::npos;
      if (!in_known_section) continue;
      const std::string_view name = trim(line.substr(1, close - 1));
      if (name.empty()) {
        current = kNameless;
        continue;
      }
      const auto [it, added] = section_at.try_emplace(name, doc.sections_.size());
      if (added) {
        doc.sections_.push_back(Section{std::string(name), {}});
        keys_of.emplace_back();
      }
      current = it->second;
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string_view::npos || !in_known_section) continue;
    const std::string_view key = trim(line.substr(0, eq));
    if (key.empty()) continue;
    Section& section = current == kNameless ? nameless : doc.sections_[current];
    KeyIndex& keys = current == kNameless ? nameless_keys : keys_of[current];
    std::string raw(trim(line.substr(eq + 1)));
    // The last of a duplicate key wins, in the place of the first.
    const auto [it, added] = keys.try_emplace(key, section.entries.size());
    if (added) {
      section.entries.push_back(Entry{std::string(key), std::move(raw)});
    } else {
      section.entries[it->second].raw = std::move(raw);
    }
  }
  if (!nameless.entries.empty()) doc.sections_.insert(doc.sections_.begin(), std::move(nameless));
  return doc;
}

std::optional<std::string_view> IniDocument::raw_value(std::string_view section, std::string_view key) const {
  const Entry* entry = find(section, key);
  if (entry == nullptr) return std::nullopt;
  return entry->raw;
}

std::optional<double> IniDocument::number(std::string_view section, std::string_view key) const {
  const Entry* entry = find(section, key);
  if (entry == nullptr) return std::nullopt;
  return parse_number(entry->raw);
}

void IniDocument::set_number(std::string_view section, std::string_view key, double value) {
  Section& s = sections_[section_index(section)];
  // A value that already reads as this number keeps its text ("1.000000" stays), so writing
  // what is there changes nothing in the file.
  for (const Entry& e : s.entries) {
    if (e.key == key) {
      const auto old = parse_number(e.raw);
      if (old && *old == value && std::signbit(*old) == std::signbit(value)) return;
      break;
    }
  }
  set_raw(s, key, format_number(value));
}

std::string IniDocument::text() const {
  std::string out;
  auto put_entries = [&out](const Section& s) {
    for (const Entry& e : s.entries) {
      out += e.key;
      out += '=';
      out += e.raw;
      out += '\n';
    }
  };
  // The nameless section has no header line; section_index keeps it first.
  for (const Section& s : sections_) {
    if (s.name.empty()) {
      put_entries(s);
      continue;
    }
    if (!out.empty()) out += '\n';
    out += '[';
    out += s.name;
    out += "]\n";
    put_entries(s);
  }
  return out;
}

std::size_t IniDocument::section_index(std::string_view name) {
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (sections_[i].name == name) return i;
  }
  // The nameless section goes first, where text() writes it.
  if (name.empty()) {
    sections_.insert(sections_.begin(), Section{});
    return 0;
  }
  sections_.push_back(Section{std::string(name), {}});
  return sections_.size() - 1;
}

void IniDocument::set_raw(Section& section, std::string_view key, std::string raw) {
  for (Entry& e : section.entries) {
    if (e.key == key) {
      e.raw = std::move(raw);
      return;
    }
  }
  section.entries.push_back(Entry{std::string(key), std::move(raw)});
}

const IniDocument::Entry* IniDocument::find(std::string_view section, std::string_view key) const {
  for (const Section& s : sections_) {
    if (s.name != section) continue;
    for (const Entry& e : s.entries) {
      if (e.key == key) return &e;
    }
    return nullptr;
  }
  return nullptr;
}

}  // namespace tambrik::records
