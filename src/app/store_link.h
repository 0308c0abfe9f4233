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

// Where the system has no program to open links with, the player is told so once, in the
// game's own card, instead of a tap that seems to do nothing.
class NoOpenerNotice final : public engine::LinkOpener {
 public:
  // `can_open()`: whether the system has an opener now; `text()`: what the card says, in the
  // game's language when it is shown.
  NoOpenerNotice(engine::LinkOpener& system, engine::MessageBox& messages, std::function<bool()> can_open,
                 std::function<std::string_view()> text);

  void open(std::string_view url, std::string_view target) override;

 private:
  engine::LinkOpener& system_;
  engine::MessageBox& messages_;
  std::function<bool()> can_open_;
  std::function<std::string_view()> text_;
  bool told_ = false;
};

}  // namespace tambrik::app
