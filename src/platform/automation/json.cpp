/*
 * Builds JSON tokens by hand: text is copied one code point at a time with escapes put in, and
 * numbers take an integer or a short decimal form.
 */
#include "platform/automation/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "text/utf8.h"

namespace tambrik::platform::automation {

std::string json_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
      ++i;
    } else if (const text::CodePoint cp = text::decode_at(text, i); cp.valid) {
      out.append(text.substr(i, cp.size));
      i += cp.size;
    } else {
      // A reader of the line must get sound UTF-8, so each bad byte prints as U+FFFD.
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  out += '"';
  return out;
}

std::string json_number(double value) {
  // JSON has no word for NaN or infinity.
  if (!std::isfinite(value)) return "null";
  char buf[32];
  // Below 1e15 a whole double fits a long long exactly, so 3.0 prints as 3; 1e15 itself falls
  // through and prints as 1e+15.
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    return std::string(buf, end);
  }
  std::snprintf(buf, sizeof buf, "%.6g", value);
  return buf;
}

}  // namespace tambrik::platform::automation
