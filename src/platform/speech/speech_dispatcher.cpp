#include "platform/speech/speech_dispatcher.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#ifdef TAMBRIK_WITH_SPEECHD
#include <dlfcn.h>
#include <libspeechd.h>
#endif

namespace tambrik::platform::speech {
namespace {

class Silent final : public engine::Speech {
 public:
  void say(std::string_view, std::string_view, bool) override {}
  void silence() override {}
};

#ifdef TAMBRIK_WITH_SPEECHD

// The few functions of the client library the game calls, found in it by name.
struct Library {
  void* handle = nullptr;
  decltype(&spd_open2) open = nullptr;
  decltype(&spd_say) say = nullptr;
  decltype(&spd_cancel) cancel = nullptr;
  decltype(&spd_set_language) set_language = nullptr;
  decltype(&spd_close) close = nullptr;

  // False if the file or any one function is missing; a handle already opened is then still closed
  // by the destructor.
  bool load(const std::string& file) {
    handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    open = reinterpret_cast<decltype(open)>(dlsym(handle, "spd_open2"));
    say = reinterpret_cast<decltype(say)>(dlsym(handle, "spd_say"));
    cancel = reinterpret_cast<decltype(cancel)>(dlsym(handle, "spd_cancel"));
    set_language = reinterpret_cast<decltype(set_language)>(dlsym(handle, "spd_set_language"));
    close = reinterpret_cast<decltype(close)>(dlsym(handle, "spd_close"));
    return open && say && cancel && set_language && close;
  }
  ~Library() {
    if (handle) dlclose(handle);
  }
};

// Everything the service is asked happens on one worker, in the order it was asked.
class Dispatcher final : public engine::Speech {
 public:
  explicit Dispatcher(std::string library) : library_file_(std::move(library)) {}
  ~Dispatcher() override {
    {
      // Set under the lock, so the worker cannot miss it between testing its condition and going
      // to sleep.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
  }
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  void say(std::string_view text, std::string_view language, bool interrupt) override {
    std::lock_guard lock(mutex_);
    if (unavailable_) return;
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    if (interrupt) queue_.clear();  // what was still to be said is dropped before it reaches the service
    queue_.push_back({std::string(text), std::string(language), interrupt ? Step::cut_then_say : Step::say});
    wake_.notify_one();
  }

  void silence() override {
    std::lock_guard lock(mutex_);
    if (unavailable_ || !worker_.joinable()) return;
    queue_.clear();  // what was still to be said is dropped before it reaches the service
    queue_.push_back({{}, {}, Step::cut});
    wake_.notify_one();
  }

 private:
  enum class Step { say, cut_then_say, cut };
  struct Request {
    std::string text;
    std::string language;
    Step step;
  };

  void work() {
    Library lib;
    SPDConnection* connection = nullptr;
    if (lib.load(library_file_)) {
      char* error = nullptr;
      connection = lib.open("tambrik", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
      std::free(error);
    }
    std::string language;
    std::unique_lock lock(mutex_);
    if (!connection) {
      unavailable_ = true;
      queue_.clear();
      return;
    }
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) break;
      Request request = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      if (request.step != Step::say) lib.cancel(connection);
      if (request.step != Step::cut) {
        if (request.language != language) {
          language = request.language;
          lib.set_language(connection, language.c_str());
        }
        // `message`: the service says it after the game's earlier messages, never over them,
        // and nothing but a cancel stops it.
        lib.say(connection, SPD_MESSAGE, request.text.c_str());
      }
      lock.lock();
    }
    lock.unlock();
    lib.cancel(connection);
    lib.close(connection);
  }

  std::string library_file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Request> queue_;
  bool stopping_ = false;
  bool unavailable_ = false;  // no library or no service: everything is dropped from now on
  std::thread worker_;
};

#endif

}  // namespace

std::unique_ptr<engine::Speech> open_speech_dispatcher(std::string library) {
#ifdef TAMBRIK_WITH_SPEECHD
  return std::make_unique<Dispatcher>(std::move(library));
#else
  (void)library;
  return std::make_unique<Silent>();
#endif
}

}  // namespace tambrik::platform::speech
