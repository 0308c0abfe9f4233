#include "content/text_form.h"

#include <cstdio>

namespace tambrik::content {
namespace {

constexpr char32_t kInvalid = kBadCodePoint;

char32_t decode(std::string_view s, std::size_t i, std::size_t& len) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  len = 1;
  if (b0 < 0x80) return b0;
  std::size_t need = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    need = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    need = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    need = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return kInvalid;
  }
  if (s.size() - i <= need) return kInvalid;
  for (std::size_t k = 1; k <= need; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return kInvalid;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
  len = need + 1;
  return cp;
}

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

char32_t next_code_point(std::string_view s, std::size_t i, std::size_t& len) { return decode(s, i, len); }

std::optional<std::size_t> invalid_utf8_at(std::string_view s) {
  for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
    if (decode(s, i, len) == kInvalid) return i;
  }
  return std::nullopt;
}

std::size_t count_chars(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0, len = 0; i < s.size(); i += len, ++n) decode(s, i, len);
  return n;
}

std::optional<std::string> text_form_fault(std::string_view s) {
  if (s.size() > kMaxTextBytes) {
    return "text is " + std::to_string(s.size()) + " bytes long (at most " + std::to_string(kMaxTextBytes) +
           ")";
  }
  for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
    const char32_t cp = decode(s, i, len);
    if (cp == kInvalid) return "invalid UTF-8 at byte " + std::to_string(i) + " of the text";
    if (is_line_break(cp)) return "line break (" + code_point_name(cp) + ") in a text";
    if (is_control(cp)) return "control character " + code_point_name(cp) + " in a text";
    if (cp == 0xFFFD) return "replacement character U+FFFD in a text (saved in a wrong encoding?)";
  }
  return std::nullopt;
}

std::string_view trim_spaces(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string printable(std::string_view s, std::size_t max_bytes) {
  std::string out;
  for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
    if (out.size() >= max_bytes) {
      out += "…";
      break;
    }
    const char32_t cp = decode(s, i, len);
    if (cp == kInvalid) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(s[i])));
      out += buf;
    } else if (is_control(cp) || is_line_break(cp)) {
      out += code_point_name(cp);
    } else {
      out.append(s.substr(i, len));
    }
  }
  return out;
}

}  // namespace tambrik::content
