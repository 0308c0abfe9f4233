// The web backend: the game in a page. The SDL backend serves as it is for the canvas,
// the pictures, the text, the audio and the message card (SDL built with emscripten);
// beside it the browser's forms of the links, the analytics and the back key. Shaped as
// every backend is: its services, pump the input, present a draw list, wait for the
// next frame, take a screenshot. The browser's frames drive it (see page.h).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/web/analytics.h"
#include "platform/web/links.h"

namespace tambrik::platform::sdl {
class SdlPlatform;
}

namespace tambrik::platform::web {

struct Options {
  sdl::Options sdl;               // the canvas: assets, looks, fonts
  std::string store_page;         // where a "market:" link goes without a store app
  std::string analytics_endpoint;  // empty: analytics sends nothing
};

class WebBackend {
 public:
  // Opens the canvas; nullptr and one clear line in `error` when it cannot.
  static std::unique_ptr<WebBackend> create(const Options& options, std::string& error);
  ~WebBackend();
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  engine::Audio& audio();
  engine::MessageBox& messages();  // the in-canvas card; show returns at once (see holding)
  engine::LinkOpener& links() { return links_; }
  engine::Analytics& analytics() { return analytics_; }

  // The page's events since the last frame: touches, keys, and the back key of the
  // browser's history (page.h). While a message is up they go to its card.
  void pump(sdl::InputSink& input);
  // A message waits for its tap: the game's frames wait too, as they do natively while
  // the message box is modal. The caller presents the last frame again meanwhile.
  bool holding() const;
  void present(const engine::DrawList& frame);  // only frames that changed are drawn
  void wait_next_frame() {}                      // the browser paces the frames
  bool screenshot(const std::filesystem::path& file);
  long rendered_frames() const;  // frames actually drawn so far (unchanged ones are skipped)

 private:
  explicit WebBackend(const Options& options);

  std::unique_ptr<sdl::SdlPlatform> window_;
  WebLinks links_;
  WebAnalytics analytics_;
  bool first_frame_told_ = false;
};

}  // namespace tambrik::platform::web
