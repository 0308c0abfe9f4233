// The web backend: the game in a page, the third form of the engine's backend beside
// the window and the headless run. The SDL backend serves as it is for the canvas, the
// pictures, the text and the message card (SDL built with emscripten); beside it the
// browser's forms of the sound, the links, the analytics and the back key. The browser's
// frames drive it (see page.h): engine::play_frame once per 1/60 s tick they pass, but for
// while a message holds the game.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/backend.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/web/analytics.h"
#include "platform/web/audio.h"
#include "platform/web/links.h"

namespace tambrik::platform::web {

struct Options {
  sdl::Options sdl;                // the canvas: assets, looks, fonts
  std::string analytics_endpoint;  // empty: analytics sends nothing
};

class WebBackend final : public engine::Backend {
 public:
  // Starts SDL for the canvas (open_fonts and open go on: each a task of the page's own);
  // nullptr and one clear line in `error` when it cannot.
  static std::unique_ptr<WebBackend> create(const Options& options, std::string& error);
  // Opens the fonts, then (open) the canvas and its renderer, a task each; false and one clear
  // line in `error` when they cannot be.
  bool open_fonts(std::string& error) { return window_->open_fonts(error); }
  bool open(std::string& error);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  engine::Audio& audio() override { return audio_; }  // Web Audio, made ready over the first frames
  engine::MessageBox& messages() override;  // the in-canvas card; show returns at once (see holding)
  engine::LinkOpener& links() override { return links_; }
  // The Clipboard API inside the tap that asked; where the browser refuses, the page offers
  // the text in a field of its own to copy by hand (page/shell.js).
  engine::Clipboard& clipboard() override { return clipboard_; }
  engine::Analytics& analytics() { return analytics_; }

  // The page's events since the last frame: touches, keys, and the back key of the
  // browser's history (page.h). While a message is up they go to its card.
  void pump(engine::InputSink& input) override;
  void present(const engine::DrawList& frame) override;  // only frames that changed are drawn
  void wait_next_frame() override {}                     // the browser paces the frames
  bool shows_frames() const override { return true; }
  bool screenshot(const std::filesystem::path& file) override;
  // "market" only where the browser runs on a phone with the store's app (page/library.js).
  bool handles_scheme(std::string_view scheme) override;
  void finish() override {}  // the page stays; it goes back in history (page.h)

  // A message waits for its tap: the game's frames wait too, as they do natively while
  // the message box is modal. The caller presents the last frame again meanwhile.
  bool holding() const;
  void dismiss_message();        // a screen reader used the card: as a tap on it
  long rendered_frames() const;  // frames actually drawn so far (unchanged ones are skipped)
  // One slice of `looks` rasterized ahead of need, for the page's idle time (a frame's worth
  // that leaves the frame time to spare, so that a tap never waits long behind it); false once
  // all are kept.
  bool keep_ahead(std::span<const std::string_view> looks);
  bool drafting() const { return window_->drafting(); }
  static constexpr std::chrono::milliseconds kAheadSlice{8};
  // A slice of the music in the spare time; true while some is left to make.
  bool make_music_ahead();
  // What a frame spends on the music at most, beyond its first slice.
  static constexpr std::chrono::milliseconds kMusicInFrame{2};
  // Longer: no touch waits behind these (none is heard before the first frame), and each
  // slice costs the page a task's and often a browser frame's time besides.
  static constexpr std::chrono::milliseconds kFirstFrameSlice{12};
  // The frame to show needs a file of the page's second download, still to come, or its
  // pictures are still being made (preparing): the game waits, as for a message; for the
  // files the page shows its loading screen (page/shell.js) meanwhile.
  bool waiting() const;
  // The first frame's pictures are being made, a slice (prepare) in each task of the page's
  // spare time, before that frame is drawn: a task each rather than one long frame.
  bool preparing() const { return window_->preparing(); }
  bool prepare() { return window_->prepare(kFirstFrameSlice); }
  // The second download is in the page's file system.
  void files_arrived();

 private:
  explicit WebBackend(const Options& options);

  std::unique_ptr<sdl::Platform> window_;
  WebAudio audio_;
  WebLinks links_;
  struct PageClipboard final : engine::Clipboard {
    void copy(std::string_view text) override;
  } clipboard_;
  WebAnalytics analytics_;
  bool first_frame_told_ = false;
  bool waiting_told_ = false;
};

}  // namespace tambrik::platform::web
