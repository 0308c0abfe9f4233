// Analytics in the browser: the same Matomo tracking request as natively, sent with
// fetch, which never blocks a frame. No endpoint set: nothing is sent.
#pragma once

#include <string>

#include "engine/platform.h"

namespace tambrik::platform::web {

class WebAnalytics final : public engine::Analytics {
 public:
  explicit WebAnalytics(std::string endpoint) : endpoint_(std::move(endpoint)) {}

  void start(std::string_view property_id) override { site_id_ = property_id; }
  void screen_view(std::string_view name) override;

 private:
  std::string endpoint_;
  std::string site_id_;
};

}  // namespace tambrik::platform::web
