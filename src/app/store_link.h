// The store's own link ("market://...") opens the store app where there is one; a desktop
// has none, and opening it there does nothing at all. Where the system names no
// application for that scheme, the store's web page is opened instead.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/platform.h"

namespace tambrik::app {

class StoreLinkFallback final : public engine::LinkOpener {
 public:
  // `has_handler(scheme)`: whether the system can open links of that scheme; asked on each
  // store link, since an application can be installed while the game runs.
  StoreLinkFallback(engine::LinkOpener& system, std::string store_scheme, std::string store_page,
                    std::function<bool(std::string_view)> has_handler);

  void open(std::string_view url, std::string_view target) override;

 private:
  engine::LinkOpener& system_;
  std::string store_scheme_;
  std::string store_page_;
  std::function<bool(std::string_view)> has_handler_;
};

}  // namespace tambrik::app
