// One content file as the loader reads it: its bytes, its parse, its faults and its
// malformed bytes, and the small readers every table of it uses. Used by this folder's
// loader units only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "content/content.h"
#include "content/loader.h"
#include "content/prescan.h"
#include "content/text_form.h"

namespace tambrik::content::reading {

namespace fs = std::filesystem;

// What a value is, for a fault: "a table", "an integer"...
std::string type_name(const toml::node& node);
// "line L, column C".
std::string at(const SourcePosition& p);

// One content file: its faults, its malformed bytes and, once parsed, its tables.
class File {
 public:
  File(std::string name, std::vector<Fault>& faults) : name_(std::move(name)), faults_(faults) {}

  bool loaded() const { return loaded_; }
  const toml::table& root() const { return root_; }

  void fault(std::string key, std::string what) {
    faults_.push_back({name_, std::move(key), std::move(what)});
  }

  // Reads the file's bytes from `folder`; false, with the fault, when there are none to parse.
  bool read(const fs::path& folder, std::string& bytes);

  // The bytes from memory, under the same limits as a file.
  bool read(const ContentFiles& files, std::string& bytes);

  // Parses the bytes; false, with the fault, when there is nothing to check in them.
  bool parse(std::string_view bytes);

  // The string at `node` when it is a sound text, else nothing and a fault under `key`.
  std::optional<std::string> text(const toml::node& node, const std::string& key);

  // Reports the malformed bytes that lie in no text read: in comments, keys or unread values.
  void report_stray_bytes();

 private:
  // Faults the malformed bytes that were inside this value; true when there were any.
  bool claim_bad_bytes(const toml::source_region& region, const std::string& key);
  // The parser's fault, as one line.
  void syntax_fault(const toml::parse_error& e);

  std::string name_;
  std::vector<Fault>& faults_;
  Prescan scan_;
  std::vector<bool> claimed_;
  toml::table root_;
  bool loaded_ = false;
};

inline std::string key_of(const toml::key& k) { return printable(k.str()); }

inline bool is_blank(std::string_view s) { return trim_spaces(s).empty(); }

// A text that must be there and say something; nothing (and a fault) otherwise.
std::optional<std::string> required_text(File& f, const toml::table& t, std::string_view name,
                                         const std::string& key, std::string_view what);
// The table at `node`; null, with a fault under `key`, when it is not one.
const toml::table* table_at(File& f, const toml::node& node, const std::string& key);

// The settings' file: every setting of its table, in its form (settings.cpp).
void read_settings(File& f, Settings& settings);

}  // namespace tambrik::content::reading
