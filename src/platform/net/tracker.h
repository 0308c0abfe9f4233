// Usage analytics over Matomo's public HTTP tracking API: the property identifier
// is the site id and a screen view is an action. Requests go out from a worker
// thread with a short timeout; nothing personal is sent, and with no endpoint set
// nothing is sent at all. Uses libcurl, opened only then; no SDL.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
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
  // Waits a moment for what is left to send, then cuts the request in flight (its socket
  // shut, the transfer aborted) and joins the worker, so that it is never inside the network
  // library while the process ends. Only a worker still loading the library, or still
  // resolving the server's name, after that moment is left to the end of the process: a
  // closed game must not linger for a slow server.
  ~Tracker() override;

  // How long the destructor waits for the worker.
  static constexpr std::chrono::milliseconds kGoodbyeWait{20};

  void start(std::string_view property_id) override;
  void screen_view(std::string_view name) override;  // queued; never blocks

  // What the game and the worker share; the worker keeps it alive when it outlives the tracker.
  // (Public only for the worker's callbacks inside the network library.)
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::string> queue;
    bool stopping = false;
    bool cut = false;       // the request in flight is to be given up
    int socket = -1;        // the request's connection, while it is open
    bool finished = false;  // the worker has returned
  };

 private:
  static void work(Shared& shared, long timeout_ms);

  std::thread worker_;
  std::string endpoint_;
  long timeout_ms_;
  std::string site_id_;
  std::shared_ptr<Shared> shared_;  // null with no endpoint
};

}  // namespace tambrik::platform::net
