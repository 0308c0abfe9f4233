// Links in a new tab of the browser, the opened page kept from reaching the game's.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform.h"

namespace tambrik::platform::web {

class WebLinks final : public engine::LinkOpener {
 public:
  // `store_page`: where a "market:" link goes in a browser with no store app. `holding`:
  // true while a message waits for its tap; natively a link the game opens after a message
  // opens once the message is dismissed, and here it waits for that too.
  WebLinks(std::string store_page, std::function<bool()> holding);

  void open(std::string_view url, std::string_view target) override;
  // Opens the links that waited for a message, now that it is dismissed.
  void release();

 private:
  std::string store_page_;
  std::function<bool()> holding_;
  std::vector<std::string> waiting_;
};

}  // namespace tambrik::platform::web
