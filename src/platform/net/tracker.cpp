#include "platform/net/tracker.h"

#include <curl/curl.h>

#include <random>

namespace tambrik::platform::net {
namespace {

std::string escape_value(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

std::string tracking_url(std::string_view endpoint, std::string_view site_id, std::string_view action) {
  // A random number per request defeats caches; the API asks for it.
  static thread_local std::mt19937 rand{std::random_device{}()};
  std::string url(endpoint);
  url += endpoint.find('?') == std::string_view::npos ? '?' : '&';
  url += "idsite=" + escape_value(site_id) + "&rec=1&apiv=1&send_image=0";
  url += "&action_name=" + escape_value(action);
  url += "&url=" + escape_value("app://tambrik/" + std::string(action));
  url += "&rand=" + std::to_string(rand());
  return url;
}

Tracker::Tracker(std::string endpoint, long timeout_ms)
    : endpoint_(std::move(endpoint)), timeout_ms_(timeout_ms) {
  if (endpoint_.empty()) return;
  curl_global_init(CURL_GLOBAL_DEFAULT);  // before any thread uses libcurl
  worker_ = std::thread([this] { work(); });
}

Tracker::~Tracker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void Tracker::start(std::string_view property_id) {
  std::lock_guard lock(mutex_);
  site_id_ = property_id;
}

void Tracker::screen_view(std::string_view name) {
  if (endpoint_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(tracking_url(endpoint_, site_id_, name));
  }
  wake_.notify_one();
}

void Tracker::work() {
  CURL* curl = curl_easy_init();
  if (!curl) return;
  for (;;) {
    std::string url;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) break;  // stopping, nothing left to send
      url = std::move(queue_.front());
      queue_.pop_front();
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms_);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms_);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tambrik");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_perform(curl);  // a failure is silent: analytics must never bother the player
  }
  curl_easy_cleanup(curl);
}

}  // namespace tambrik::platform::net
