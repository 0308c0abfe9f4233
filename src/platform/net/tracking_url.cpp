// The tracking request itself, apart from how it is sent: the native tracker sends it
// with libcurl, the browser with fetch.
#include <random>

#include "platform/net/tracker.h"
#include "text/percent.h"

namespace tambrik::platform::net {
std::string tracking_url(std::string_view endpoint, std::string_view site_id, std::string_view action) {
  // A random number per request defeats caches; the API asks for it.
  static thread_local std::mt19937 rand{std::random_device{}()};
  std::string url(endpoint);
  url += endpoint.find('?') == std::string_view::npos ? '?' : '&';
  url += "idsite=" + text::percent_encode(site_id) + "&rec=1&apiv=1&send_image=0";
  url += "&action_name=" + text::percent_encode(action);
  url += "&url=" + text::percent_encode("app://tambrik/" + std::string(action));
  url += "&rand=" + std::to_string(rand());
  return url;
}

}  // namespace tambrik::platform::net
