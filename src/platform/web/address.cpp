/*
 * Chooses between the link and the store page, then encodes the choice; without a store page the
 * link stays.
 */
#include "platform/web/address.h"

#include "platform/sdl/url_encode.h"

namespace tambrik::platform::web {

std::string browser_address(std::string_view url, std::string_view store_page, bool can_open_market) {
  if (url.starts_with("market:") && !can_open_market && !store_page.empty()) url = store_page;
  return sdl::encode_query_values(url);
}

}  // namespace tambrik::platform::web
