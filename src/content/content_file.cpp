/*
 * Reads one TOML file into a tree and hands out its strings, recording problems as faults instead
 * of throwing them to the caller. The bytes come from a folder or from memory, parse scans them
 * and gives the parser the scanned text, and the lookups then take values from the tree. Invalid
 * UTF-8 found by the scan is claimed by the string it lies in, so report_stray_bytes has to run
 * after the lookups: it reports what no string claimed.
 */
#include "content/content_file.h"

#include <fstream>
#include <system_error>

namespace tambrik::content::reading {
namespace {

constexpr std::size_t kReportedStrayBytes = 5;

}  // namespace

// The article is part of each name, so that it fits straight into a message such as "expected a
// string, found an integer".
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

// Each way to fail records one fault: a missing key and a blank text here, a wrong type or bad
// form in File::text, which is why an empty `s` is passed on without another.
std::optional<std::string> required_text(File& f, const toml::table& t, std::string_view name,
                                         const std::string& key, std::string_view what) {
  const toml::node* node = t.get(name);
  if (node == nullptr) {
    f.fault(key, std::string(what) + " is missing");
    return std::nullopt;
  }
  auto s = f.text(*node, key);
  if (s && is_blank(*s)) {
    f.fault(key, std::string(what) + " is empty");
    return std::nullopt;
  }
  return s;
}

// Null means the fault is already recorded. The pointer leads into the parsed tree and lives no
// longer than it.
const toml::table* table_at(File& f, const toml::node& node, const std::string& key) {
  const toml::table* t = node.as_table();
  if (t == nullptr) f.fault(key, "expected a table, found " + type_name(node));
  return t;
}

bool File::read(const fs::path& folder, std::string& bytes) {
  const fs::path path = folder / name_;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    fault("", "missing file");
    return false;
  }
  if (!fs::is_regular_file(status)) {
    fault("", "not a regular file");
    return false;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    fault("", "cannot read the file (" + ec.message() + ")");
    return false;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxFileBytes) {
    fault("", "file is " + std::to_string(size) + " bytes (at most " + std::to_string(kMaxFileBytes) + ")");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  bytes.assign(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank since its size was taken ends in eof and is accepted; a failed open or read
  // sets no eof and is a fault.
  if (!in && !in.eof()) {
    fault("", "cannot read the file");
    return false;
  }
  // Drops the zero filling that a short read left at the end.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return true;
}

// Same limit and fault wording as the folder version, but `bytes` stays untouched on failure.
bool File::read(const ContentFiles& files, std::string& bytes) {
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

bool File::parse(std::string_view bytes) {
  scan_ = prescan(bytes);
  // One flag per listed position, by the same index.
  claimed_.assign(scan_.invalid.size(), false);
  // Tested before the parser runs, so it never sees such nesting.
  if (scan_.too_deep_line) {
    fault("", "keys nested more than " + std::to_string(kMaxKeyDepth) + " levels deep at line " +
                  std::to_string(*scan_.too_deep_line));
    return false;
  }
#if TOML_EXCEPTIONS
  try {
    root_ = toml::parse(std::string_view(scan_.text), std::string_view(name_));
  } catch (const toml::parse_error& e) {
    syntax_fault(e);
    return false;
  }
#else
  // Built without exceptions (the web build, which leaves out their cost): the same fault,
  // handed back instead of thrown.
  toml::parse_result parsed = toml::parse(std::string_view(scan_.text), std::string_view(name_));
  if (!parsed) {
    syntax_fault(parsed.error());
    return false;
  }
  root_ = std::move(parsed).table();
#endif
  // Reached only when the whole text parsed.
  loaded_ = true;
  return true;
}

void File::syntax_fault(const toml::parse_error& e) {
  const auto& begin = e.source().begin;
  // The parser quotes the bytes it choked on, control characters and all: escape them so
  // that the fault stays one readable line.
  fault("", "syntax error at " + at({begin.line, begin.column}) + ": " + printable(e.description(), 200));
}

std::optional<std::string> File::text(const toml::node& node, const std::string& key) {
  const auto* value = node.as_string();
  if (value == nullptr) {
    fault(key, "expected a string, found " + type_name(node));
    return std::nullopt;
  }
  // Comes before the form check, so a string with invalid bytes gets that one fault and no second.
  if (claim_bad_bytes(node.source(), key)) return std::nullopt;
  const std::string& s = value->get();
  if (auto what = text_form_fault(s)) {
    fault(key, std::move(*what));
    return std::nullopt;
  }
  return s;
}

void File::report_stray_bytes() {
  std::size_t reported = 0;
  // Starts from the full count, so positions beyond the list are still counted. With 12 found and
  // listed, 3 of them claimed, 5 are reported singly and the last line says 4 more.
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

// Marks every listed position inside the region but reports only the first, so one damaged string
// gives one fault.
bool File::claim_bad_bytes(const toml::source_region& region, const std::string& key) {
  const SourcePosition begin{region.begin.line, region.begin.column};
  const SourcePosition end{region.end.line, region.end.column};
  bool any = false;
  for (std::size_t i = 0; i < scan_.invalid.size(); ++i) {
    // The end is exclusive. Scan and parser positions are compared directly, so both must count
    // lines and columns alike.
    if (scan_.invalid[i] >= begin && scan_.invalid[i] < end) {
      if (!any) fault(key, "invalid UTF-8 at " + at(scan_.invalid[i]));
      claimed_[i] = any = true;
    }
  }
  return any;
}

}  // namespace tambrik::content::reading
