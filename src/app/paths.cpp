/*
 * Finds folders by probing the file system and the environment, mostly with the error_code forms,
 * so a failed probe reads as "not there" instead of throwing. Lookups answer with an empty path
 * when nothing fits, and prepare_storage turns an empty folder into an error line of its own.
 */
#include "app/paths.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "records/operations.h"
#include "records/record_files.h"

namespace tambrik::app {
namespace fs = std::filesystem;

namespace {

// Without the empty check, an empty path would become the relative "content" and match in the
// current folder.
bool holds_data(const fs::path& folder) {
  std::error_code ec;
  return !folder.empty() && fs::is_directory(folder / "content", ec);
}

const char* env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// The base-directory convention ignores a relative value.
const char* absolute_env(const char* name) {
  const char* value = env(name);
  return value && *value == '/' ? value : nullptr;
}

}  // namespace

fs::path data_folder_beside(const fs::path& exe) {
  const fs::path dir = exe.parent_path();
  // The binary's own folder is tried first, so it wins when both hold content/.
  for (const fs::path& candidate : {dir, dir / TAMBRIK_DATA_FROM_BINARY}) {
    if (holds_data(candidate)) return candidate.lexically_normal();
  }
  return {};
}

fs::path find_data_folder(const char* argv0) {
  // A set variable is final: a wrong one gives an empty path, not the folder beside the binary,
  // and main can then name the bad value.
  if (const char* dir = env("TAMBRIK_DATA_DIR")) return holds_data(dir) ? fs::path(dir) : fs::path();
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Used only when the /proc link cannot be read; a relative argv[0] is taken from the current
  // folder.
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  return data_folder_beside(exe);
}

fs::path find_font_folder(const fs::path& data) {
  std::error_code ec;
  const fs::path own = data / "assets" / "fonts";
  return fs::is_directory(own, ec) ? own : fs::path(TAMBRIK_SYSTEM_FONT_DIR);
}

fs::path default_storage_folder() {
  if (const char* xdg = absolute_env("XDG_DATA_HOME")) return fs::path(xdg) / "tambrik" / "tambrik";
  if (const char* home = absolute_env("HOME"))
    return fs::path(home) / ".local" / "share" / "tambrik" / "tambrik";
  return {};
}

std::optional<std::string> prepare_storage(const fs::path& folder) {
  if (folder.empty()) {
    return std::string(
        "tambrik: no folder for the records: neither XDG_DATA_HOME nor HOME is an absolute path");
  }
  std::error_code ec;
  if (!fs::exists(folder, ec)) {
    fs::create_directories(folder, ec);
    // Only a folder made just now becomes private to its owner; the mode of an existing one is
    // left alone. Failures up to here are dropped, since the checks below decide whether the
    // folder is usable.
    if (!ec) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    ec.clear();
  }
  if (!fs::is_directory(folder, ec)) {
    return "tambrik: the storage folder " + folder.string() + " is not a folder and cannot be made one";
  }
  // Listing the folder takes read permission and opening files in it takes search permission, so
  // both are asked for.
  if (::access(folder.c_str(), R_OK | X_OK) != 0) {
    return "tambrik: the storage folder " + folder.string() + " cannot be read";
  }
  for (const char* file : {records::kSettingsFile, records::kEndingsFile}) {
    if (!records::save_names_fit(folder, file)) {
      return "tambrik: the storage folder " + folder.string() + " is too long a path to save in";
    }
  }
  return std::nullopt;
}

}  // namespace tambrik::app
