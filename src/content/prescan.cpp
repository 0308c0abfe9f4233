#include "content/prescan.h"

#include "text/utf8.h"

namespace tambrik::content {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Moves `i` past the string whose opening quote is at t[i]. A single-line string stops
// before a line break even when unclosed: the parser refuses it there too.
void skip_string(std::string_view t, std::size_t& i, std::uint32_t& line) {
  const char q = t[i];
  const std::size_t n = t.size();
  const bool basic = q == '"';
  if (t.substr(i, 3) == std::string_view(q == '"' ? "\"\"\"" : "'''")) {
    i += 3;
    while (i < n) {
      if (t[i] == '\n') ++line;
      if (basic && t[i] == '\\' && i + 1 < n) {
        if (t[i + 1] == '\n') ++line;
        i += 2;
        continue;
      }
      if (t[i] == q && i + 2 < n && t[i + 1] == q && t[i + 2] == q) {
        i += 3;
        // Up to two more quotes belong to the text itself.
        for (int extra = 0; extra < 2 && i < n && t[i] == q; ++extra) ++i;
        return;
      }
      ++i;
    }
    return;
  }
  ++i;
  while (i < n && t[i] != '\n') {
    if (basic && t[i] == '\\' && i + 1 < n && t[i + 1] != '\n') {
      i += 2;
      continue;
    }
    if (t[i++] == q) return;
  }
}

}  // namespace

std::optional<std::uint32_t> too_deep_line(std::string_view t, int max_depth) {
  struct Frame {
    char kind;  // '[' array, '{' inline table
    int depth;
  };
  std::vector<Frame> stack;
  std::uint32_t line = 1;
  int table_depth = 0;     // of the table the last header opened
  int value_depth = 0;     // of the value that follows the last key
  bool expect_key = true;  // at the start of a top-level line, or after `{` or `,` in an inline table
  const std::size_t n = t.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = t[i];
    if (c == '\n') {
      ++line, ++i;
      if (stack.empty()) expect_key = true;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') {
      while (i < n && t[i] != '\n') ++i;
      continue;
    }
    const bool in_inline = !stack.empty() && stack.back().kind == '{';
    const bool in_array = !stack.empty() && stack.back().kind == '[';
    if (expect_key && stack.empty() && c == '[') {
      const bool array_of_tables = i + 1 < n && t[i + 1] == '[';
      i += array_of_tables ? 2 : 1;
      int parts = 1;
      while (i < n && t[i] != ']' && t[i] != '\n') {
        if (t[i] == '"' || t[i] == '\'') {
          skip_string(t, i, line);
        } else {
          if (t[i] == '.') ++parts;
          ++i;
        }
      }
      table_depth = parts + (array_of_tables ? 1 : 0);
      if (table_depth > max_depth) return line;
      expect_key = false;  // the closing brackets and a comment follow
      continue;
    }
    if (expect_key && !in_array) {
      if (c == '}' && in_inline) {
        stack.pop_back();
        expect_key = false;
        ++i;
        continue;
      }
      int parts = 1;
      while (i < n && t[i] != '=' && t[i] != '\n' && t[i] != '#' && t[i] != '}' && t[i] != ',') {
        if (t[i] == '"' || t[i] == '\'') {
          skip_string(t, i, line);
        } else {
          if (t[i] == '.') ++parts;
          ++i;
        }
      }
      value_depth = (in_inline ? stack.back().depth : table_depth) + parts;
      if (value_depth > max_depth) return line;
      expect_key = false;
      if (i < n && t[i] == '=') ++i;
      continue;
    }
    if (c == '"' || c == '\'') {
      skip_string(t, i, line);
      continue;
    }
    if (c == '[' || c == '{') {
      if (in_array) value_depth = stack.back().depth + 1;
      if (value_depth > max_depth) return line;
      stack.push_back({c, value_depth});
      if (c == '{') expect_key = true;
      ++i;
      continue;
    }
    if (c == ']' || c == '}') {
      if (!stack.empty()) stack.pop_back();
    } else if (c == ',' && in_inline) {
      expect_key = true;
    }
    ++i;
  }
  return std::nullopt;
}

Prescan prescan(std::string_view bytes) {
  Prescan out;
  // The parser skips a byte order mark without counting it as a column.
  const std::size_t start = bytes.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
  out.text.reserve(bytes.size());
  out.text.append(bytes.substr(0, start));
  SourcePosition at;
  for (std::size_t i = start; i < bytes.size();) {
    const text::CodePoint cp = text::decode_at(bytes, i);
    if (!cp.valid) {
      if (out.invalid.size() < kMaxInvalidPositions) out.invalid.push_back(at);
      ++out.invalid_count;
      out.text.append(kReplacement);
    } else {
      out.text.append(bytes.substr(i, cp.size));
    }
    i += cp.size;
    if (cp.valid && cp.value == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
  }
  out.too_deep_line = too_deep_line(out.text, kMaxKeyDepth);
  return out;
}

}  // namespace tambrik::content
