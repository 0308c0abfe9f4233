// The analytics tracker against a one-shot HTTP server on 127.0.0.1.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "../support/silent_server.h"
#include "platform/net/tracker.h"

namespace tambrik::platform::net {
namespace {

// Listens on a free loopback port and hands back the first request it receives.
class OneShotServer {
 public:
  OneShotServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 1);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    request_ = std::async(std::launch::async, [this] { return serve(); });
  }
  ~OneShotServer() {
    ::shutdown(fd_, SHUT_RDWR);  // wakes the accept that waits for nobody
    if (request_.valid()) request_.wait();
    ::close(fd_);
  }
  int port() const { return port_; }
  // The request line, or empty when none came within the wait.
  std::string request(std::chrono::milliseconds wait) {
    return request_.wait_for(wait) == std::future_status::ready ? request_.get() : std::string();
  }

 private:
  std::string serve() {
    timeval tv{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0) return {};
    char buf[4096];
    ssize_t n = ::recv(client, buf, sizeof buf, 0);
    std::string got = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    const char reply[] = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ::send(client, reply, sizeof reply - 1, 0);
    ::close(client);
    return got.substr(0, got.find("\r\n"));
  }

  int fd_ = -1;
  int port_ = 0;
  std::future<std::string> request_;
};

// The threads of this process now.
std::size_t threads() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST(Tracker, SendsOneScreenViewWithTheSiteId) {
  OneShotServer server;
  {
    Tracker tracker("http://127.0.0.1:" + std::to_string(server.port()) + "/matomo.php");
    tracker.start("42");
    tracker.screen_view("Gamestart");
  }
  const std::string line = server.request(std::chrono::seconds(5));
  EXPECT_EQ(
      line.rfind("GET /matomo.php?idsite=42&rec=1&apiv=1&send_image=0&action_name=Gamestart&url=app%3A%2F%2F"
                 "tambrik%2FGamestart&rand=",
                 0),
      0u)
      << line;
}

TEST(Tracker, WithoutAnEndpointNothingIsSent) {
  OneShotServer server;
  {
    Tracker tracker("");
    tracker.start("42");
    tracker.screen_view("Gamestart");
  }
  EXPECT_EQ(server.request(std::chrono::milliseconds(300)), "");
}

TEST(Tracker, AnUnreachableServerNeverHoldsTheGameLongerThanItsTimeout) {
  const auto begun = std::chrono::steady_clock::now();
  {
    // A port nobody listens on: the connection is refused at once.
    Tracker tracker("http://127.0.0.1:9/matomo.php", 500);
    tracker.start("1");
    tracker.screen_view("Gamestart");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(3));
}

// A server that takes the connection and never answers: the game, closing, does not wait
// out the request's timeout (the window is gone; the process must be too).
TEST(Tracker, ClosingDoesNotWaitForAServerThatNeverAnswers) {
  const testing::SilentServer server;
  ASSERT_TRUE(server.ok());
  const std::size_t threads_before = threads();
  std::optional<Tracker> tracker;
  tracker.emplace(server.endpoint(), 3000);
  tracker->start("1");
  tracker->screen_view("Gamestart");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // loaded, connected, waiting for the answer
  const auto begun = std::chrono::steady_clock::now();
  tracker.reset();
  const auto closing = std::chrono::steady_clock::now() - begun;
  EXPECT_LT(closing, std::chrono::milliseconds(1000)) << "waited for the request's 3 s timeout";
  // The request was cut and its worker joined: nothing of it is left inside libcurl to run
  // on while the process ends.
  EXPECT_EQ(threads(), threads_before);
}

TEST(Tracker, SpeaksOnlyHttpAndHttps) {
  // Whoever opens a FIFO to read waits for a writer: a tracker that followed a file://
  // address would hang here until the test writes.
  const std::filesystem::path fifo =
      std::filesystem::temp_directory_path() / ("tambrik-tracker-" + std::to_string(::getpid()));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto sent = std::async(std::launch::async, [&] {
    Tracker tracker("file://" + fifo.string());
    tracker.start("1");
    tracker.screen_view("Gamestart");
  });
  const bool finished = sent.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  if (!finished) ::close(::open(fifo.c_str(), O_WRONLY));
  sent.wait();
  std::filesystem::remove(fifo);
  EXPECT_TRUE(finished) << "the tracker opened a file:// address";
}

TEST(TrackingUrl, EscapesTheValues) {
  const std::string url = tracking_url("https://stats.example.org/matomo.php?x=1", "a b", "Game&start");
  EXPECT_EQ(
      url.rfind("https://stats.example.org/matomo.php?x=1&idsite=a%20b&rec=1&apiv=1&send_image=0&action_name="
                "Game%26start",
                0),
      0u)
      << url;
}

}  // namespace
}  // namespace tambrik::platform::net
