/*
 * Checks one text code point by code point and turns doubtful text into something a message can
 * carry. Checker and printer share the decoder and the character tests, but the checker stops at
 * the first fault while the printer escapes it and goes on. No state outlives a call.
 */
#include "content/text_form.h"

#include <cstdio>

#include "text/utf8.h"

namespace tambrik::content {
namespace {

bool is_line_break(char32_t cp) {
  return cp == '\n' || cp == '\r' || cp == '\v' || cp == '\f' || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

std::string code_point_name(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

std::optional<std::string> text_form_fault(std::string_view s) {
  if (s.size() > kMaxTextBytes) {
    return "text is " + std::to_string(s.size()) + " bytes long (at most " + std::to_string(kMaxTextBytes) +
           ")";
  }
  for (std::size_t i = 0; i < s.size();) {
    const text::CodePoint c = text::decode_at(s, i);
    if (!c.valid) return "invalid UTF-8 at byte " + std::to_string(i) + " of the text";
    const char32_t cp = c.value;
    i += c.size;
    // Tested before controls because the two sets overlap: U+000A is in both and must be reported
    // as a line break.
    if (is_line_break(cp)) return "line break (" + code_point_name(cp) + ") in a text";
    if (is_control(cp)) return "control character " + code_point_name(cp) + " in a text";
    if (cp == 0xFFFD) return "replacement character U+FFFD in a text (saved in a wrong encoding?)";
  }
  return std::nullopt;
}

std::string_view trim_spaces(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  // Without this return, substr would throw on an empty or all-space text.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string printable(std::string_view s, std::size_t max_bytes) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    // Checked before each append, so the result can overrun: at 63 of 64 bytes, an escaped U+2028
    // makes 69, then the ellipsis may follow.
    if (out.size() >= max_bytes) {
      out += "…";
      break;
    }
    const text::CodePoint c = text::decode_at(s, i);
    const char32_t cp = c.value;
    if (!c.valid) {
      char buf[8];
      // The inner cast stops a signed char from widening 0xFF to FFFFFFFF.
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(s[i])));
      out += buf;
    } else if (is_control(cp) || is_line_break(cp)) {
      out += code_point_name(cp);
    } else {
      out.append(s.substr(i, c.size));
    }
    i += c.size;
  }
  return out;
}

}  // namespace tambrik::content
