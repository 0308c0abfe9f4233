// Links in a new tab of the browser, the opened page kept from reaching the game's. (The
// store's web page in place of its app's link is the game's own rule, app/store_link.h.)
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform.h"

namespace tambrik::platform::web {

class WebLinks final : public engine::LinkOpener {
 public:
  // `holding`: true while a message waits for its tap; natively a link the game opens after
  // a message opens once the message is dismissed, and here it waits for that too.
  explicit WebLinks(std::function<bool()> holding);

  void open(std::string_view url, std::string_view target) override;
  // Opens the links that waited for a message, now that it is dismissed.
  void release();

 private:
  std::function<bool()> holding_;
  std::vector<std::string> waiting_;
};

}  // namespace tambrik::platform::web
