/*
 * Turns each screen name into a tracking address, using the site id that start stored beforehand.
 */
#include "platform/web/analytics.h"

#include "platform/net/tracker.h"
#include "platform/web/bridge.h"

namespace tambrik::platform::web {

void WebAnalytics::screen_view(std::string_view name) {
  if (endpoint_.empty()) return;
  tambrik_page_send_tracking(net::tracking_url(endpoint_, site_id_, name).c_str());
}

}  // namespace tambrik::platform::web
