/*
 * Turns raw bytes into text that can sit inside an address, one pass over the value with no
 * failure case; the input is taken as bytes, so é in UTF-8 becomes %C3%A9.
 */
#include "text/percent.h"

namespace tambrik::text {

bool url_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

void append_percent_encoded(std::string& out, unsigned char c) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

std::string percent_encode(std::string_view value) {
  std::string out;
  for (unsigned char c : value) {
    if (url_unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      append_percent_encoded(out, c);
    }
  }
  return out;
}

}  // namespace tambrik::text
