#include "app/run.h"

#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include "app/paths.h"
#include "app/pseudo_content.h"
#include "app/storage.h"
#include "content/loader.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "platform/headless/automation.h"
#include "platform/headless/recorder.h"
#include "platform/headless/script.h"
#include "platform/net/tracker.h"
#include "quest/validate.h"
#include "records/record_files.h"
#include "screens/looks.h"
#include "screens/story_presentation.h"
#include "screens/world.h"
#ifdef TAMBRIK_WITH_SDL
#include "platform/sdl/sdl_platform.h"
#endif

namespace tambrik::app {
namespace {

namespace fs = std::filesystem;
using platform::headless::Recorder;

// Runtime events when nothing watches them.
class QuietEvents final : public engine::RuntimeEvents {
 public:
  void screen_entered(std::string_view) override {}
  void game_ended() override {}
};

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

// What a backend adds to a scripted run: the window's audio and analytics, how one
// frame runs, and screenshots where there is a window.
struct ScriptBackend {
  std::optional<std::string> note;  // shown once after the first frame
  engine::Audio* audio = nullptr;
  engine::Analytics* analytics = nullptr;
  std::function<void(engine::Runtime&)> frame = [](engine::Runtime& rt) { rt.finish_frame(); };
  std::function<bool(const fs::path&)> screenshot;
};

// Runs the script of the options with every effect recorded as a JSON line.
int run_scripted(const Options& options, screens::World& world, engine::Random& random,
                 const ScriptBackend& backend) {
  std::ifstream file;
  std::string why;
  std::istream* script = open_script(options, file, why);
  if (!script) {
    std::cerr << "tambrik: cannot read the script " << platform::headless::shown(*options.script) << ": "
              << why << '\n';
    return platform::headless::kScriptError;
  }
  engine::Runtime* runtime_ptr = nullptr;
  Recorder log(
      std::cout, [&] { return runtime_ptr ? runtime_ptr->frame() : 0L; }, backend.audio, backend.analytics);
  engine::Services services{log, random, log, log, log, log};
  engine::Runtime runtime(services, screens::looks());
  runtime_ptr = &runtime;
  screens::add_screens(runtime, world);
  runtime.start("menu");
  backend.frame(runtime);
  if (backend.note) log.show(*backend.note);
  platform::headless::FrameDriver driver{[&] { backend.frame(runtime); }, backend.screenshot};
  const int status = platform::headless::run_script(*script, runtime, world.game, log, driver, std::cerr);
  runtime.end_game();
  return status;
}

#ifdef TAMBRIK_WITH_SDL
// Touches and keys from the window, handed to the runtime.
class WindowInput final : public platform::sdl::InputSink {
 public:
  explicit WindowInput(engine::Runtime& runtime) : runtime_(runtime) {}
  void press(engine::Point at) override { runtime_.press(at); }
  void release(engine::Point at) override { runtime_.release(at); }
  void back_key() override { runtime_.back_key(); }
  void answer_key(int k) override {
    // Keys 1 to 3 tap the answers of the story and the custom quest, where they are.
    for (const char* name : {"button", "button_custom"}) {
      std::string object = std::string(name).insert(6, std::to_string(k));
      if (engine::Object* button = runtime_.find(object)) {
        const engine::Point at = button->area().centre();
        runtime_.press(at);
        runtime_.release(at);
        return;
      }
    }
  }
  void quit() override { runtime_.end_game(); }

 private:
  engine::Runtime& runtime_;
};

// While a script runs, the window shows the game but the player's input is ignored.
class IgnoredInput final : public platform::sdl::InputSink {
 public:
  explicit IgnoredInput(engine::Runtime& runtime) : runtime_(runtime) {}
  void press(engine::Point) override {}
  void release(engine::Point) override {}
  void back_key() override {}
  void answer_key(int) override {}
  void quit() override { runtime_.end_game(); }

 private:
  engine::Runtime& runtime_;
};

// Connects to the display with the first frame's pictures under way; no window yet.
std::unique_ptr<platform::sdl::Platform> connect_window(const Options& options, const fs::path& data,
                                                        const fs::path& storage,
                                                        records::RecordFiles& records, std::string& error) {
  platform::sdl::Options sdl_options;
  sdl_options.assets = data / "assets";
  sdl_options.looks = screens::looks();
  sdl_options.fonts = screens::kFonts;
  sdl_options.first_looks = screens::first_frame_looks(records);
  // A storage folder given on the command line keeps everything of the run inside it.
  sdl_options.kept_art = options.storage ? storage / "cache" : platform::sdl::user_cache_folder();
  return platform::sdl::Platform::connect(sdl_options, error);
}

int run_window(const Options& options, std::unique_ptr<platform::sdl::Platform> window, screens::World& world,
               engine::Random& random, std::optional<std::string> note) {
  platform::net::Tracker analytics(world.content.settings.analytics_endpoint);
  if (options.script) {
    ScriptBackend backend;
    backend.note = std::move(note);
    backend.audio = &window->audio();
    backend.analytics = &analytics;
    backend.frame = [&window](engine::Runtime& runtime) {
      IgnoredInput input(runtime);
      window->pump(input);
      window->renderer().present(runtime.finish_frame());
      window->wait_next_frame();
    };
    backend.screenshot = [&window](const fs::path& png) { return window->screenshot(png); };
    return run_scripted(options, world, random, backend);
  }
  QuietEvents events;
  engine::Services services{window->audio(), random, window->messages(), window->links(), analytics, events};
  engine::Runtime runtime(services, screens::looks());
  screens::add_screens(runtime, world);
  WindowInput input(runtime);
  runtime.start("menu");
  while (!runtime.ended()) {
    window->pump(input);
    if (runtime.ended()) break;
    window->renderer().present(runtime.finish_frame());
    // Over the first frame, so that the player sees the game behind it.
    if (note) window->messages().show(*std::exchange(note, std::nullopt));
    window->wait_next_frame();
  }
  return kExitOk;
}
#endif

}  // namespace

int check_content(const fs::path& data, std::ostream& out, std::ostream& err) {
  content::LoadResult result = load_sound(data);
  std::vector<content::Fault> faults = std::move(result.faults);
  for (content::Fault& fault : content::length_faults(result.content)) faults.push_back(std::move(fault));
  for (const content::Fault& fault : faults) err << "content/" << fault.line() << '\n';
  if (!faults.empty()) {
    err << faults.size() << (faults.size() == 1 ? " fault" : " faults") << " in the content\n";
    return kExitFailure;
  }
  out << "content is complete: 98 story nodes, 33 endings, both languages\n";
  return kExitOk;
}

int run_game(const Options& options, const fs::path& data) {
  // The content is read on a worker while SDL connects to the display, which takes longer.
  std::future<content::LoadResult> loading = std::async(std::launch::async, load_sound, data);
  Storage storage = open_storage(options);
#ifdef TAMBRIK_WITH_SDL
  std::unique_ptr<platform::sdl::Platform> window;
  std::string window_error;
  if (!options.headless)
    window = connect_window(options, data, storage.folder, *storage.records, window_error);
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
  screens::World world{{}, loaded.content, *storage.records};
  engine::StdRandom random(options.seed);
#ifdef TAMBRIK_WITH_SDL
  if (!options.headless) {
    if (!window || !window->open_window(window_error)) {
      std::cerr << "tambrik: " << window_error << '\n';
      return kExitFailure;
    }
    return run_window(options, std::move(window), world, random, std::move(note));
  }
#endif
  ScriptBackend backend;
  backend.note = std::move(note);
  return run_scripted(options, world, random, backend);
}

}  // namespace tambrik::app
