/*
 * Scans, counts and builds UTF-8 by way of decode_at, which reports a bad byte with size 1, so
 * both loops move on through broken text.
 */
#include "text/utf8.h"

namespace tambrik::text {

std::optional<std::size_t> invalid_utf8_at(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const CodePoint cp = decode_at(s, i);
    if (!cp.valid) return i;
    i += cp.size;
  }
  return std::nullopt;
}

std::size_t count_code_points(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += decode_at(s, i).size) ++n;
  return n;
}

std::optional<char32_t> last_code_point(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::size_t start = s.size() - 1;
  // At most three continuation bytes precede the lead byte.
  while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  const CodePoint cp = decode_at(s, start);
  // Stray bytes after the last good character give nothing: for "a\x80" the step back reaches 'a',
  // which takes one byte of two.
  if (!cp.valid || start + cp.size != s.size()) return std::nullopt;
  return cp.value;
}

void append_utf8(std::string& out, char32_t c) {
  const auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
  // Each branch writes the shortest form, the one decode_at accepts: U+0416 goes out as 0xD0 0x96.
  if (c < 0x80) {
    put(static_cast<unsigned>(c));
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

}  // namespace tambrik::text
