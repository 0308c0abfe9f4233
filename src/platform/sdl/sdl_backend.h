// The SDL backend's one class behind Platform, declared here so that its tests can
// reach the window and the pieces it is made of. It puts together the window, the game's
// input, the frame renderer, the message card, the audio and the frame pace; the game
// uses sdl_platform.h only.
#pragma once

#include <SDL.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/input.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/message_card.h"
#include "platform/sdl/pacer.h"
#include "platform/sdl/raster_apart.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/system_links.h"
#include "platform/sdl/text.h"
#include "platform/sdl/window.h"

namespace tambrik::platform::sdl {

class SdlPlatform final : public Platform,
                          public engine::MessageBox,
                          public engine::LinkOpener,
                          public engine::Clipboard {
 public:
  static std::unique_ptr<SdlPlatform> create_backend(const Options& options, std::string& error);
  static std::unique_ptr<SdlPlatform> connect_backend(const Options& options, std::string& error,
                                                      const std::function<void()>& start_threads = {});
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  void prepare_window() override;
  // The window's size and place kept from the last run, where there is one (a torn file: a
  // line on stderr, and none).
  std::optional<WindowPlace> kept_place() const;
  bool open_fonts(std::string& error) override;
  bool open_window(std::string& error) override;
  engine::Audio& audio() override { return *audio_; }
  engine::MessageBox& messages() override { return *this; }
  engine::LinkOpener& links() override { return *this; }
  engine::Clipboard& clipboard() override { return *this; }
  void pump(InputSink& input) override;
  void wait_next_frame() override;
  bool screenshot(const std::filesystem::path& file) override;
  long rendered_frames() const override { return rendered_; }
  void finish() override;
  bool handles_scheme(std::string_view scheme) override { return has_scheme_handler(scheme); }
  bool opens_links() override { return has_link_opener(); }

  void present(const engine::DrawList& frame) override;
  void show(std::string_view text) override;
  void open(std::string_view url, std::string_view target) override;
  void copy(std::string_view text) override;

  bool keep_ahead(std::span<const std::string_view> looks, std::chrono::microseconds budget) override;
  bool drafting() const override { return frame_->art().drafting(); }
  bool preparing() const override { return preparing_; }
  bool prepare(std::chrono::microseconds budget) override;

  bool waiting() const override { return waiting_; }
  void files_arrived() override;

  bool showing_message() const override { return message_.has_value(); }
  void dismiss_message() override;

  // For tests.
  SDL_Window* window() const { return window_.window(); }
  const Letterbox& letterbox();  // as of now
  // Art and text are made at this scale and drawn magnified to the window's beyond it.
  float raster_scale(const Letterbox& box) const { return frame_->raster_scale(box); }
  SdlAudio& sdl_audio() { return audio_->device(); }  // opens the device if it is not yet
  bool audio_sounding() const { return audio_ && audio_->sounding(); }
  Text& text() { return frame_->text(); }

 private:
  struct OpenedText {
    std::unique_ptr<Text> text;  // null when a font could not be opened
    std::string error;
  };

  explicit SdlPlatform(const Options& options);
  void set_icon();
  void keep_place(bool now);                   // writes the window's place when it changed
  void render();                               // the kept frame, now
  void redraw_message();                       // when it needs it
  void message_event(const SDL_Event& event);  // ends the message once it is dismissed

  Options options_;
  Window window_;
  std::unique_ptr<FrameRenderer> frame_;
  std::future<OpenedText> opening_text_;     // until open_window takes it
  std::unique_ptr<RasterizingApart> apart_;  // a first launch's pictures, rasterized apart
  std::string window_error_;                 // why prepare_window could not open the window
  bool window_shown_ = false;                // open_window's work is done
  std::unique_ptr<DeferredAudio> audio_;
  Input input_;
  std::optional<MessageCard> message_;  // while one is up

  long rendered_ = 0;
  bool waiting_ = false;    // the frame to show needs a file still to come
  bool preparing_ = false;  // the first frame's pictures are being made (first_frame_in_steps)
  bool in_steps_ = false;   // they are made so, until a message comes up over that frame
  bool icon_set_ = false;
  bool report_first_frame_ = false;  // TAMBRIK_BENCH_FIRST_FRAME=1: the bench times start-up

  bool place_pending_ = false;  // the window moved or changed size since its place was written
  Uint32 place_written_ = 0;    // SDL_GetTicks of that

  PaceState pace_;
  int still_ = 0;             // frames in a row that showed nothing new
  bool catching_up_ = false;  // this frame's tick is past: the queue's events wait for a later one
};

}  // namespace tambrik::platform::sdl
