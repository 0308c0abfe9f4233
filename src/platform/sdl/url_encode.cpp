/*
 * Percent-encodes a URL in one pass, strictly inside query values and lightly elsewhere, so that
 * its delimiters survive.
 */
#include "platform/sdl/url_encode.h"

#include "text/percent.h"

namespace tambrik::platform::sdl {
namespace {

// '%' is not listed, so escapes outside the values stay as they are.
bool never_raw(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
         c == '{' || c == '|' || c == '}';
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
    } else if (in_value ? !text::url_unreserved(c) : never_raw(c)) {
      text::append_percent_encoded(out, c);
    } else {
      // Set only after the test above: in "?a=b=c" the first '=' stays raw, the second is judged
      // as part of the value.
      if (in_query && c == '=') in_value = true;
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace tambrik::platform::sdl
