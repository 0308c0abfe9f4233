// The address a link of the game opens in the browser. Standard library only.
#pragma once

#include <string>
#include <string_view>

namespace tambrik::platform::web {

// `url` as the browser takes it (query values percent-encoded, as for the system's
// opener natively). A "market:" link, which only a phone's store app can open, becomes
// `store_page` (the store's web page of the game) where there is no such app.
std::string browser_address(std::string_view url, std::string_view store_page, bool can_open_market);

}  // namespace tambrik::platform::web
