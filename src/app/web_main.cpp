// tambrik in a web page: the same wiring as main.cpp and run.cpp, driven by the
// browser's frames instead of a loop of its own, with the web backend's services. The
// page passes its query as the command line (?seed=N becomes --seed N; ?script=URL
// becomes --script of the file it fetched).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <emscripten.h>

#include "app/options.h"
#include "app/pseudo_content.h"
#include "app/run.h"
#include "app/save_notices.h"
#include "app/session.h"
#include "app/state_json.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/speech.h"
#include "platform/automation/automation.h"
#include "platform/web/kept_art.h"
#include "platform/web/mirror.h"
#include "platform/web/page.h"
#include "platform/web/records.h"
#include "platform/web/web_backend.h"
#include "records/record_files.h"
#include "screens/fonts.h"
#include "screens/looks.h"
#include "screens/world.h"

namespace {

namespace fs = std::filesystem;
namespace web = tambrik::platform::web;
using namespace tambrik;

// Where the page's data package puts content/ and assets/, and where IndexedDB keeps the
// records and the rasterized pictures.
const fs::path kData = "/tambrik";
const fs::path kRecords = "/records";
const fs::path kKeptArt = "/cache";
// A script's own area (shell.js puts the script there): its records, in memory only, and
// every file it writes.
const fs::path kScriptArea = "/script";
const fs::path kScriptRecords = kScriptArea / "records";

// The records' folder: a script's own, or the player's.
fs::path storage_folder(const app::Options& options) {
  if (options.script) return kScriptRecords;
  return options.storage ? fs::path(*options.storage) : kRecords;
}

// Where a script's screenshot goes: inside its own area, or nowhere.
std::optional<fs::path> in_script_area(const fs::path& file) {
  if (file.empty() || file.is_absolute()) return std::nullopt;
  for (const fs::path& part : file) {
    if (part == "..") return std::nullopt;
  }
  return kScriptArea / file;
}

// No voice in the page yet: self-voicing stays silent there.
class SilentSpeech final : public engine::Speech {
 public:
  void say(std::string_view, std::string_view, bool) override {}
  void silence() override {}
};

// What the page does with the game's screens and its end.
class PageEvents final : public engine::RuntimeEvents {
 public:
  void screen_entered(std::string_view name) override {
    entered_ = true;
    web::screen_entered(name);
  }
  void game_ended() override { web::game_ended(); }

  // Whether a screen was entered since the last call.
  bool take_entered() { return std::exchange(entered_, false); }

 private:
  bool entered_ = false;
};

class PageGame {
 public:
  explicit PageGame(app::Options options) : options_(std::move(options)) {}

  // What the dump command prints, of the game being played: for tests that play by touch
  // and need to know where things are. Empty before the game runs.
  std::string dump() const {
    if (!session_ || session_->runtime().ended()) return {};
    const engine::Runtime& runtime = session_->runtime();
    const screens::World& world = session_->world();
    return "{\"frame\":" + std::to_string(runtime.frame()) + "," +
           platform::automation::dump_fields(
               runtime, [&world] { return app::state_json(world.game); },
               session_->access().focus().focused()) +
           "}";
  }

  long rendered_frames() const { return backend_ ? backend_->rendered_frames() : 0; }

  // One browser frame: the start once the records are read, then the game's frames.
  // True when it drew something new, or is still starting: the page's loop idles otherwise.
  // `shown`: its picture is presented; else another frame follows at once, presented instead.
  bool frame(bool shown) {
    if (!started_) {
      if (!web::records_ready() || !web::kept_art_ready()) return true;
      // A step per browser frame: together a long task on a phone, which nothing could
      // interrupt (the page's loading look, a touch) until the menu's first frame. Only in the
      // last game frame a browser frame runs: the ticks a long step took would otherwise run
      // the next steps in the same task.
      if (!shown) return true;
      const Step step = start_step();
      if (step == Step::failed) web::stop_frames();
      if (step != Step::more) {
        started_ = true;
        web::ticks_from_first_frame();
      }
      return true;
    }
    const long drawn = backend_->rendered_frames();
    engine::Runtime& runtime = session_->runtime();
    if (runtime.ended()) {
      if (web::take_restart()) new_game();
      return drawn == 0;
    }
    // The game waits for the message's tap, as natively, and for the files its frame needs.
    if (const bool waited = backend_->waiting(); waited || backend_->holding()) {
      backend_->pump(session_->input());
      if (shown && !runtime.ended()) backend_->present(runtime.last_draw());
      if (waited && !backend_->waiting()) {
        runtime.shown_late();
        web::save_kept_art();  // the screen's pictures, made only now
      }
    } else if (shown) {
      session_->play_frame();
      // And again from the first frame on screen: its drawing (its pictures' drafts) is no
      // time the player saw the menu for.
      if (!first_drawn_ && backend_->rendered_frames() > 0) {
        first_drawn_ = true;
        web::ticks_from_first_frame();
      }
    } else {
      session_->unseen_frame();
    }
    mirror_->update();
    web::counting_down(runtime.find_if([](const engine::Object& o) { return o.timer >= 0; }));
    // The first frame's pictures are made in the spare time, a slice a task, and it is drawn
    // once they are: the frames draw nothing meanwhile.
    if (backend_->preparing()) return false;
    // A picture drawn as a draft is made whole in the spare time, which may have ended.
    if (backend_->drafting() && !web::working_ahead()) keep_ahead_in_spare_time();
    // A new screen has drawn its pictures, rasterized or read back: keep the new ones.
    if (shown && events_.take_entered()) web::save_kept_art();
    return drawn == 0 || backend_->rendered_frames() != drawn;
  }

  // The page's second download is in its file system: a frame waiting for it is drawn in the
  // next browser frame, and the idle time rasterizes ahead what came with it.
  void files_arrived() {
    if (!backend_) return;  // not started: the files are there when it starts
    backend_->files_arrived();
    if (!options_.script) keep_ahead_in_spare_time();
  }

 private:
  enum class Step { more, done, failed };
  // The next step of the start: the content, SDL, the fonts, the canvas, the game.
  Step start_step() {
    if (!content_loaded_) {
      content_loaded_ = true;
      return load_content() ? Step::more : Step::failed;
    }
    if (!backend_) return start_canvas() ? (options_.script ? Step::done : Step::more) : Step::failed;
    if (opened_ < 2) {
      std::string error;
      const bool ok = opened_++ == 0 ? backend_->open_fonts(error) : backend_->open(error);
      if (ok) return Step::more;
      std::cerr << "tambrik: " << error << '\n';
      return Step::failed;
    }
    new_game();
    keep_ahead_in_spare_time();
    return Step::done;
  }

  bool start_canvas() {
    // A script's records, and those of a browser that keeps none, are the folder's alone.
    const bool kept = !options_.script && web::records_kept();
    records_ = kept ? web::make_synced_records(storage()) : records::make_folder_records(storage());
    told_ = std::make_unique<app::SaveNotices>(*records_, fs::path());
    if (!options_.script && !kept) told_->tell_once("messages.browser_storage");
    random_ = std::make_unique<engine::StdRandom>(options_.seed);

    web::Options page;
    page.sdl.assets = kData / "assets";
    page.sdl.kept_art = kKeptArt;
    page.sdl.looks = screens::looks();
    page.sdl.fonts = screens::kFonts;
    page.sdl.drafts = !options_.script;
    page.sdl.first_frame_in_steps = !options_.script;
    page.analytics_endpoint = content_.settings.analytics_endpoint;
    std::string error;
    backend_ = web::WebBackend::create(page, error);
    if (!backend_) {
      std::cerr << "tambrik: " << error << '\n';
      return false;
    }
    if (!options_.script) return true;
    if (!backend_->open(error)) {
      std::cerr << "tambrik: " << error << '\n';
      return false;
    }
    return run_script();
  }

  // The pictures of the screens a tap on the menu opens, rasterized while the player reads
  // it, then the rest of the music; not while a frame timer counts (the rate prompt), which
  // would come late behind them.
  void keep_ahead_in_spare_time() {
    web::spare_time([this, saved = false]() mutable {
      // The first frame before anything ahead of it; it is drawn in the next browser frame.
      if (backend_->preparing()) {
        if (backend_->prepare()) return web::Spare::more;
        web::wake_frames();
        return web::Spare::later;
      }
      const bool timing =
          session_ && session_->runtime().find_if([](const engine::Object& o) { return o.timer >= 0; });
      if (timing) return web::Spare::later;
      if (backend_->keep_ahead(screens::ahead_looks())) return web::Spare::more;
      // All kept: into IndexedDB with them, so a reload need not make them again.
      if (!std::exchange(saved, true)) web::save_kept_art();
      return backend_->make_music_ahead() ? web::Spare::more : web::Spare::done;
    });
  }

  bool load_content() {
    std::optional<content::Content> content = app::playable(app::load_for_play(kData), std::cerr);
    if (!content) return false;
    content_ = std::move(*content);
    if (options_.pseudo) app::pseudo_localise_content(content_);
    return true;
  }

  fs::path storage() const { return storage_folder(options_); }

  // The game again from the menu, over the same records: the old game goes before the
  // mirror its messages are shown through.
  void new_game() {
    session_.reset();
    mirror_ = std::make_unique<web::Mirror>([this] { return session_->world().game.rus == 1; },
                                            [this] { return backend_->holding(); },
                                            [this] { backend_->dismiss_message(); });
    app::Seat seat;
    seat.on_close = app::OnClose::nothing;
    seat.voice = &silent_;
    seat.shown = &mirror_->messages(backend_->messages());
    seat.analytics = &backend_->analytics();
    seat.events = &events_;
    seat.speak = options_.speak;
    session_ = std::make_unique<app::Session>(*backend_, content_, *told_, *random_, std::move(seat));
    mirror_->attach(session_->runtime(), session_->access().focus());
    session_->start();
  }

  // The script of the options, every effect a JSON line on the console as natively on
  // standard output; messages and links are recorded, not shown or opened. Its frames run
  // at once, one after another.
  bool run_script() {
    std::ifstream file(*options_.script);
    if (!file) {
      std::cerr << "tambrik: cannot read the script " << *options_.script << '\n';
      web::script_done(app::kExitFailure);
      return false;
    }
    app::Seat seat;
    seat.scripted = true;
    seat.on_close = app::OnClose::nothing;
    seat.analytics = &backend_->analytics();
    seat.speak = options_.speak;
    app::Session session(*backend_, content_, *told_, *random_, std::move(seat));
    session.start();
    session.play_frame();
    const int status = session.run_script(
        file,
        [this](const fs::path& png) {
          const std::optional<fs::path> at = in_script_area(png);
          return at && backend_->screenshot(*at);
        },
        std::cerr);
    records_->close();
    std::cout.flush();
    web::script_done(status);
    return false;  // no frames after the script
  }

  app::Options options_;
  bool started_ = false;
  bool content_loaded_ = false;
  int opened_ = 0;  // of the fonts and the canvas, in that order
  bool first_drawn_ = false;
  content::Content content_;
  std::unique_ptr<records::RecordFiles> records_;
  std::unique_ptr<app::SaveNotices> told_;  // the records as the world uses them
  std::unique_ptr<engine::Random> random_;
  std::unique_ptr<web::WebBackend> backend_;
  PageEvents events_;
  SilentSpeech silent_;
  std::unique_ptr<web::Mirror> mirror_;  // outlives the session, whose messages it shows
  std::unique_ptr<app::Session> session_;
};

PageGame* page_game = nullptr;

}  // namespace

// window.tambrik.dump() of the page (shell.js). The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tambrik_dump() {
  static std::string text;
  text = page_game ? page_game->dump() : std::string();
  return text.c_str();
}

// window.tambrik.renderedFrames() of the page: the bench times a tap to the frame it drew.
extern "C" EMSCRIPTEN_KEEPALIVE long tambrik_rendered_frames() {
  return page_game ? page_game->rendered_frames() : 0;
}

// The page's second download (page/shell.js) is in the file system; the page wakes the
// frames after it.
extern "C" EMSCRIPTEN_KEEPALIVE void tambrik_files_arrived() {
  if (page_game) page_game->files_arrived();
}

int main(int argc, char** argv) {
  using namespace tambrik::app;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedOptions parsed = parse_options(args);
  if (const std::optional<int> status = answer_without_game(parsed, std::cout, std::cerr)) return *status;
  const Options& options = parsed.options;
  if (options.check_content) return check_content(kData, std::cout, std::cerr);
  web::mount_records(storage_folder(options), !options.script);
  web::mount_kept_art(kKeptArt);
  // Kept for the life of the page: main returns while the browser's frames go on.
  static PageGame game(options);
  page_game = &game;
  web::run_frames([](bool shown) { return game.frame(shown); });
  return kExitOk;
}
