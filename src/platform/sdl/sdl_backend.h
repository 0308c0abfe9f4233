// The SDL backend's one class behind Platform, declared here so that its tests can
// reach the window and the pieces it is made of. The game uses sdl_platform.h only.
#pragma once

#include <SDL.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "platform/sdl/art.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/pacer.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/system_links.h"
#include "platform/sdl/text.h"
#include "platform/sdl/uncovered.h"

namespace tambrik::platform::sdl {

class SdlPlatform final : public Platform,
                          public engine::MessageBox,
                          public engine::LinkOpener {
 public:
  static std::unique_ptr<SdlPlatform> create_backend(const Options& options, std::string& error);
  static std::unique_ptr<SdlPlatform> connect_backend(const Options& options, std::string& error);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  bool open_window(std::string& error) override;
  engine::Audio& audio() override { return *audio_; }
  engine::MessageBox& messages() override { return *this; }
  engine::LinkOpener& links() override { return *this; }
  void pump(InputSink& input) override;
  void wait_next_frame() override;
  bool screenshot(const std::filesystem::path& file) override;
  long rendered_frames() const override { return rendered_; }
  void finish() override;
  bool handles_scheme(std::string_view scheme) override { return has_scheme_handler(scheme); }

  void present(const engine::DrawList& frame) override;
  void show(std::string_view text) override;
  void open(std::string_view url, std::string_view target) override;

  // A message waiting to be dismissed. Only without modal_messages is there one between
  // calls: pump then hands the events to its card and present draws it.
  bool showing_message() const { return message_.has_value(); }

  // For tests.
  SDL_Window* window() const { return window_; }
  const Letterbox& letterbox();  // as of now
  // Art and text are made at this scale and drawn magnified to the window's beyond it.
  float raster_scale(const Letterbox& box) const;
  SdlAudio& sdl_audio() { return audio_->device(); }  // opens the device if it is not yet
  bool audio_sounding() const { return audio_ && audio_->sounding(); }
  Text& text() { return *text_; }

 private:
  // Who holds the one touch: the mouse, or one finger.
  struct Source {
    bool finger = false;
    SDL_FingerID id = 0;
    bool operator==(const Source&) const = default;
  };
  struct Pointer {
    bool down;
    Source source;
    engine::Point at;  // logical
  };

  struct OpenedText {
    std::unique_ptr<Text> text;  // null when a font could not be opened
    std::string error;
  };

  explicit SdlPlatform(const Options& options);
  void refresh_output();
  void set_icon();
  void render();                              // the last frame handed to present, now
  bool window_event(const SDL_Event& event);  // true when it was one
  std::optional<Pointer> pointer(const SDL_Event& event);
  void handle(const SDL_Event& event, InputSink& input);
  void deliver_deferred(InputSink& input);

  void prepare_frame(const Letterbox& box, const std::vector<engine::DrawOp>& ops,
                     const engine::Look* backdrop);
  // The bars beside or above the screen: the background's art carried on, or black.
  void draw_bars(const Letterbox& box, const SDL_Rect& screen, const engine::Look* backdrop,
                 const Picture* picture);
  void draw_frame(const Letterbox& box, const std::vector<engine::DrawOp>& ops,
                  const std::string& background);
  // Leaves out what `hidden` covers: what opaque pictures drawn later will hide.
  void draw_picture(const Letterbox& box, const engine::Look& look, int x, int y, int frame,
                    std::span<const SDL_Rect> hidden = {});
  // Where the opaque pieces of the frame's pictures lie, in pixels.
  std::span<const SDL_Rect> opaque_parts(const Letterbox& box, const std::vector<engine::DrawOp>& ops);
  // The part `from` of a frame of `picture` (its pixels) drawn into `to` (the output's).
  void copy_part(const Picture& picture, int frame, const SDL_Rect& from, const SDL_Rect& to);
  // Its size in the output's pixels.
  SDL_Point draw_text(const Letterbox& box, const engine::DrawOp& op);
  void fill(const Letterbox& box, engine::Rect area, SDL_Color colour);
  void draw_card(const Letterbox& box, engine::Rect card);
  void draw_button(const Letterbox& box, engine::Rect button, bool pressed);
  void draw_message(std::string_view text, bool pressed);
  void redraw_message();                       // when it needs it
  void message_event(const SDL_Event& event);  // ends the message once it is dismissed

  Options options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Art> art_;
  std::unique_ptr<Text> text_;
  std::future<OpenedText> opening_text_;  // until open_window takes it
  std::unique_ptr<DeferredAudio> audio_;
  Letterbox letterbox_;
  float largest_raster_scale_ = 1.0f;  // what the renderer can hold, and no more than is worth it

  std::vector<engine::DrawOp> last_ops_;  // the last frame handed to present
  std::vector<SDL_Rect> hidden_;          // opaque_parts' answer, its storage kept from frame to frame
  Uncovered uncovered_;
  std::string last_background_;
  bool dirty_ = true;  // the window needs a render even if the frame is unchanged
  bool minimised_ = false;
  bool software_ = false;  // the software renderer, which draws straight into the window's pixels
  long rendered_ = 0;
  bool icon_set_ = false;
  bool report_first_frame_ = false;  // TAMBRIK_BENCH_FIRST_FRAME=1: the bench times start-up

  std::optional<Source> touch_;  // the game's touch, while it is down
  bool quit_pending_ = false;    // the window was closed during a message
  bool cancel_touch_ = false;    // the game's touch ended during a message
  // The message on screen, from show until it is dismissed.
  struct Message {
    std::string text;
    std::optional<Source> own_touch;  // a touch that began on the message
    bool pressed = false;             // ... and began on the card
    bool redraw = true;
  };
  std::optional<Message> message_;
  engine::Rect card_;  // the message's card as last drawn, logical

  PaceState pace_;
  int still_ = 0;             // frames in a row that showed nothing new
  bool catching_up_ = false;  // this frame's tick is past: the queue's events wait for a later one
  bool plain_sleep_ = false;  // the video driver cannot wait for events
};

}  // namespace tambrik::platform::sdl
