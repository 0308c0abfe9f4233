#include "platform/web/web_backend.h"

#include <emscripten.h>

#include "platform/web/bridge.h"
#include "platform/web/key_tap.h"

// The browser's back button or back gesture, caught by the page's history entry: the
// device back key, as SDL reports Android's, so the game and the message card take it
// as they take Escape.
extern "C" EMSCRIPTEN_KEEPALIVE void tambrik_back() {
  tambrik::platform::web::push_key_tap(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK);
}

namespace tambrik::platform::web {
namespace {

// SDL stamps a touch when the page's listener hands it over, which a long frame delays;
// the guard after a screen switch needs to know when it came (engine/runtime.h).
int stamp_when_it_came(void*, SDL_Event* event) {
  if (event->type == SDL_FINGERDOWN || event->type == SDL_MOUSEBUTTONDOWN)
    event->common.timestamp -= static_cast<Uint32>(tambrik_page_input_age());
  return 1;
}

}  // namespace

WebBackend::WebBackend(const Options& options)
    : links_([this] { return holding(); }), analytics_(options.analytics_endpoint) {}

WebBackend::~WebBackend() = default;

std::unique_ptr<WebBackend> WebBackend::create(const Options& options, std::string& error) {
  std::unique_ptr<WebBackend> backend(new WebBackend(options));
  sdl::Options canvas = options.sdl;
  canvas.modal_messages = false;  // a page cannot wait inside a frame: holding() waits instead
  canvas.audio = false;           // the page's own Web Audio plays the sounds (audio.h)
  canvas.files_later = true;      // what the first frame does not need comes after it
  canvas.cut_frames = false;      // WebGL blends as fast as it copies
  canvas.pack_kept_art = true;    // the page's file system holds the kept pictures in memory
  backend->window_ = sdl::Platform::connect(canvas, error);
  if (!backend->window_) return nullptr;
  return backend;
}

bool WebBackend::open(std::string& error) {
  if (!window_->open_window(error)) return false;
  // Opening SDL's renderer without vsync switched the page's frames to timeouts, as fast as
  // they come; they must come at the display's pace, whose frames the ticks are counted in.
  emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
  SDL_SetEventFilter(stamp_when_it_came, nullptr);
  return true;
}

engine::MessageBox& WebBackend::messages() { return window_->messages(); }

void WebBackend::pump(engine::InputSink& input) {
  const bool held = holding();
  window_->pump(input);
  if (held && !holding()) links_.release();
}

bool WebBackend::holding() const { return window_->showing_message(); }

void WebBackend::dismiss_message() {
  if (!holding()) return;
  window_->dismiss_message();
  links_.release();  // within the click, which lets the browser open a tab
}

void WebBackend::present(const engine::DrawList& frame) {
  window_->present(frame);
  if (window_->waiting() != waiting_told_) {
    waiting_told_ = window_->waiting();
    tambrik_page_waiting(waiting_told_ ? 1 : 0);
  }
  if (!first_frame_told_) {
    if (window_->rendered_frames() == 0) return;
    first_frame_told_ = true;
    tambrik_page_first_frame();
    return;
  }
  audio_.make_some(kMusicInFrame);  // from the frame after the first: the first never waits for the music
}

void WebBackend::PageClipboard::copy(std::string_view text) {
  const std::string copied(text);
  tambrik_page_copy(copied.c_str());
}

bool WebBackend::handles_scheme(std::string_view scheme) {
  if (scheme == "market") return tambrik_page_can_open_market() != 0;
  return scheme == "http" || scheme == "https";
}

bool WebBackend::keep_ahead(std::span<const std::string_view> looks) {
  return window_->keep_ahead(looks, kAheadSlice);
}

bool WebBackend::make_music_ahead() { return audio_.make_some(kAheadSlice); }

bool WebBackend::waiting() const { return window_->waiting() || window_->preparing(); }

void WebBackend::files_arrived() { window_->files_arrived(); }

long WebBackend::rendered_frames() const { return window_->rendered_frames(); }

bool WebBackend::screenshot(const std::filesystem::path& file) { return window_->screenshot(file); }

}  // namespace tambrik::platform::web
