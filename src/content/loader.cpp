/*
 * Turns the content files into one Content and lists every fault it meets instead of stopping at
 * the first. Each file goes through reading, parsing and a reader of its own, and then reports the
 * malformed bytes that no text has claimed, so that report must follow the reader. All files add
 * to one fault list, sorted by file at the end. The two ui.toml files are kept until both are
 * read, since each is checked against the other. Content comes back partly filled when there are
 * faults, so a caller must look at those first. Lengths are a separate pass over a loaded Content.
 */
#include "content/loader.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>

#include <toml++/toml.h>

#include "content/link_check.h"
#include "content/prescan.h"
#include "content/text_form.h"
#include "text/letters.h"
#include "text/utf8.h"

// Debian's toml++ is built with exceptions: a syntax fault arrives as toml::parse_error.
static_assert(TOML_EXCEPTIONS, "the loader catches toml::parse_error");

namespace tambrik::content {
namespace fs = std::filesystem;

// An empty key marks a fault of the file as a whole: "ru/ui.toml: missing file" against
// "ru/ui.toml: menu.start: text is missing".
std::string Fault::line() const {
  if (key.empty()) return file + ": " + what;
  return file + ": " + key + ": " + what;
}

namespace {

// Stray bytes past this number share one closing line: eight of them give five lines and then
// "invalid UTF-8 in 3 more places".
constexpr std::size_t kReportedStrayBytes = 5;

// The order faults are listed in, whatever order the checks found them.
constexpr std::string_view kFileOrder[] = {"ru/story.toml", "ru/endings.toml", "ru/ui.toml", "ru/quest.toml",
                                           "en/story.toml", "en/endings.toml", "en/ui.toml", "settings.toml"};

// The article is part of the name, so that it completes "expected a string, found ...".
std::string type_name(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a floating-point number";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time:
      return "a date-time";
    default:
      return "nothing";
  }
}

std::string at(const SourcePosition& p) {
  return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

std::string characters(std::size_t n) { return std::to_string(n) + (n == 1 ? " character" : " characters"); }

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
  bool read(const fs::path& folder, std::string& bytes) {
    const fs::path path = folder / name_;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
      fault("", "missing file");
      return false;
    }
    // Asked before the size, which has no defined meaning for a directory.
    if (!fs::is_regular_file(status)) {
      fault("", "not a regular file");
      return false;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
      fault("", "cannot read the file (" + ec.message() + ")");
      return false;
    }
    // The limit is tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxFileBytes) {
      fault("", "file is " + std::to_string(size) + " bytes (at most " + std::to_string(kMaxFileBytes) + ")");
      return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that became shorter after its size was taken sets eof together with the failure. That
    // is let through, and the resize below drops the zero bytes that were not overwritten. A file
    // that could not be opened fails without eof and is faulted here.
    if (!in && !in.eof()) {
      fault("", "cannot read the file");
      return false;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return true;
  }

  // The bytes from memory, under the same limits as a file.
  bool read(const ContentFiles& files, std::string& bytes) {
    const auto it = files.find(name_);
    if (it == files.end()) {
      fault("", "missing file");
      return false;
    }
    if (it->second.size() > kMaxFileBytes) {
      fault("", "file is " + std::to_string(it->second.size()) + " bytes (at most " +
                    std::to_string(kMaxFileBytes) + ")");
      return false;
    }
    bytes = it->second;
    return true;
  }

  // Parses the bytes; false, with the fault, when there is nothing to check in them.
  bool parse(std::string_view bytes) {
    // The parser gets the scan's text, not the raw bytes. Both must count lines and columns alike,
    // because claim_bad_bytes compares the scan's positions with the parser's.
    scan_ = prescan(bytes);
    claimed_.assign(scan_.invalid.size(), false);
    // Deep nesting is turned away before the parser runs.
    if (scan_.too_deep_line) {
      fault("", "keys nested more than " + std::to_string(kMaxKeyDepth) + " levels deep at line " +
                    std::to_string(*scan_.too_deep_line));
      return false;
    }
    try {
      root_ = toml::parse(std::string_view(scan_.text), std::string_view(name_));
    } catch (const toml::parse_error& e) {
      const auto& begin = e.source().begin;
      // The parser quotes the bytes it choked on, control characters and all: escape them so
      // that the fault stays one readable line.
      fault("", "syntax error at " + at({begin.line, begin.column}) + ": " + printable(e.description(), 200));
      // Nothing is claimed at this point, so report_stray_bytes will list the file's malformed
      // bytes next to the syntax error.
      return false;
    }
    loaded_ = true;
    return true;
  }

  // The string at `node` when it is a sound text, else nothing and a fault under `key`.
  std::optional<std::string> text(const toml::node& node, const std::string& key) {
    const auto* value = node.as_string();
    if (value == nullptr) {
      fault(key, "expected a string, found " + type_name(node));
      return std::nullopt;
    }
    // Claimed before the form is looked at, so a text with malformed bytes gets the fault that
    // gives their position and no second one about its form.
    if (claim_bad_bytes(node.source(), key)) return std::nullopt;
    const std::string& s = value->get();
    if (auto what = text_form_fault(s)) {
      fault(key, std::move(*what));
      return std::nullopt;
    }
    return s;
  }

  // Reports the malformed bytes that lie in no text read: in comments, keys or unread values.
  void report_stray_bytes() {
    std::size_t reported = 0;
    // Starts from the scan's own count, not from the list's length, so that a place counted but
    // not listed still reaches the closing line.
    std::size_t stray = scan_.invalid_count;
    for (std::size_t i = 0; i < scan_.invalid.size(); ++i) {
      if (claimed_[i]) {
        --stray;
      } else if (reported < kReportedStrayBytes) {
        fault("", "invalid UTF-8 at " + at(scan_.invalid[i]));
        ++reported, --stray;
      }
    }
    if (stray > 0) fault("", "invalid UTF-8 in " + std::to_string(stray) + " more places");
  }

 private:
  // Faults the malformed bytes that were inside this value; true when there were any.
  bool claim_bad_bytes(const toml::source_region& region, const std::string& key) {
    const SourcePosition begin{region.begin.line, region.begin.column};
    const SourcePosition end{region.end.line, region.end.column};
    bool any = false;
    for (std::size_t i = 0; i < scan_.invalid.size(); ++i) {
      // The end is exclusive: a byte right after the value belongs to whatever follows it.
      if (scan_.invalid[i] >= begin && scan_.invalid[i] < end) {
        // One fault per value, at its first malformed byte, but all of its bytes are claimed.
        // Three bad bytes in one label give one line, and none of them comes up again as stray.
        if (!any) fault(key, "invalid UTF-8 at " + at(scan_.invalid[i]));
        claimed_[i] = any = true;
      }
    }
    return any;
  }

  std::string name_;
  // Shared by all the files of one load and owned by the LoadResult, which must outlive this
  // object.
  std::vector<Fault>& faults_;
  Prescan scan_;
  // Runs parallel to scan_.invalid: true once a text's fault has covered that byte.
  std::vector<bool> claimed_;
  toml::table root_;
  bool loaded_ = false;
};

// The escaped form serves in faults and also as the name under which UI texts, phrase lists and
// pieces are stored, so both read the same.
std::string key_of(const toml::key& k) { return printable(k.str()); }

bool is_blank(std::string_view s) { return trim_spaces(s).empty(); }

// A text that must be there and say something; nothing (and a fault) otherwise.
std::optional<std::string> required_text(File& f, const toml::table& t, std::string_view name,
                                         const std::string& key, std::string_view what) {
  const toml::node* node = t.get(name);
  if (node == nullptr) {
    f.fault(key, std::string(what) + " is missing");
    return std::nullopt;
  }
  auto s = f.text(*node, key);
  // When text() returned nothing its fault is already listed; only a sound text is tested for
  // blanks, so each text gets one fault at most.
  if (s && is_blank(*s)) {
    f.fault(key, std::string(what) + " is empty");
    return std::nullopt;
  }
  return s;
}

const toml::table* table_at(File& f, const toml::node& node, const std::string& key) {
  const toml::table* t = node.as_table();
  if (t == nullptr) f.fault(key, "expected a table, found " + type_name(node));
  return t;
}

// Narration and labels of one node (or of its sword variant) under `prefix`.
void read_node_text(File& f, const toml::table& t, const std::string& prefix, const NodeShape& shape,
                    NodeText& out) {
  // The prefix is the path to the table: "7k" gives "7k.text", and its sword variant, read through
  // this same function, gives "7k.sword.text".
  const std::string text_key = prefix + ".text";
  if (shape.narration) {
    if (auto s = required_text(f, t, "text", text_key, "narration")) out.narration = std::move(*s);
  } else if (t.contains("text")) {
    f.fault(text_key, "narration must be absent at this node");
  }

  const std::string labels_key = prefix + ".labels";
  const toml::node* labels = t.get("labels");
  if (labels == nullptr) {
    f.fault(labels_key, "labels are missing");
    return;
  }
  const toml::array* slots = labels->as_array();
  if (slots == nullptr) {
    f.fault(labels_key, "expected an array of 3 strings, found " + type_name(*labels));
    return;
  }
  // Without exactly three slots there is no telling which label belongs to which answer, so none
  // is read.
  if (slots->size() != 3) {
    f.fault(labels_key, "expected 3 labels, found " + std::to_string(slots->size()));
    return;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string key = labels_key + "[" + std::to_string(k) + "]";
    auto s = f.text(*slots->get(k), key);
    if (!s) continue;
    // A label of blanks counts as empty. Where the story has no answer it passes, and the stored
    // label stays an empty string instead of the blanks.
    const bool filled = !is_blank(*s);
    if (shape.answers[k] && !filled) {
      f.fault(key, "label is empty where the story has an answer");
    } else if (!shape.answers[k] && filled) {
      f.fault(key, "label is filled where the story has no answer");
    } else if (filled) {
      out.labels[k] = std::move(*s);
    }
  }
}

void read_story(File& f, const std::vector<NodeShape>& story, Language& lang) {
  const toml::table& root = f.root();
  // These views point into the shapes' ids, so `story` must stay unchanged while the set is in
  // use.
  std::set<std::string_view> known;
  for (const NodeShape& shape : story) {
    // Entered before any test, so that a node which is present but is not a table gets that fault
    // alone and is not called unknown as well.
    known.insert(shape.id);
    const toml::node* node = root.get(shape.id);
    if (node == nullptr) {
      f.fault(shape.id, "node is missing");
      continue;
    }
    const toml::table* t = table_at(f, *node, shape.id);
    if (t == nullptr) continue;
    NodeRecord record;
    read_node_text(f, *t, shape.id, shape, record.plain);
    // This loop meets only the keys that are present. The missing ones are asked for by name after
    // it, which also keeps a key with a faulty value from being reported missing.
    for (const auto& [k, v] : *t) {
      const std::string key = shape.id + "." + key_of(k);
      if (k == "text" || k == "labels") continue;
      if (k == "sword" && shape.sword_variant) {
        if (const toml::table* sword = table_at(f, v, key)) {
          // The variant is created before its texts are read, so a sword table with faults still
          // leaves a variant, with the faulty texts empty.
          read_node_text(f, *sword, key, shape, record.sword.emplace());
          for (const auto& [sk, sv] : *sword) {
            if (sk != "text" && sk != "labels") f.fault(key + "." + key_of(sk), "unknown key");
          }
        }
      } else if (k == "sword") {
        f.fault(key, "no sword variant belongs to this node");
      } else if (k == "all_endings_label" && shape.all_endings_label) {
        if (auto s = required_text(f, *t, "all_endings_label", key, "all-endings label")) {
          record.all_endings_label = std::move(*s);
        }
      } else if (k == "all_endings_label") {
        f.fault(key, "no all-endings label belongs to this node");
      } else {
        f.fault(key, "unknown key");
      }
    }
    if (shape.sword_variant && !t->contains("sword"))
      f.fault(shape.id + ".sword", "sword variant is missing");
    if (shape.all_endings_label && !t->contains("all_endings_label")) {
      f.fault(shape.id + ".all_endings_label", "all-endings label is missing");
    }
    // Stored even when some texts had faults; those stay empty in the record.
    lang.nodes[shape.id] = std::move(record);
  }
  for (const auto& [k, v] : root) {
    if (!known.count(k.str())) f.fault(key_of(k), "unknown node id");
  }
}

void read_endings(File& f, Language& lang) {
  const toml::table& root = f.root();
  for (int n = 1; n <= kEndingCount; ++n) {
    const std::string id = std::to_string(n);
    const toml::node* node = root.get(id);
    if (node == nullptr) {
      f.fault(id, "ending is missing");
      continue;
    }
    const toml::table* t = table_at(f, *node, id);
    if (t == nullptr) continue;
    // The ending's number is the index itself, so slot 0 is left unused.
    EndingText& out = lang.endings[static_cast<std::size_t>(n)];
    if (auto s = required_text(f, *t, "text", id + ".text", "end text")) out.text = std::move(*s);
    if (auto s = required_text(f, *t, "caption", id + ".caption", "caption")) out.caption = std::move(*s);
    // Optional: without it, or with a faulty value, the width stays at kDefaultWrap.
    if (const toml::node* wrap = t->get("wrap")) {
      const auto* value = wrap->as_integer();
      if (value == nullptr) {
        f.fault(id + ".wrap", "expected an integer, found " + type_name(*wrap));
      } else if (value->get() < 1 || value->get() > 2000) {
        f.fault(id + ".wrap", "wrap must be from 1 to 2000, found " + std::to_string(value->get()));
      } else {
        // The range was tested on the parser's 64-bit value, so the cast loses nothing.
        out.wrap = static_cast<int>(value->get());
      }
    }
    for (const auto& [k, v] : *t) {
      if (k != "text" && k != "caption" && k != "wrap") f.fault(id + "." + key_of(k), "unknown key");
    }
  }
  for (const auto& [k, v] : root) {
    const std::string_view s = k.str();
    // The order matters: std::stoi sees only one or two digits, so it can neither throw nor
    // overflow. A leading zero is refused because the endings are looked up as "7", not "07"; "07"
    // is therefore unknown and ending 7 is missing.
    const bool number = !s.empty() && s.size() <= 2 && s.front() != '0' &&
                        std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                        std::stoi(std::string(s)) <= kEndingCount;
    if (!number) f.fault(key_of(k), "unknown ending number");
  }
}

// A table that is not one stands for all of its keys.
std::string whole_table(std::string_view table) { return std::string(table) + ".*"; }

// `seen` gets every key met, sound or not, so that a faulty text is not reported missing too.
void read_ui(File& f, Ui& ui, std::set<std::string>& seen) {
  for (const auto& [k, v] : f.root()) {
    const toml::table* t = table_at(f, v, key_of(k));
    if (t == nullptr) {
      // With "menu" written as a string, "menu.*" is noted, and has() then answers yes for
      // "menu.start" and every other key of that table. One fault stands instead of one for each
      // text.
      seen.insert(whole_table(key_of(k)));
      continue;
    }
    for (const auto& [k2, v2] : *t) {
      std::string key = key_of(k) + "." + key_of(k2);
      // Noted before the text is read, so it counts as met whatever the checks below find.
      seen.insert(key);
      auto s = f.text(v2, key);
      if (s && is_blank(*s)) {
        f.fault(key, "text is empty");
      } else if (s) {
        ui.texts[key] = std::move(*s);
      }
    }
  }
}

bool russian_only(std::string_view key) {
  // The prefix is compared first, so the second substr cannot start past the end. The dot keeps
  // out a table whose name only begins with the same letters.
  return key.substr(0, kRussianOnlyUiTable.size()) == kRussianOnlyUiTable &&
         key.substr(kRussianOnlyUiTable.size(), 1) == ".";
}

// Whether one language's ui.toml must hold `key`, given that the other one has it or not.
bool needed_ui_key(std::string_view key, bool russian, bool in_other) {
  // Each language is excused from what belongs to the other alone: the Russian file from one key,
  // the English file from a whole table.
  if (russian ? key == kEnglishOnlyUiKey : russian_only(key)) return false;
  // A key outside the fixed list becomes required as soon as the other language has it, so the two
  // files stay matched.
  return in_other || std::find(std::begin(kUiKeys), std::end(kUiKeys), key) != std::end(kUiKeys);
}

bool has(const std::set<std::string>& seen, const std::string& key) {
  // For "menu.start" this looks for the key itself and then for "menu.*", the mark left by
  // read_ui.
  return seen.count(key) || seen.count(whole_table(key.substr(0, key.find('.'))));
}

void cross_check_ui(File& ru, const std::set<std::string>& ru_seen, File& en,
                    const std::set<std::string>& en_seen) {
  std::set<std::string> keys;
  for (const auto* seen : {&ru_seen, &en_seen}) {
    for (const std::string& key : *seen) {
      // The marks for whole tables are not keys and must not be reported as missing texts. The
      // size test keeps the subtraction from wrapping round.
      if (key.size() < 2 || key.substr(key.size() - 2) != ".*") keys.insert(key);
    }
  }
  // Added so that a key absent from both languages is still noticed.
  for (std::string_view k : kUiKeys) keys.emplace(k);
  for (const std::string& key : keys) {
    // A file that did not load has its own fault, so its keys are not listed as missing one by
    // one, and it makes no demands on the other file. The other is then held to the fixed list
    // alone.
    if (ru.loaded() && !has(ru_seen, key) && needed_ui_key(key, true, en.loaded() && has(en_seen, key))) {
      ru.fault(key, "text is missing");
    }
    if (en.loaded() && !has(en_seen, key) && needed_ui_key(key, false, ru.loaded() && has(ru_seen, key))) {
      en.fault(key, "text is missing");
    }
  }
}

void read_quest(File& f, Quest& quest) {
  bool lists = false;
  bool pieces = false;
  for (const auto& [k, v] : f.root()) {
    const std::string name = key_of(k);
    if (k == "lists") {
      // Set before the type is checked: a "lists" that is not a table is faulted for that and not
      // as missing too.
      lists = true;
      const toml::table* t = table_at(f, v, name);
      if (t == nullptr) continue;
      for (const auto& [lk, lv] : *t) {
        const std::string key = name + "." + key_of(lk);
        const toml::array* phrases = lv.as_array();
        if (phrases == nullptr) {
          f.fault(key, "expected an array of strings, found " + type_name(lv));
          continue;
        }
        std::vector<std::string> list;
        for (std::size_t i = 0; i < phrases->size(); ++i) {
          // A faulty phrase is left out and those after it move up, while the fault keeps the
          // index in the file, as in "lists.b1[2]".
          if (auto s = f.text(*phrases->get(i), key + "[" + std::to_string(i) + "]")) {
            list.push_back(std::move(*s));
          }
        }
        quest.lists[key_of(lk)] = std::move(list);
      }
    } else if (k == "pieces") {
      pieces = true;
      const toml::table* t = table_at(f, v, name);
      if (t == nullptr) continue;
      for (const auto& [pk, pv] : *t) {
        if (auto s = f.text(pv, name + "." + key_of(pk))) quest.pieces[key_of(pk)] = std::move(*s);
      }
    } else {
      f.fault(name, "unknown key");
    }
  }
  if (!lists) f.fault("lists", "table is missing");
  if (!pieces) f.fault("pieces", "table is missing");
}

// Which check form_fault applies: a web address, a store address or free text.
enum class Form { link, store_link, text };

struct SettingField {
  std::string_view table;
  std::string_view key;
  // A pointer to the member to fill, so that read_settings handles every setting in one loop and a
  // new one needs only a row in the table below.
  std::string Settings::*field;
  bool may_be_empty;
  Form form;
};

// clang-format off
constexpr SettingField kSettingFields[] = {
    // table       key           field                          empty?  form
    {"links",     "store",      &Settings::store_link,         false,  Form::store_link},
    {"links",     "group",      &Settings::group_page,         false,  Form::link},
    {"links",     "more_games", &Settings::more_games_page,    false,  Form::link},
    {"links",     "store_page", &Settings::store_page,         false,  Form::link},
    {"links",     "share_base", &Settings::share_base,         false,  Form::link},
    {"analytics", "endpoint",   &Settings::analytics_endpoint, true,   Form::link},  // empty: nothing is sent
    {"analytics", "property",   &Settings::analytics_property, true,   Form::text},
};
// clang-format on

// What is wrong with a setting's value for its form; nothing when it is sound.
std::optional<std::string> form_fault(Form form, std::string_view value) {
  switch (form) {
    case Form::store_link:
      return link_fault(value, {"market"});
    case Form::link:
      return link_fault(value, {"https", "http"});
    case Form::text:
      return std::nullopt;
  }
  // Reached only by a value outside the enum.
  return std::nullopt;
}

void read_settings(File& f, Settings& settings) {
  const toml::table& root = f.root();
  for (std::string_view table : {"links", "analytics"}) {
    const toml::node* node = root.get(table);
    if (node == nullptr) {
      f.fault(std::string(table), "table is missing");
      continue;
    }
    const toml::table* t = table_at(f, *node, std::string(table));
    if (t == nullptr) continue;
    for (const SettingField& field : kSettingFields) {
      if (field.table != table) continue;
      const std::string key = std::string(table) + "." + std::string(field.key);
      const toml::node* value = t->get(field.key);
      if (value == nullptr) {
        f.fault(key, "setting is missing");
      } else if (auto s = f.text(*value, key)) {
        // Tested before the form, because link_fault refuses an empty string, while an empty
        // analytics endpoint is allowed.
        if (is_blank(*s)) {
          if (!field.may_be_empty) f.fault(key, "setting is empty");
          (settings.*field.field).clear();  // blanks are no address
        } else if (auto fault = form_fault(field.form, *s)) {
          f.fault(key, *fault);
        } else {
          settings.*field.field = std::move(*s);
        }
      }
    }
    for (const auto& entry : *t) {
      const toml::key& k = entry.first;
      // Table and key must match together: "endpoint" is known under "analytics" but unknown under
      // "links".
      const bool known = std::any_of(std::begin(kSettingFields), std::end(kSettingFields),
                                     [&](const SettingField& s) { return s.table == table && k == s.key; });
      if (!known) f.fault(std::string(table) + "." + key_of(k), "unknown key");
    }
  }
  for (const auto& [k, v] : root) {
    if (k != "links" && k != "analytics") f.fault(key_of(k), "unknown key");
  }
}

std::size_t file_rank(const std::string& file) {
  const auto it = std::find(std::begin(kFileOrder), std::end(kFileOrder), file);
  // The place in kFileOrder: "ru/quest.toml" gives 3, "settings.toml" gives 7. A name not in the
  // list gives 8 and sorts last.
  return static_cast<std::size_t>(it - std::begin(kFileOrder));
}

// Source is a folder or a set of files in memory; its type picks the File::read overload, and all
// that follows is shared. Nothing is parsed when reading failed.
template <typename Source>
bool load(const Source& source, File& file) {
  std::string bytes;
  return file.read(source, bytes) && file.parse(bytes);
}

template <typename Source>
LoadResult load_from(const Source& source, const std::vector<NodeShape>& story) {
  LoadResult result;
  std::vector<Fault>& faults = result.faults;
  Content& content = result.content;

  std::set<std::string> ui_seen[2];
  // Declared outside the loop, unlike the other files, because the cross-check needs both
  // languages at once and still adds faults to them.
  File ui_files[2] = {File("ru/ui.toml", faults), File("en/ui.toml", faults)};
  Language* languages[2] = {&content.ru, &content.en};
  const char* codes[2] = {"ru", "en"};
  for (int i = 0; i < 2; ++i) {
    const std::string code = codes[i];
    File story_file(code + "/story.toml", faults);
    if (load(source, story_file)) read_story(story_file, story, *languages[i]);
    // Runs whether or not the load succeeded, but after the reader, which claims the bytes that
    // lie in its texts.
    story_file.report_stray_bytes();
    File endings_file(code + "/endings.toml", faults);
    if (load(source, endings_file)) read_endings(endings_file, *languages[i]);
    endings_file.report_stray_bytes();
    if (load(source, ui_files[i])) read_ui(ui_files[i], languages[i]->ui, ui_seen[i]);
  }
  cross_check_ui(ui_files[0], ui_seen[0], ui_files[1], ui_seen[1]);
  for (File& f : ui_files) f.report_stray_bytes();

  File quest_file("ru/quest.toml", faults);
  if (load(source, quest_file)) read_quest(quest_file, content.quest);
  quest_file.report_stray_bytes();
  File settings_file("settings.toml", faults);
  if (load(source, settings_file)) read_settings(settings_file, content.settings);
  settings_file.report_stray_bytes();

  // Stable, so faults of one file keep the order they were found in. The quest's, found after all
  // the English ones, move ahead of them.
  std::stable_sort(faults.begin(), faults.end(),
                   [](const Fault& a, const Fault& b) { return file_rank(a.file) < file_rank(b.file); });
  return result;
}

}  // namespace

LoadResult load_content(const fs::path& folder, const std::vector<NodeShape>& story) {
  return load_from(folder, story);
}

LoadResult load_content(const ContentFiles& files, const std::vector<NodeShape>& story) {
  return load_from(files, story);
}

namespace {

// Both ends are allowed values, counted in code points.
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
  // Counted in code points, not bytes: "Да" is 2 and fits a label's range of 2 to 72, though it
  // takes four bytes in UTF-8.
  const std::size_t n = text::count_code_points(text);
  if (n >= range.min && n <= range.max) return;
  faults.push_back({file, key,
                    std::string(what) + " has " + characters(n) + " (" + std::to_string(range.min) + " to " +
                        std::to_string(range.max) + " expected)"});
}

// A capital, a digit, an opening quote or a malformed byte is not lower case, so
// sentence_end_inside takes each of them as the start of a new sentence.
bool starts_in_lower_case(std::string_view s) {
  const text::CodePoint c = text::decode_at(s, 0);
  return c.valid && text::is_lower(c.value);
}

// Where a sentence ends inside `s`: a ".", "!", "?" or "…" (with any closing marks after it)
// followed by a blank and by text that starts neither in lower case nor with a dash, which a
// quoted cry may have ("Стой!" — крикнул он). The end of the mark run, or npos for one sentence.
std::size_t sentence_end_inside(std::string_view s) {
  // Strings and not characters, because the ellipsis and the curly marks take several bytes in
  // UTF-8.
  constexpr std::string_view kEnds[] = {".", "!", "?", "\u2026"};
  constexpr std::string_view kClosing[] = {".", "!", "?", "\u2026", "\"", "'", ")", "\u00BB", "\u201D"};
  // The length in bytes of the mark that `rest` starts with, or 0 when it starts with none.
  const auto mark_at = [](std::string_view rest, const auto& marks) -> std::size_t {
    for (std::string_view m : marks) {
      if (rest.starts_with(m)) return m.size();
    }
    return 0;
  };
  // In "Wait... what? He left." the dots end at 7 and "w" follows in lower case, so the search
  // goes on. The question mark ends at 13 and "H" follows, so 13 is returned. Stepping by bytes is
  // fine: the inner bytes of a longer UTF-8 character match no mark.
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (mark_at(s.substr(i), kEnds) == 0) continue;
    // Every mark in kEnds is in kClosing too, so the run takes in at least one mark and `end`
    // passes `i`. Without that, setting `i` to `end - 1` would repeat the same position for ever.
    std::size_t end = i;
    while (const std::size_t m = mark_at(s.substr(end), kClosing)) end += m;
    const std::size_t next = s.find_first_not_of(' ', end);
    // No blank after the marks, as in "3.5", or nothing but blanks up to the end: neither begins a
    // second sentence.
    if (next == end || next == std::string_view::npos) {
      i = end - 1;
      continue;
    }
    const std::string_view rest = s.substr(next);
    // A hyphen counts as a dash only with a blank after it, so "-5" still starts a sentence.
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
  // Only the first end is reported, with the text up to it quoted so that the writer can find the
  // place.
  const std::size_t end = sentence_end_inside(caption);
  if (end == std::string_view::npos) return;
  faults.push_back({file, key,
                    "caption is more than one sentence (\"" + printable(caption.substr(0, end), 240) +
                        "\" ends one); a caption is a single sentence"});
}

void check_node_lengths(std::vector<Fault>& faults, const std::string& file, const std::string& prefix,
                        const NodeText& text, const LengthRules& rules) {
  // A node without narration, or a slot without an answer, holds an empty string here, which
  // check_length passes over.
  check_length(faults, file, prefix + ".text", "narration", text.narration, rules.narration);
  for (std::size_t k = 0; k < text.labels.size(); ++k) {
    check_length(faults, file, prefix + ".labels[" + std::to_string(k) + "]", "label", text.labels[k],
                 rules.label);
  }
}

}  // namespace

// Can also run on a Content that loaded with faults, since texts that failed are empty and draw no
// second fault. The faults come by language, Russian first, with the nodes in the order of their
// ids and then the endings by number.
std::vector<Fault> length_faults(const Content& content) {
  std::vector<Fault> faults;
  for (const LengthRules& rules : kLengthRules) {
    const Language& lang = std::string_view(rules.code) == "ru" ? content.ru : content.en;
    const std::string story_file = std::string(rules.code) + "/story.toml";
    for (const auto& [id, record] : lang.nodes) {
      check_node_lengths(faults, story_file, id, record.plain, rules);
      // The variant is held to the same ranges as the plain texts, under keys such as
      // "7k.sword.labels[0]".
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
