// INI text as the record files hold it: read leniently (files from other INI tools,
// hand edits, torn or garbage bytes), written back in one plain form that keeps every
// key it understood. Pure text in, text out: no files, no I/O. Standard library only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tambrik::records {

// A stored value as a number: the whole trimmed, unquoted value when it is exactly one decimal
// number ("1", "1.0", "0.85", "-2", "1e0", "\"0\"", "inf", "nan"), else nothing ("1x", "+1",
// "0x1", "1,0", ""). The same in every locale, and without the C++ library's floating-point
// from_chars, which some of the game's targets lack.
std::optional<double> parse_number(std::string_view raw);

// The decimal text written for a number: whole values without a fraction ("1", "0", "-3"),
// others as the shortest text that reads back the same.
std::string format_number(double value);

class IniDocument {
 public:
  // Never fails: a UTF-8 BOM, CRLF, spaces around `=`, `;`/`#` comment lines and trailing
  // comments after a space are understood; repeated sections merge; the last of a duplicate key
  // wins; lines that are neither a section, a key nor a comment are dropped.
  static IniDocument parse(std::string_view text);

  // The value text as found after `=` (trimmed, quotes and comment still on), or nothing.
  std::optional<std::string_view> raw_value(std::string_view section, std::string_view key) const;
  // The value as a number, or nothing when the key is missing or holds no number.
  std::optional<double> number(std::string_view section, std::string_view key) const;

  // Sets the key, adding the section and the key at the end where they are missing.
  void set_number(std::string_view section, std::string_view key, double value);

  // `[section]` lines and `key=value` lines with "\n" endings, sections and keys in the order
  // first seen; keys before any section come first. Parsing it gives the same document again.
  std::string text() const;

  bool operator==(const IniDocument&) const = default;

 private:
  struct Entry {
    std::string key;
    std::string raw;
    bool operator==(const Entry&) const = default;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    bool operator==(const Section&) const = default;
  };

  std::size_t section_index(std::string_view name);  // adds the section when missing
  void set_raw(Section& section, std::string_view key, std::string raw);
  const Entry* find(std::string_view section, std::string_view key) const;

  std::vector<Section> sections_;
};

}  // namespace tambrik::records
