#include "records/ini.h"

#include <charconv>
#include <cmath>
#include <cstdio>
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

#ifdef __EMSCRIPTEN__
// The browser build's libc++ has no floating-point from_chars or to_chars: strtod and
// printf instead, which the page's "C" locale keeps from reading commas. Only what
// from_chars takes is taken: no '+', no hexadecimal.
std::from_chars_result from_chars(const char* first, const char* last, double& value) {
  const std::string_view text(first, static_cast<std::size_t>(last - first));
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || digits.front() == '+' || digits.front() == ' ' || digits.starts_with("0x") ||
      digits.starts_with("0X")) {
    return {first, std::errc::invalid_argument};
  }
  const std::string copy(text);
  char* end = nullptr;
  value = std::strtod(copy.c_str(), &end);
  if (end == copy.c_str()) return {first, std::errc::invalid_argument};
  return {first + (end - copy.c_str()), std::errc()};
}

// The shortest form that reads back as the same value, as to_chars writes it.
std::to_chars_result to_chars(char* first, char* last, double value) {
  int length = 0;
  for (int precision = 1; precision <= 17; ++precision) {
    length = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*g", precision, value);
    if (length < 0 || length >= last - first) return {last, std::errc::value_too_large};
    if (std::strtod(first, nullptr) == value || std::isnan(value)) break;
  }
  return {first + length, std::errc()};
}
#else
using std::from_chars;
using std::to_chars;
#endif

}  // namespace

std::optional<double> parse_number(std::string_view raw) {
  const std::string_view value = unquote(trim(raw));
  if (value.empty()) return std::nullopt;
  double number = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = from_chars(value.data(), end, number);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return number;
}

std::string format_number(double value) {
  // 2^53: every whole double below it prints exactly as an integer.
  constexpr double kExactWhole = 9007199254740992.0;
  char buf[64];
  std::to_chars_result r;
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < kExactWhole) {
    r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
  } else {
    r = to_chars(buf, buf + sizeof buf, value);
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
