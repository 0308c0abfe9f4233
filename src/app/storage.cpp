#include "app/storage.h"

#include <string_view>
#include <utility>
#include <vector>

#include "app/paths.h"
#include "records/memory_records.h"
#ifdef TAMBRIK_WITH_SDL
#include "platform/sdl/sdl_platform.h"
#endif

namespace tambrik::app {
namespace {

namespace fs = std::filesystem;

// Longer paths are shown by their end, which names the folder the records were for.
constexpr std::size_t kShownPathLetters = 80;

// Where the per-user records go. On desktop systems with the base-directory convention the
// game applies it itself (SDL takes a relative XDG_DATA_HOME as it is); elsewhere the
// platform's own place.
fs::path user_folder() {
#if defined(TAMBRIK_WITH_SDL) && !(defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__))
  return platform::sdl::user_data_folder();
#else
  return default_storage_folder();
#endif
}

// Bytes of one UTF-8 letter starting at `s[i]`, or 0 when no valid one starts there.
std::size_t letter_size(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  const std::size_t n = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

std::string shown_path(const fs::path& folder) {
  const std::string raw =
      folder.empty() ? std::string("$HOME/.local/share/tambrik/tambrik") : folder.string();
  std::vector<std::string> letters;
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t n = letter_size(raw, i);
    const auto c = static_cast<unsigned char>(raw[i]);
    if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F))) {
      letters.emplace_back("?");
      ++i;
    } else {
      letters.emplace_back(raw.substr(i, n));
      i += n;
    }
  }
  std::string shown;
  std::size_t first = 0;
  if (letters.size() > kShownPathLetters) {
    shown = "…";
    first = letters.size() - (kShownPathLetters - 1);
  }
  for (std::size_t k = first; k < letters.size(); ++k) shown += letters[k];
  return shown;
}

Storage open_storage(const Options& options) {
  Storage storage;
  if (!options.storage && options.headless) {
    storage.records = records::make_memory_records();
    return storage;
  }
  storage.folder = options.storage ? fs::path(*options.storage) : user_folder();
  storage.problem = prepare_storage(storage.folder);
  // Held in memory, the launch keeps what the player does until it ends: a language chosen
  // stays chosen, the endings found stay in the gallery.
  storage.records = storage.problem ? std::unique_ptr<records::RecordFiles>(records::make_memory_records())
                                    : records::make_folder_records(storage.folder);
  return storage;
}

std::string storage_note(const content::Content& content, const fs::path& folder) {
  std::string note(content.ru.ui.get("messages.storage_unusable"));
  note.append(" ").append(content.en.ui.get("messages.storage_unusable"));
  return note.append(" ").append(shown_path(folder));
}

}  // namespace tambrik::app
