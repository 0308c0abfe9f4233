#include "platform/net/tracker.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace tambrik::platform::net {
namespace {

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// libcurl, opened only when there is something to send: linked in, it and its TLS, Kerberos,
// LDAP and SSH libraries would be loaded and bound at every start for nothing, since the
// shipped settings send nothing. Local to itself, so its symbols never lengthen the
// search of the game's own.
class LibCurl {
 public:
  LibCurl() : handle_(dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) return;
    bool ok = bind(global_init, "curl_global_init") && bind(global_cleanup, "curl_global_cleanup") &&
              bind(easy_init, "curl_easy_init") && bind(easy_setopt, "curl_easy_setopt") &&
              bind(easy_perform, "curl_easy_perform") && bind(easy_cleanup, "curl_easy_cleanup");
    if (!ok || global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      dlclose(handle_);
      handle_ = nullptr;
    }
  }
  ~LibCurl() {
    if (!handle_) return;
    global_cleanup();
    dlclose(handle_);
  }
  LibCurl(const LibCurl&) = delete;
  LibCurl& operator=(const LibCurl&) = delete;

  explicit operator bool() const { return handle_ != nullptr; }

  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_global_cleanup) global_cleanup = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;

 private:
  template <class F>
  bool bind(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(handle_, name));
    return f != nullptr;
  }

  void* handle_;
};

curl_socket_t open_socket(void* data, curlsocktype, curl_sockaddr* address) {
  auto& shared = *static_cast<Tracker::Shared*>(data);
  std::lock_guard lock(shared.mutex);
  if (shared.cut) return CURL_SOCKET_BAD;
  shared.socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  return shared.socket;
}

int close_socket(void* data, curl_socket_t socket) {
  auto& shared = *static_cast<Tracker::Shared*>(data);
  std::lock_guard lock(shared.mutex);
  if (shared.socket == socket) shared.socket = -1;
  return ::close(socket);
}

int go_on(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& shared = *static_cast<Tracker::Shared*>(data);
  std::lock_guard lock(shared.mutex);
  return shared.cut ? 1 : 0;
}

}  // namespace

Tracker::Tracker(std::string endpoint, long timeout_ms)
    : endpoint_(std::move(endpoint)), timeout_ms_(timeout_ms) {
  if (endpoint_.empty()) return;
  shared_ = std::make_shared<Shared>();
  worker_ = std::thread([shared = shared_, timeout_ms] {
    work(*shared, timeout_ms);
    std::lock_guard lock(shared->mutex);
    shared->finished = true;
    shared->wake.notify_all();
  });
}

Tracker::~Tracker() {
  if (!shared_) return;
  std::unique_lock lock(shared_->mutex);
  shared_->stopping = true;
  shared_->wake.notify_all();
  if (!shared_->wake.wait_for(lock, kGoodbyeWait, [this] { return shared_->finished; })) {
    // What is left is given up: the request's connection shut wakes the transfer at once.
    shared_->cut = true;
    if (shared_->socket >= 0) ::shutdown(shared_->socket, SHUT_RDWR);
    shared_->wake.wait_for(lock, kGoodbyeWait, [this] { return shared_->finished; });
  }
  const bool finished = shared_->finished;
  lock.unlock();
  if (finished) {
    worker_.join();
  } else {
    worker_.detach();  // loading libcurl or resolving a name: it keeps what it uses alive itself
  }
}

void Tracker::start(std::string_view property_id) { site_id_ = property_id; }

void Tracker::screen_view(std::string_view name) {
  if (!shared_) return;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->queue.push_back(tracking_url(endpoint_, site_id_, name));
  }
  shared_->wake.notify_all();
}

void Tracker::work(Shared& shared, long timeout_ms) {
  // Only this thread ever uses libcurl, so its global set-up is made here too.
  const LibCurl lib;
  if (!lib) {
    std::fprintf(stderr, "tambrik: analytics is off: cannot load libcurl.so.4\n");
    return;
  }
  CURL* curl = lib.easy_init();
  if (!curl) return;
  for (;;) {
    std::string url;
    {
      std::unique_lock lock(shared.mutex);
      shared.wake.wait(lock, [&] { return shared.stopping || !shared.queue.empty(); });
      if (shared.queue.empty()) break;  // stopping, nothing left to send
      url = std::move(shared.queue.front());
      shared.queue.pop_front();
    }
    lib.easy_setopt(curl, CURLOPT_URL, url.c_str());
    // libcurl speaks many schemes, file:// among them; a tracking request is http(s) only.
    lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
    lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.easy_setopt(curl, CURLOPT_USERAGENT, "Tambrik");
    lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    // The connection is known, so that closing can shut it; the transfer asks whether to go on.
    lib.easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, open_socket);
    lib.easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &shared);
    lib.easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, close_socket);
    lib.easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &shared);
    lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, go_on);
    lib.easy_setopt(curl, CURLOPT_XFERINFODATA, &shared);
    lib.easy_perform(curl);  // a failure is silent: analytics must never bother the player
    {
      std::lock_guard lock(shared.mutex);
      if (shared.cut) break;
    }
  }
  lib.easy_cleanup(curl);
}

}  // namespace tambrik::platform::net
