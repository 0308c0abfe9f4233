// The SDL2 backend: a real window on the logical 720 x 1280 screen, letterboxed,
// text and SVG art rendered at the real pixel scale, audio with a silent fallback,
// an in-window modal message box, the system's link opener and the per-user data folder.
// The only place (with its .cpp files) that includes SDL headers.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend.h"
#include "engine/font_spec.h"
#include "engine/geometry.h"
#include "engine/look.h"
#include "engine/platform.h"

namespace tambrik::platform::sdl {

using engine::InputSink;

struct Options {
  std::filesystem::path assets;  // holds art/ (SVG), fonts/ (TTF)
  std::span<const engine::Look> looks;
  std::span<const engine::FontSpec> fonts;
  std::filesystem::path font_folder;     // where the fonts' files are; empty: assets/fonts
  std::vector<std::string> first_looks;  // what the first frame shows besides the background
  std::filesystem::path kept_art;  // where rasterized pictures are kept between launches; empty: nowhere
  bool audio = true;               // false: never open an audio device
  // The kept pictures are written packed: for a folder held in memory (a page's file system).
  bool pack_kept_art = false;
  // false (a browser page, which cannot wait inside a frame): show returns at once, and
  // pump and present carry the message card until it is dismissed.
  bool modal_messages = true;
  // Some files come after the start (a page's second download): a look or a font whose file
  // is not there at start is waited for (see Platform::waiting) instead of stopping the start.
  // False for the window: everything must be there before it opens.
  bool files_later = false;
  // A large picture that is neither kept nor made when a frame first needs it is drawn from a
  // draft of a third of its size, and made whole between frames (keep_ahead): for a page, whose one
  // thread would hold the frame for it. False for a script, whose screenshots are of the whole.
  bool drafts = false;
  // The first frame's pictures are made a step at a time (see Platform::preparing) before it is
  // drawn, rather than all inside the frame that first shows them: for a page, whose one thread
  // would answer nothing meanwhile. False for a script, whose frames are drawn at once.
  bool first_frame_in_steps = false;
  // False: each picture's frame is one blended piece (Art::cut_frames) where the renderer is
  // not the software one, which copies opaque pixels several times faster than it blends them.
  bool cut_frames = true;
  // A message card takes keys only once it has been up this long: a key that went down
  // before it showed, or in its first moments, was meant for the game behind it. The same
  // 250 ms as the touch guard after a screen switch.
  std::uint32_t message_key_guard_ms = 250;
  int window_width = 0;   // both above 0: the window's first size in pixels;
  int window_height = 0;  // otherwise it is chosen to fit the desktop
  // Where the window's size, place and fullscreen are kept between launches (window_place_file()
  // for play); empty: the window is not remembered.
  std::filesystem::path window_place;
  // Screenshots of the whole window (the room around the screen included) rather than of the
  // logical 720 x 1280 screen.
  bool window_screenshots = false;
};

// The window as a backend of the game (engine/backend.h). Its message box is modal and
// drawn in the window; its links are percent-encoded in their query values, then handed to
// the system's opener. pump hands over the window's touches and keys; present renders only
// frames whose draw list changed; wait_next_frame sleeps until the next 1/60 s tick, and
// what arrives meanwhile waits for the next pump; screenshot writes the last presented
// frame at the logical 720 x 1280 size.
class Platform : public engine::Backend {
 public:
  // Checks every look's file (rasterized on first use) and connects to the display, the
  // slow part of start-up; then opens every font and rasterizes the first frame's pictures
  // on workers. No window yet: the caller can do its own start-up alongside, then open it.
  // The caller starts no thread of its own before `start_threads`, which is called where the
  // workers start: after the connection, unless a picture must be rasterized (see
  // connect_backend). Returns nullptr and one clear line in `error` when it cannot; then
  // `start_threads` may not have been called.
  static std::unique_ptr<Platform> connect(const Options& options, std::string& error,
                                           const std::function<void()>& start_threads = {});
  // connect, then open_window.
  static std::unique_ptr<Platform> create(const Options& options, std::string& error);

  // Opens the window hidden, with its renderer, and makes the first frame's pictures, while
  // the caller finishes its own start-up; open_window then shows it. Optional: open_window
  // opens a window that was not prepared, and tells why one could not be.
  virtual void prepare_window() = 0;
  // Takes the fonts the workers opened (opens them now where there are no workers): open_window
  // does it first unless it was done. False and one clear line in `error` when they cannot be.
  virtual bool open_fonts(std::string& error) = 0;
  // Shows the window, before anything else is asked of the platform; the audio device opens
  // once the first frame is presented (silence when there is none). False and one clear
  // line in `error` when it cannot.
  virtual bool open_window(std::string& error) = 0;

  bool shows_frames() const override { return true; }
  // Frames actually rendered and presented so far (unchanged frames are skipped).
  virtual long rendered_frames() const = 0;

  // A message waiting to be dismissed. Only without modal_messages (a page's canvas) is there
  // one between calls: pump then hands the events to its card and present draws it.
  virtual bool showing_message() const = 0;
  // The card's button used another way than through the window (a screen reader's click):
  // the card goes as at a tap on it, with no key guard, which is for keys.
  virtual void dismiss_message() = 0;
  // Rasterizes the first of `looks` not yet kept at the window's scale on, for about `budget`
  // (a slice of the work: whole once it is done), and keeps it for its first use to read
  // back: for idle time (the page's), ahead of the screens that need them. False once all are.
  // Drafts (Options::drafts) are made whole first.
  virtual bool keep_ahead(std::span<const std::string_view> looks, std::chrono::microseconds budget) = 0;
  // Whether a draft is on screen, to be made whole by keep_ahead.
  virtual bool drafting() const = 0;
  // (first_frame_in_steps) The first frame was presented, but its pictures are still being
  // made: it is not drawn, and touches and keys are let go of unheard, until a present after
  // prepare has made them all draws it.
  virtual bool preparing() const = 0;
  // Makes the first frame's pictures on, for about `budget` (at least a step); false once
  // they are all made, when the next present draws it.
  virtual bool prepare(std::chrono::microseconds budget) = 0;

  // (files_later) The frame, or the message over it, needs a file still to come: it is not
  // drawn, what was on screen before stays, and touches and keys are let go of unheard,
  // until a present after files_arrived draws it.
  virtual bool waiting() const = 0;
  // Every file that was to come is there now, or never will be (a look without its file is
  // then drawn as a broken one, and a missing font is said on stderr).
  virtual void files_arrived() = 0;
};

// The per-user data folder for the records (SDL_GetPrefPath; an empty XDG_DATA_HOME
// counts as unset). Empty path when there is none.
std::filesystem::path user_data_folder();

// The per-user folder for what the game can make again, such as rasterized pictures:
// XDG_CACHE_HOME/tambrik, else ~/.cache/tambrik. Empty path when there is none.
std::filesystem::path user_cache_folder();

// Where the player's window is remembered: $XDG_CONFIG_HOME/tambrik/window.ini, else
// ~/.config/tambrik/window.ini; empty when neither can be named.
std::filesystem::path window_place_file();

}  // namespace tambrik::platform::sdl
