#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/system_links.h"
#include "platform/sdl/url_encode.h"
#include "platform/sdl/workers.h"

namespace tambrik::platform::sdl {
namespace {

// A window dragged about moves many times a second; its place is written at most this often.
constexpr Uint32 kPlaceWriteGap = 500;

constexpr std::string_view kBackgroundLook = "background";  // every screen's, unless it names another

// Why no window could be had, as the player can act on it: which display the environment
// names and that it cannot be reached, or that it names none.
std::string no_display(std::string_view sdl_error) {
  std::string named;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = SDL_getenv(variable);
    if (!value || !*value) continue;
    if (!named.empty()) named += " and ";
    named += std::string(variable) + "=" + value;
  }
  std::string line = "Cannot open the game window: ";
  if (named.empty()) {
    line += "no display found (DISPLAY and WAYLAND_DISPLAY are not set)";
  } else {
    line += "the display named by " + named + " cannot be reached";
  }
  if (!sdl_error.empty()) line += " (" + std::string(sdl_error) + ")";
  return line;
}

// The looks of the first frame: the background and what the options name.
std::vector<std::string_view> first_look_names(const Options& options) {
  std::vector<std::string_view> names{kBackgroundLook};
  names.insert(names.end(), options.first_looks.begin(), options.first_looks.end());
  return names;
}

}  // namespace

std::unique_ptr<Platform> Platform::create(const Options& options, std::string& error) {
  return SdlPlatform::create_backend(options, error);
}

std::unique_ptr<Platform> Platform::connect(const Options& options, std::string& error,
                                            const std::function<void()>& start_threads) {
  return SdlPlatform::connect_backend(options, error, start_threads);
}

SdlPlatform::SdlPlatform(const Options& options)
    : options_(options), in_steps_(options.first_frame_in_steps) {}

std::unique_ptr<SdlPlatform> SdlPlatform::create_backend(const Options& options, std::string& error) {
  std::unique_ptr<SdlPlatform> platform = connect_backend(options, error);
  if (!platform || !platform->open_window(error)) return nullptr;
  return platform;
}

std::unique_ptr<SdlPlatform> SdlPlatform::connect_backend(const Options& options, std::string& error,
                                                          const std::function<void()>& start_threads) {
  // Everything the game needs from disk is checked before a window appears, unless some of it
  // comes later.
  if (!options.files_later) {
    error = Art::check_files(options.assets / "art", options.looks);
    if (!error.empty()) return nullptr;
  }

  // The first frame's pictures are the slowest part of it, the background under every screen
  // above all, and the fonts' first words the next: workers make them, at the scale the
  // window will most likely have. Nothing else uses the font library until open_window
  // takes the fonts.
  auto art = std::make_unique<Art>(options.assets / "art", options.kept_art, options.pack_kept_art);
  if (options.files_later) art->expect_later(options.looks);
  art->draft_when_needed(options.drafts);
  const float scale = expected_scale(options.window_width, options.window_height);
  std::vector<const engine::Look*> first_looks;
  for (std::string_view name : first_look_names(options)) {
    const engine::Look* look = engine::find_look(options.looks, name);
    if (look && art->ready(look->name)) first_looks.push_back(look);
  }
  const std::filesystem::path font_folder =
      options.font_folder.empty() ? options.assets / "fonts" : options.font_folder;
  std::future<OpenedText> opening_text;
  // The longest first: rasterizing pictures, where they must be; else the fonts and the
  // caller's work (the content), which take twice as long as reading the pictures back.
  // Pictures a process apart rasterizes are read back, in turn, once it is done.
  enum class Pictures { first, last, apart };
  auto apart = std::make_unique<RasterizingApart>();
  auto start_workers = [&](Pictures pictures) {
    if (pictures == Pictures::first) {
      for (const engine::Look* look : first_looks) art->prefetch(*look, scale);
    }
    opening_text = std::async(
        kWorkerLaunch, [folder = font_folder, fonts = options.fonts, scale, later = options.files_later] {
          OpenedText opened;
          opened.text = Text::open(folder, fonts, opened.error, scale, later);
          return opened;
        });
    if (start_threads) start_threads();
    if (pictures == Pictures::last) art->prefetch_in_turn(first_looks, scale);
    if (pictures == Pictures::apart)
      art->prefetch_in_turn(first_looks, scale, [apart = apart.get()] { apart->wait(); });
  };
  // They start after SDL has connected to the display. Connecting, Xlib reads its table of
  // compose sequences (half a megabyte) one character at a time through stdio, which locks
  // the file for every character once a process has a second thread: about 5 ms more, a
  // third of the connection. Pictures that must be rasterized would take longer than the
  // connection: a process apart, forked while this one has a single thread, rasterizes them
  // into the kept pictures meanwhile, on several cores, and a worker reads them back once it
  // is done; where there can be none, workers start before it.
  const bool all_kept = std::all_of(first_looks.begin(), first_looks.end(),
                                    [&](const engine::Look* look) { return art->kept(*look, scale); });
  const bool rasterizing_apart = !all_kept && apart->start(*art, first_looks, scale);
  if (!all_kept && !rasterizing_apart) start_workers(Pictures::first);

  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // a text game must not keep the display awake
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string_view driver = asked ? asked : "";
    // A driver that needs no display failed for its own reasons.
    error = driver == "dummy" || driver == "offscreen"
                ? std::string("Cannot open the game window: ") + SDL_GetError()
                : no_display(SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlPlatform> platform(new SdlPlatform(options));  // its destructor balances SDL_Init
  // With no display SDL falls back to its offscreen driver, where the game would run unseen and
  // out of reach; that driver and the dummy one serve only when asked for by name.
  const std::string_view chosen = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((chosen == "offscreen" || chosen == "dummy") && (asked == nullptr || *asked == '\0')) {
    error = no_display({});
    return nullptr;
  }
  // The desktop's pixel format, which a window on it takes: pictures read from here on are
  // made ready for their textures on their workers.
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) art->expect_window_format(desktop.format);
  if (all_kept) start_workers(Pictures::last);
  if (rasterizing_apart) start_workers(Pictures::apart);
  platform->frame_ = std::make_unique<FrameRenderer>(options.looks, std::move(art));
  platform->opening_text_ = std::move(opening_text);
  platform->apart_ = std::move(apart);
  return platform;
}

std::optional<WindowPlace> SdlPlatform::kept_place() const {
  if (options_.window_place.empty()) return std::nullopt;
  std::string complaint;
  std::optional<WindowPlace> place = read_window_place(options_.window_place, complaint);
  if (!complaint.empty()) std::fprintf(stderr, "%s\n", complaint.c_str());
  return place;
}

void SdlPlatform::prepare_window() {
  if (window_.window() || !window_error_.empty()) return;
  if (!window_.open(options_.window_width, options_.window_height, window_error_, kept_place(), true)) return;
  window_.take_place_change();  // where it opened is no news
  frame_->attach(window_);
  frame_->art().cut_frames(options_.cut_frames || window_.software());
  window_.refresh();
  frame_->make_pictures(window_.letterbox(), first_look_names(options_));
}

bool SdlPlatform::open_fonts(std::string& error) {
  if (frame_->has_text()) return true;
  OpenedText opened = opening_text_.valid() ? opening_text_.get() : OpenedText{};
  if (!opened.text) {
    error = opened.error.empty() ? "Cannot open the game's fonts" : opened.error;
    return false;
  }
  frame_->set_text(std::move(opened.text));
  return true;
}

bool SdlPlatform::open_window(std::string& error) {
  if (window_shown_) return true;
  if (!open_fonts(error)) return false;
  if (!window_error_.empty()) {
    error = window_error_;
    return false;
  }
  if (window_.window()) {
    window_.show();
  } else {
    if (!window_.open(options_.window_width, options_.window_height, error, kept_place())) return false;
    window_.take_place_change();  // where it opened is no news
    frame_->attach(window_);
    frame_->art().cut_frames(options_.cut_frames || window_.software());
  }
  window_shown_ = true;
  window_.on_textures_lost = [this] { frame_->forget_textures(); };
  audio_ = std::make_unique<DeferredAudio>(options_.audio);
  // Out of sight, out of hearing, as on a phone; the focus going elsewhere is not enough.
  window_.on_hidden = [this](bool hidden) { audio_->set_hidden(hidden); };
  const char* report = SDL_getenv("TAMBRIK_BENCH_FIRST_FRAME");
  report_first_frame_ = report && std::string_view(report) == "1";
  window_.refresh();
  return true;
}

SdlPlatform::~SdlPlatform() {
  if (audio_) audio_->close_soon();  // meanwhile the rest goes
  frame_.reset();                    // textures go before their renderer
  window_.close();
  audio_.reset();
  SDL_Quit();
}

const Letterbox& SdlPlatform::letterbox() {
  window_.refresh();
  return window_.letterbox();
}

// --- frames ---

void SdlPlatform::present(const engine::DrawList& frame) {
  if (message_) {  // (messages that do not wait in show) the card stays over the frame it came up on
    redraw_message();
    return;
  }
  window_.refresh();
  // A draft that gave way to its whole picture is drawn again, however still the frame.
  const bool changed = frame_->take(frame) | frame_->art().take_refined();
  if (changed) window_.set_render_due(true);
  const bool shown = window_.shown();
  if (window_.render_due() && shown) render();
  still_ = changed && shown ? 0 : std::min(still_ + 1, kStillFrames);
  // After the first frame is out, so start-up never waits for the sound server or the icon.
  if (preparing_) return;
  audio_->open();
  if (!icon_set_) set_icon();
}

bool SdlPlatform::prepare(std::chrono::microseconds budget) {
  if (!preparing_) return false;
  window_.refresh();
  const auto until = std::chrono::steady_clock::now() + budget;
  return frame_->make_pictures_ahead(window_.letterbox(),
                                     [until] { return std::chrono::steady_clock::now() < until; });
}

bool SdlPlatform::keep_ahead(std::span<const std::string_view> looks, std::chrono::microseconds budget) {
  const float scale = frame_->raster_scale(window_.letterbox());
  const auto until = std::chrono::steady_clock::now() + budget;
  const auto more = [until] { return std::chrono::steady_clock::now() < until; };
  if (frame_->art().refine(more)) return true;
  // Every draft first: a screen entered early then has all its pictures at least as drafts.
  for (const bool only_drafts : {true, false}) {
    for (std::string_view name : looks) {
      const engine::Look* look = frame_->look(name);
      if (look && frame_->art().keep_ahead(*look, scale, more, only_drafts)) return true;
    }
  }
  return false;
}

void SdlPlatform::set_icon() {
  icon_set_ = true;
  if (!frame_->look("icon")) return;
  // Kept between launches like every picture: rasterizing it would load the SVG renderer.
  if (SDL_Surface* icon = frame_->art().surface("icon", 64, 64)) {
    SDL_SetWindowIcon(window_.window(), icon);
    SDL_FreeSurface(icon);
  }
}

void SdlPlatform::files_arrived() {
  window_.refresh();
  frame_->files_arrived(window_.letterbox());
  if (message_) message_->set_needs_draw();
}

void SdlPlatform::render() {
  // Not drawn until its files are here: the render stays due.
  waiting_ = !frame_->ready();
  if (waiting_) return;
  if (rendered_ == 0 && in_steps_) {
    // A step here too, so that the work goes on at each browser frame as well as between them.
    preparing_ = frame_->make_pictures_ahead(window_.letterbox(), [] { return false; });
    if (preparing_) return;
  }
  frame_->draw(window_.letterbox());
  SDL_RenderPresent(window_.renderer());
  window_.set_render_due(false);
  if (++rendered_ == 1 && report_first_frame_) {
    // Read against the same clock by the bench, which took it just before starting the game.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "first-frame %lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  }
}

bool SdlPlatform::screenshot(const std::filesystem::path& file) {
  if (!options_.window_screenshots) return frame_->screenshot(file);
  window_.refresh();
  return frame_->screenshot(file, window_.letterbox());
}

// --- input and pace ---

void SdlPlatform::pump(InputSink& input) {
  SDL_Event event;
  if (waiting_ || preparing_) {  // nothing the player could aim at is on screen
    while (SDL_PollEvent(&event)) input_.hold_back(event, window_);
    return;
  }
  // A message that show did not wait for takes the events until it is dismissed.
  while (message_ && SDL_PollEvent(&event)) message_event(event);
  if (message_) return;
  if (catching_up_) return;  // this frame's tick came before anything waiting in the queue
  input_.deliver_deferred(input);
  while (!message_ && SDL_PollEvent(&event)) {
    input_.handle(event, window_, input);
    input_.deliver_deferred(input);
  }
  keep_place(false);
}

void SdlPlatform::keep_place(bool now) {
  if (options_.window_place.empty() || !window_.window()) return;
  if (window_.take_place_change()) place_pending_ = true;
  if (!place_pending_ || (!now && SDL_GetTicks() - place_written_ < kPlaceWriteGap)) return;
  place_pending_ = false;
  place_written_ = SDL_GetTicks();
  if (!write_window_place(options_.window_place, window_.place()))
    std::fprintf(stderr, "tambrik: cannot keep the window's place in %s\n", options_.window_place.c_str());
}

void SdlPlatform::wait_next_frame() {
  const PaceClock::time_point now = PaceClock::now();
  const Pace pace = next_pace(pace_, now, still_, window_.waits_for_events());
  if (pace.wait == Pace::Wait::none) return;  // a tick the idle sleep passed: its frame runs at once
  catching_up_ = false;
  if (pace.wait == Pace::Wait::idle) {
    // Nothing has changed on screen for a while: sleep through several ticks unless an event
    // comes (it stays queued). The frames of the ticks passed then run at once, without the
    // event, which the first frame on time takes: the same frames, the same timers, in a
    // tenth of the wake-ups; only a frame no one is watching change runs late.
    SDL_WaitEventTimeout(
        nullptr, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(pace.until - now).count()));
    if (idle_woke(pace_, PaceClock::now())) {
      catching_up_ = true;
      return;
    }
  }
  // A plain sleep: events wait in SDL's queue until the tick, where the game would take them
  // anyway; waking for each one only cost CPU, about as much again as a whole idle frame.
  std::this_thread::sleep_until(pace_.next_tick);
}

void SdlPlatform::finish() {
  keep_place(true);
  if (window_.window()) SDL_HideWindow(window_.window());  // the player sees the game close at once
  if (audio_) {
    audio_->let_clicks_ring();
    audio_->close_soon();
  }
}

// --- message box ---

void SdlPlatform::show(std::string_view text) {
  if (message_) return;  // one message at a time; the game never stacks them
  if (preparing_) {
    // Over a first frame still in the making: it is drawn now, whole, as without steps.
    in_steps_ = false;
    render();
    preparing_ = false;
  }
  message_.emplace(text, options_.message_key_guard_ms, input_.keys_in_use());
  redraw_message();
  if (!options_.modal_messages) return;  // pump and present carry the card until it is dismissed
  while (message_) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 250) == 1) message_event(event);
    if (message_) redraw_message();
  }
}

void SdlPlatform::redraw_message() {
  window_.refresh();
  if (window_.render_due()) message_->set_needs_draw();
  if (message_->needs_draw() && window_.shown()) {
    waiting_ = !message_->ready(*frame_);
    if (waiting_) return;
    message_->draw(*frame_, window_.letterbox());
    window_.set_render_due(false);
  }
}

void SdlPlatform::message_event(const SDL_Event& event) {
  if (message_->handle(event, window_, input_)) dismiss_message();
}

void SdlPlatform::dismiss_message() {
  if (!message_) return;
  message_.reset();
  window_.set_render_due(true);  // the dimmed frame is still on screen
}

// --- the clipboard ---

void SdlPlatform::copy(std::string_view text) {
  const std::string copied(text);
  if (SDL_SetClipboardText(copied.c_str()) != 0)
    std::fprintf(stderr, "tambrik: cannot put the story on the clipboard: %s\n", SDL_GetError());
}

// --- links ---

void SdlPlatform::open(std::string_view url, std::string_view /*target*/) {
  // Desktop and phone browsers choose their own window; the target has no meaning here.
  const std::string address = encode_query_values(url);
  if (!safe_to_open(address)) {
    std::fprintf(stderr, "tambrik: not opening a link that the system would take for an option\n");
    return;
  }
  if (!open_with_system(address)) std::fprintf(stderr, "tambrik: no program to open links with (xdg-open)\n");
}

}  // namespace tambrik::platform::sdl
