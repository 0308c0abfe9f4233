/*
 * Turns one command line into a check, a graph, a walkthrough or a game in the terminal, and ends
 * in one of three exit statuses. The arguments become a single Options value, the content folder
 * is settled from it, and then the command is chosen. The check gets the folder itself, since
 * faults are its result; the other commands load the content first and treat faults as warnings.
 * Graph and walkthrough build their whole text in memory before emit writes it, while play works
 * on the streams directly and needs a prepared storage folder.
 */
#include "story_tool.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "app/paths.h"
#include "content/loader.h"
#include "engine/random.h"
#include "records/operations.h"
#include "story_check.h"
#include "story_dot.h"
#include "story_explorer.h"
#include "story_play.h"
#include "story_texts.h"
#include "story_walkthrough.h"

namespace tambrik::tools {
namespace {

namespace fs = std::filesystem;

// Lies outside the 1 and 0 that pick a language, so it must be caught before a language is looked
// up; parse lets it through for walkthrough alone.
constexpr int kBothLanguages = 2;

// An empty optional means the option was not given, which leaves the default to the command:
// without --lang, graph and walkthrough take Russian, play takes the saved setting.
struct Options {
  std::string command;
  std::optional<std::string> content, fonts, out, storage;
  std::optional<int> rus;  // 1, 0, or kBothLanguages
  std::optional<std::uint64_t> seed;
  bool ids = false;
};

// Which options each command takes; anything else is a usage error, not silently ignored.
const std::map<std::string, std::set<std::string>, std::less<>> kCommands = {
    {"check", {"--content", "--fonts"}},
    {"graph", {"--lang", "--content", "--out"}},
    {"walkthrough", {"--lang", "--content", "--out"}},
    {"play", {"--lang", "--content", "--storage", "--seed", "--ids"}},
};

// Stops at the first bad argument with `error` filled in. When an option is repeated, the later
// value wins.
std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
  Options o;
  if (args.empty()) {
    error = "a command is needed";
    return std::nullopt;
  }
  o.command = args[0];
  const auto command = kCommands.find(o.command);
  if (command == kCommands.end()) {
    error = "unknown command \"" + o.command + "\"";
    return std::nullopt;
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (!command->second.count(name)) {
      error = "\"" + name + "\" is not an option of " + o.command;
      return std::nullopt;
    }
    // Has no value, so it is handled before the next argument is consumed as one.
    if (name == "--ids") {
      o.ids = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return std::nullopt;
    }
    // Whatever follows is the value, even if it looks like an option: "graph --out --lang" names a
    // file "--lang".
    const std::string& value = args[++i];
    if (name == "--content") o.content = value;
    if (name == "--fonts") o.fonts = value;
    if (name == "--out") o.out = value;
    if (name == "--storage") o.storage = value;
    if (name == "--lang") {
      if (value == "ru") {
        o.rus = 1;
      } else if (value == "en") {
        o.rus = 0;
      } else if (value == "both" && o.command == "walkthrough") {
        o.rus = kBothLanguages;
      } else {
        error = "--lang takes ru or en" + std::string(o.command == "walkthrough" ? " or both" : "") +
                ", not \"" + value + "\"";
        return std::nullopt;
      }
    }
    if (name == "--seed") {
      std::uint64_t seed = 0;
      // from_chars stops at the first character that is not a digit, so the end is compared too:
      // "12x" yields 12 but is refused. Empty, negative and too large numbers are refused as well.
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (ec != std::errc() || end != value.data() + value.size()) {
        error = "--seed takes a whole number, not \"" + value + "\"";
        return std::nullopt;
      }
      o.seed = seed;
    }
  }
  return o;
}

// The folder holding content/ and assets/ as the game finds it, or empty.
fs::path data_folder(const char* argv0) { return app::find_data_folder(argv0); }

std::optional<fs::path> content_folder(const Options& o, const char* argv0, std::ostream& err) {
  if (o.content) return fs::path(*o.content);
  const fs::path data = data_folder(argv0);
  if (data.empty()) {
    err << "tambrik-story: no content/ beside the program and TAMBRIK_DATA_DIR unset: pass --content DIR\n";
    return std::nullopt;
  }
  return data / "content";
}

// With no data folder the fonts of the build are used, so a check given only --content can still
// measure texts.
fs::path fonts_folder(const Options& o, const char* argv0) {
  if (o.fonts) return *o.fonts;
  const fs::path data = data_folder(argv0);
  return data.empty() ? fs::path(TAMBRIK_BUILD_FONTS) : app::find_font_folder(data);
}

// Prints the content's faults as warnings: graph, walkthrough and play work with what loaded.
content::Content load_for_reading(const StoryTable& table, const fs::path& folder, std::ostream& err) {
  content::LoadResult loaded = content::load_content(folder, shapes_of(table));
  for (const content::Fault& f : loaded.faults) err << "tambrik-story: warning: " << f.line() << "\n";
  // A member of a local is not moved implicitly on return; without std::move the whole content
  // would be copied.
  return std::move(loaded.content);
}

// Writes to --out (whole, or not at all) or to `out`.
int emit(const Options& o, const std::string& text, std::ostream& out, std::ostream& err) {
  if (!o.out) {
    out << text;
    return kToolOk;
  }
  const fs::path target(*o.out);
  // Sits beside the target so that the rename stays within one folder and an old target is
  // replaced only by a finished text.
  const fs::path temporary = target.string() + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    // A failed open is caught here too, since a failed stream ignores the write and the flush. The
    // enclosing block closes the file before the rename.
    if (!file.flush()) {
      err << "tambrik-story: cannot write " << temporary.string() << "\n";
      return kToolFaults;
    }
  }
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) {
    err << "tambrik-story: cannot write " << target.string() << ": " << ec.message() << "\n";
    // Overwrites `ec`, so the message above has to be printed first.
    fs::remove(temporary, ec);
    return kToolFaults;
  }
  return kToolOk;
}

int run_play(const Options& o, const content::Content& content, std::istream& in, std::ostream& out,
             std::ostream& err) {
  const fs::path storage = o.storage ? fs::path(*o.storage) : app::default_storage_folder();
  if (auto problem = app::prepare_storage(storage)) {
    err << *problem << "\n";
    return kToolFaults;
  }
  std::unique_ptr<records::RecordFiles> files = records::make_folder_records(storage);
  engine::StdRandom random(o.seed);
  PlaySettings settings;
  // Without --lang, the language the player chose in the game.
  settings.rus = o.rus ? *o.rus : records::load_settings(*files);
  settings.show_ids = o.ids;
  play(content, *files, random, settings, in, out);
  return kToolOk;
}

}  // namespace

int run_story_tool(const std::vector<std::string>& args, const char* argv0, std::istream& in,
                   std::ostream& out, std::ostream& err) {
  // Tested before parse, which would reject these words as unknown commands. Help that was asked
  // for goes to `out`, usage after an error to `err`.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << kStoryToolUsage;
    return kToolOk;
  }
  std::string error;
  const std::optional<Options> o = parse(args, error);
  if (!o) {
    err << "tambrik-story: " << error << "\n" << kStoryToolUsage;
    return kToolUsage;
  }
  const std::optional<fs::path> content = content_folder(*o, argv0, err);
  if (!content) return kToolFaults;
  const StoryTable& table = game_story();

  if (o->command == "check") {
    return run_check(table, *content, fonts_folder(*o, argv0), out) == 0 ? kToolOk : kToolFaults;
  }
  const content::Content texts = load_for_reading(table, *content, err);
  // Leaves before the exploration, which play has no use for.
  if (o->command == "play") return run_play(*o, texts, in, out, err);

  const Exploration ex = explore(table);
  std::ostringstream text;
  if (o->command == "graph") {
    const int rus = o->rus.value_or(1);
    write_dot(table, ex, properties(table, ex), &texts.language(rus), text);
  } else {
    const int rus = o->rus.value_or(1);
    // English comes first, then Russian; the anchors carry the language code, so both can share
    // one document.
    if (rus == kBothLanguages) {
      write_walkthrough(table, ex, texts, 0, text);
      text << "\n";
      write_walkthrough(table, ex, texts, 1, text);
    } else {
      write_walkthrough(table, ex, texts, rus, text);
    }
  }
  return emit(*o, text.str(), out, err);
}

}  // namespace tambrik::tools
