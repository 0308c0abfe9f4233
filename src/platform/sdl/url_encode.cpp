/*
 * One pass copies the link byte by byte, and a flag that '=' sets and '&' clears picks which of
 * two byte tests decides on escaping.
 */
#include "platform/sdl/url_encode.h"

namespace tambrik::platform::sdl {
namespace {

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// '%' is absent here, so escapes already in a path or key survive, while inside a value '%'
// becomes %25: values must arrive unencoded.
bool never_raw(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
         c == '{' || c == '|' || c == '}';
}

void put_encoded(std::string& out, unsigned char c) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

}  // namespace

std::string encode_query_values(std::string_view url) {
  const std::size_t query = url.find('?');
  std::string out;
  out.reserve(url.size() + url.size() / 2);
  bool in_value = false;  // between a pair's first '=' and the next '&'
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    const bool in_query = query != std::string_view::npos && i > query;
    if (in_query && c == '&') {
      in_value = false;
      out += '&';
    } else if (in_value ? !unreserved(c) : never_raw(c)) {
      put_encoded(out, c);
    } else {
      // Set after the test, so the first '=' stays raw and later ones are encoded: "?a=b=c d"
      // gives "?a=b%3Dc%20d".
      if (in_query && c == '=') in_value = true;
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace tambrik::platform::sdl
