#include "platform/web/links.h"

#include "platform/sdl/url_encode.h"
#include "platform/web/bridge.h"

namespace tambrik::platform::web {

WebLinks::WebLinks(std::function<bool()> holding) : holding_(std::move(holding)) {}

void WebLinks::open(std::string_view url, std::string_view /*target*/) {
  // Every link of the game opens beside it: the target has no other meaning in a page.
  // Query values percent-encoded, as for the system's opener natively.
  std::string address = sdl::encode_query_values(url);
  if (holding_ && holding_()) {
    waiting_.push_back(std::move(address));
    return;
  }
  tambrik_page_open_link(address.c_str());
}

void WebLinks::release() {
  // Opened within the tap that dismissed the message, which lets the browser open a tab.
  for (const std::string& address : waiting_) tambrik_page_open_link(address.c_str());
  waiting_.clear();
}

}  // namespace tambrik::platform::web
