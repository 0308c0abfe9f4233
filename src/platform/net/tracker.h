// Usage analytics over Matomo's public HTTP tracking API: the property identifier
// is the site id and a screen view is an action. Requests go out from a worker
// thread with a short timeout; nothing personal is sent, and with no endpoint set
// nothing is sent at all. Uses libcurl, opened only then; no SDL.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform.h"

namespace tambrik::platform::net {

// The tracking request for one screen view: endpoint, then the query. Pure, for tests.
std::string tracking_url(std::string_view endpoint, std::string_view site_id, std::string_view action);

class Tracker final : public engine::Analytics {
 public:
  explicit Tracker(std::string endpoint, long timeout_ms = 3000);
  ~Tracker() override;  // waits for the request in flight, at most the timeout

  void start(std::string_view property_id) override;
  void screen_view(std::string_view name) override;  // queued; never blocks

 private:
  void work();

  std::string endpoint_;
  long timeout_ms_;
  std::string site_id_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace tambrik::platform::net
