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

#include "app/keyboard.h"
#include "app/paths.h"
#include "app/player_input.h"
#include "app/pseudo_content.h"
#include "app/save_notices.h"
#include "app/state_json.h"
#include "app/storage.h"
#include "app/store_link.h"
#include "content/glyphs.h"
#include "content/loader.h"
#include "engine/frame_loop.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "platform/headless/automation.h"
#include "platform/headless/null_backend.h"
#include "platform/headless/recorder.h"
#include "platform/headless/script.h"
#include "platform/net/tracker.h"
#include "platform/speech/speech_dispatcher.h"
#include "quest/validate.h"
#include "records/record_files.h"
#include "screens/fonts.h"
#include "screens/looks.h"
#include "screens/screens.h"
#include "screens/story_presentation.h"
#ifdef TAMBRIK_WITH_SDL
#include "platform/sdl/sdl_platform.h"
#endif

namespace tambrik::app {
namespace {

namespace fs = std::filesystem;
using platform::headless::Recorder;

struct Loaded {
  content::Content content;
  bool ok = false;
};

// The content with every structural fault of the story, the endings, the interface
// and the custom quest. Lengths and fit are the content check's, not start-up's.
content::LoadResult load_sound(const fs::path& data) {
  content::LoadResult result = content::load_content(data / "content", screens::story_shapes());
  for (content::Fault& fault : quest::validate(result.content.quest))
    result.faults.push_back(std::move(fault));
  return result;
}

// The content of a start-up, its faults said on stderr.
Loaded checked(content::LoadResult result) {
  for (const content::Fault& fault : result.faults) std::cerr << "tambrik: content/" << fault.line() << '\n';
  return {std::move(result.content), result.faults.empty()};
}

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

// Speech said twice over: printed by a script's log and spoken by the real service.
class BothVoices final : public engine::Speech {
 public:
  BothVoices(engine::Speech& printed, engine::Speech& spoken) : printed_(printed), spoken_(spoken) {}
  void say(std::string_view text, std::string_view language, bool interrupt) override {
    printed_.say(text, language, interrupt);
    spoken_.say(text, language, interrupt);
  }
  void silence() override {
    printed_.silence();
    spoken_.silence();
  }

 private:
  engine::Speech& printed_;
  engine::Speech& spoken_;
};

// Runtime events when nothing watches them.
class QuietEvents final : public engine::RuntimeEvents {
 public:
  void screen_entered(std::string_view) override {}
  void game_ended() override {}
};

// Plays the game on `backend`: from the script of the options when there is one (and always
// without a window), every effect then recorded as a JSON line; else from the player's input.
// `analytics` may be null only for a scripted run. `note` is shown over the first frame.
int play(const Options& options, engine::Backend& backend, engine::Analytics* analytics,
         screens::World& world, SaveNotices& told, engine::Random& random, std::optional<std::string> note) {
  const bool scripted = options.headless || options.script;
  std::ifstream file;
  std::istream* script = nullptr;
  if (scripted) {
    std::string why;
    script = open_script(options, file, why);
    if (!script) {
      std::cerr << "tambrik: cannot read the script " << platform::headless::shown(*options.script) << ": "
                << why << '\n';
      return platform::headless::kScriptError;
    }
  }
  engine::Runtime* runtime_ptr = nullptr;
  Recorder log(
      std::cout, [&] { return runtime_ptr ? runtime_ptr->frame() : 0L; }, &backend.audio(), analytics);
  QuietEvents quiet;
  const content::Settings& settings = world.content.settings;
  // A script's speech is printed; with the window, it is spoken as well, so that a script can
  // play the real voice through (without one, a run makes no sound at all).
  std::unique_ptr<engine::Speech> voice =
      options.headless ? nullptr : platform::speech::open_speech_dispatcher();
  std::optional<BothVoices> both;
  if (scripted && voice) both.emplace(log, *voice);
  engine::Speech& speech = both    ? static_cast<engine::Speech&>(*both)
                           : voice ? *voice
                                   : static_cast<engine::Speech&>(log);
  Access access(speech, scripted ? static_cast<engine::MessageBox&>(log) : backend.messages(), world,
                options.speak);
  NoOpenerNotice opener(
      backend.links(), access.messages(), [&backend] { return backend.opens_links(); },
      [&world] { return world.content.language(world.game.rus).ui.get("messages.no_opener"); });
  StoreLinkFallback links(opener, "market", settings.store_page,
                          [&backend](std::string_view scheme) { return backend.handles_scheme(scheme); });
  const engine::Services services = scripted
                                        ? engine::Services{log, random, access.messages(), log, log, log, log}
                                        : engine::Services{backend.audio(), random, access.messages(),  links,
                                                           *analytics,      quiet,  backend.clipboard()};
  // A script with a window leaves its copies on the system's clipboard too, where a test reads them.
  if (scripted && backend.shows_frames()) log.forward_copies(&backend.clipboard());
  engine::Runtime runtime(services, screens::looks());
  runtime_ptr = &runtime;
  access.attach(runtime);
  screens::add_screens(runtime, world);
  // A player's touches are timed on the clock they were stamped on; a script's in its frames.
  if (!scripted) runtime.set_clock(engine::steady_now);
  PlayerInput player(runtime, access.keys(), OnClose::end_game);
  ScriptedInput ignored(runtime, OnClose::end_game);
  engine::InputSink& input = scripted ? static_cast<engine::InputSink&>(ignored) : player;
  runtime.start("menu");
  engine::play_frame(backend, runtime, input);
  // Over the first frame, so that the player sees the game behind it.
  if (note) services.messages.show(*note);
  told.attach(access.messages(), world);
  if (!scripted) {
    engine::play(backend, runtime, input);
    backend.finish();
    return kExitOk;
  }
  platform::headless::FrameDriver driver{[&] { engine::play_frame(backend, runtime, input); }, nullptr};
  if (backend.shows_frames())
    driver.screenshot = [&](const fs::path& png) { return backend.screenshot(png); };
  const platform::headless::Keyboard keyboard{&access.keys(), &access.focus()};
  const int status = platform::headless::run_script(
      *script, runtime, [&] { return state_json(world.game); }, log, driver, keyboard, std::cerr);
  runtime.end_game();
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
  content::LoadResult result = load_sound(data);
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
  out << "content is complete: 98 story nodes, 33 endings, both languages\n";
  return kExitOk;
}

int run_game(const Options& options, const fs::path& data) {
  Storage storage = open_storage(options);
  // The content is read on a worker while SDL connects to the display, or, when the
  // connection must come first (see connect_backend), while the window is made ready.
  std::future<content::LoadResult> loading;
  auto start_loading = [&] { loading = std::async(std::launch::async, load_sound, data); };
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
  Loaded loaded = checked(loading.get());
  if (!loaded.ok) return kExitFailure;
  std::optional<std::string> note;
  if (storage.problem) {
    std::cerr << *storage.problem << "; progress will not be saved\n";
    note = storage_note(loaded.content, storage.folder);
  }
  if (options.pseudo) pseudo_localise_content(loaded.content);
  SaveNotices told(*storage.records, storage.folder);
  screens::World world{{}, loaded.content, told};
  engine::StdRandom random(options.seed);
#ifdef TAMBRIK_WITH_SDL
  if (!options.headless) {
    if (!window || !window->open_window(window_error)) {
      std::cerr << "tambrik: " << window_error << '\n';
      return kExitFailure;
    }
    platform::net::Tracker analytics(world.content.settings.analytics_endpoint);
    return play(options, *window, &analytics, world, told, random, std::move(note));
  }
#endif
  platform::headless::NullBackend backend;
  return play(options, backend, nullptr, world, told, random, std::move(note));
}

}  // namespace tambrik::app
