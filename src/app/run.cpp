#include "app/run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include "app/paths.h"
#include "app/pseudo_content.h"
#include "app/save_notices.h"
#include "app/session.h"
#include "app/storage.h"
#include "content/glyphs.h"
#include "content/loader.h"
#include "endings/count.h"
#include "engine/random.h"
#include "platform/automation/automation.h"
#include "platform/automation/script.h"
#include "platform/headless/null_backend.h"
#include "platform/net/tracker.h"
#include "platform/speech/speech_dispatcher.h"
#include "quest/validate.h"
#include "records/record_files.h"
#include "screens/fonts.h"
#include "screens/looks.h"
#include "screens/screens.h"
#include "screens/story_presentation.h"
#include "story/story_graph.h"
#ifdef TAMBRIK_WITH_SDL
#include "platform/sdl/sdl_platform.h"
#endif

namespace tambrik::app {
namespace {

namespace fs = std::filesystem;
// Opens the script named by the options; standard input for "-" or when none is named.
// Nothing, with the reason in `why`, when it names no readable file.
std::istream* open_script(const Options& options, std::ifstream& file, std::string& why) {
  if (!options.script || *options.script == "-") return &std::cin;
  std::error_code ec;
  if (fs::is_directory(*options.script, ec)) {
    why = "it is a folder";
    return nullptr;
  }
  file.open(*options.script);
  if (!file) why = "no such file, or no right to read it";
  return file ? &file : nullptr;
}

// Plays the game on `backend`: from the script of the options when there is one (and always
// without a window), every effect then recorded as a JSON line; else from the player's input.
// `analytics` may be null only for a scripted run. `note` is shown over the first frame.
int play(const Options& options, engine::Backend& backend, engine::Analytics* analytics,
         const content::Content& content, SaveNotices& told, engine::Random& random,
         std::optional<std::string> note) {
  const bool scripted = options.headless || options.script;
  std::ifstream file;
  std::istream* script = nullptr;
  if (scripted) {
    std::string why;
    script = open_script(options, file, why);
    if (!script) {
      std::cerr << "tambrik: cannot read the script " << platform::automation::shown(*options.script) << ": "
                << why << '\n';
      return platform::automation::kScriptError;
    }
  }
  std::unique_ptr<engine::Speech> voice =
      options.headless ? nullptr : platform::speech::open_speech_dispatcher();
  Seat seat;
  seat.scripted = scripted;
  seat.on_close = OnClose::end_game;
  // A script's speech is printed; with the window, it is spoken as well, so that a script can
  // play the real voice through (without one, a run makes no sound at all).
  seat.voice = voice.get();
  seat.analytics = analytics;
  seat.speak = options.speak;
  seat.note = std::move(note);
  Session session(backend, content, told, random, std::move(seat));
  // A script with a window leaves its copies on the system's clipboard too, where a test reads them.
  if (scripted && backend.shows_frames()) session.recorder().forward_copies(&backend.clipboard());
  session.start();
  // Drawn before the window's own events are taken: start-up is over a millisecond sooner.
  session.show_first_frame();
  if (!scripted) {
    session.play();
    backend.finish();
    return kExitOk;
  }
  std::function<bool(const fs::path&)> screenshot;
  if (backend.shows_frames())
    screenshot = [&backend](const fs::path& png) { return backend.screenshot(png); };
  const int status = session.run_script(*script, std::move(screenshot), std::cerr);
  backend.finish();
  return status;
}

#ifdef TAMBRIK_WITH_SDL
// Connects to the display with the first frame's pictures under way; no window yet.
std::unique_ptr<platform::sdl::Platform> connect_window(const Options& options, const fs::path& data,
                                                        const fs::path& storage,
                                                        records::RecordFiles& records,
                                                        const std::function<void()>& start_threads,
                                                        std::string& error) {
  platform::sdl::Options sdl_options;
  sdl_options.assets = data / "assets";
  sdl_options.looks = screens::looks();
  sdl_options.fonts = screens::kFonts;
  sdl_options.font_folder = find_font_folder(data);
  sdl_options.first_looks = screens::first_frame_looks(records);
  // A storage folder given on the command line keeps everything of the run inside it.
  sdl_options.kept_art = options.storage ? storage / "cache" : platform::sdl::user_cache_folder();
  // The player's window is remembered; a script's opens the same every time.
  if (!options.script) sdl_options.window_place = platform::sdl::window_place_file();
  // A script's pictures of a whole window of another shape: TAMBRIK_SHOT_WINDOW=WIDTHxHEIGHT.
  if (const char* shot = std::getenv("TAMBRIK_SHOT_WINDOW"); shot && options.script) {
    int width = 0;
    int height = 0;
    if (std::sscanf(shot, "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
      sdl_options.window_width = width;
      sdl_options.window_height = height;
      sdl_options.window_screenshots = true;
    }
  }
  return platform::sdl::Platform::connect(sdl_options, error, start_threads);
}
#endif

}  // namespace

content::LoadResult load_for_play(const fs::path& data) {
  content::LoadResult result = content::load_content(data / "content", screens::story_shapes());
  for (content::Fault& fault : quest::validate(result.content.quest))
    result.faults.push_back(std::move(fault));
  return result;
}

std::optional<content::Content> playable(content::LoadResult result, std::ostream& err) {
  for (const content::Fault& fault : result.faults) err << "tambrik: content/" << fault.line() << '\n';
  if (!result.faults.empty()) return std::nullopt;
  return std::move(result.content);
}

std::optional<int> answer_without_game(const ParsedOptions& parsed, std::ostream& out, std::ostream& err) {
  if (!parsed.error.empty()) {
    err << "tambrik: " << parsed.error << '\n' << kUsage << '\n';
    return kExitUsage;
  }
  if (parsed.options.help) {
    out << kUsage << '\n' << kHelp;
    return kExitOk;
  }
  if (parsed.options.version) {
    out << "tambrik " << kVersion << '\n';
    return kExitOk;
  }
  return std::nullopt;
}

int check_content(const fs::path& data, std::ostream& out, std::ostream& err) {
  content::LoadResult result = load_for_play(data);
  std::vector<content::Fault> faults = std::move(result.faults);
  for (content::Fault& fault : content::length_faults(result.content)) faults.push_back(std::move(fault));
  const content::Glyphs glyphs = content::load_glyphs(data / "content", faults);
  for (content::Fault& fault : content::glyph_faults(result.content, glyphs))
    faults.push_back(std::move(fault));
  for (const content::Fault& fault : faults) err << "content/" << fault.line() << '\n';
  if (!faults.empty()) {
    err << faults.size() << (faults.size() == 1 ? " fault" : " faults") << " in the content\n";
    return kExitFailure;
  }
  out << "content is complete: " << story::kStoryNodes << " story nodes, " << kEndingCount
      << " endings, both languages\n";
  return kExitOk;
}

int run_game(const Options& options, const fs::path& data) {
  Storage storage = open_storage(options);
  // The content is read on a worker while SDL connects to the display, or, when the
  // connection must come first (see connect_backend), while the window is made ready.
  std::future<content::LoadResult> loading;
  auto start_loading = [&] { loading = std::async(std::launch::async, load_for_play, data); };
#ifdef TAMBRIK_WITH_SDL
  std::unique_ptr<platform::sdl::Platform> window;
  std::string window_error;
  if (!options.headless)
    window = connect_window(options, data, storage.folder, *storage.records, start_loading, window_error);
#endif
  if (!loading.valid()) start_loading();
#ifdef TAMBRIK_WITH_SDL
  if (window) window->prepare_window();
#endif
  // Faults are said in the order of their causes: the content, the records, the display.
  std::optional<content::Content> loaded = playable(loading.get(), std::cerr);
  if (!loaded) return kExitFailure;
  std::optional<std::string> note;
  if (storage.problem) {
    std::cerr << *storage.problem << "; progress will not be saved\n";
    note = storage_note(*loaded, storage.folder);
  }
  if (options.pseudo) pseudo_localise_content(*loaded);
  SaveNotices told(*storage.records, storage.folder);
  engine::StdRandom random(options.seed);
#ifdef TAMBRIK_WITH_SDL
  if (!options.headless) {
    if (!window || !window->open_window(window_error)) {
      std::cerr << "tambrik: " << window_error << '\n';
      return kExitFailure;
    }
    platform::net::Tracker analytics(loaded->settings.analytics_endpoint);
    return play(options, *window, &analytics, *loaded, told, random, std::move(note));
  }
#endif
  platform::headless::NullBackend backend;
  return play(options, backend, nullptr, *loaded, told, random, std::move(note));
}

}  // namespace tambrik::app
