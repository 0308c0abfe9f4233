// The tracking request itself, apart from how it is sent: the native tracker sends it
// with libcurl, the browser with fetch.
#include <random>

#include "platform/net/tracker.h"

namespace tambrik::platform::net {
namespace {

std::string escape_value(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

std::string tracking_url(std::string_view endpoint, std::string_view site_id, std::string_view action) {
  // A random number per request defeats caches; the API asks for it.
  static thread_local std::mt19937 rand{std::random_device{}()};
  std::string url(endpoint);
  url += endpoint.find('?') == std::string_view::npos ? '?' : '&';
  url += "idsite=" + escape_value(site_id) + "&rec=1&apiv=1&send_image=0";
  url += "&action_name=" + escape_value(action);
  url += "&url=" + escape_value("app://tambrik/" + std::string(action));
  url += "&rand=" + std::to_string(rand());
  return url;
}

}  // namespace tambrik::platform::net
