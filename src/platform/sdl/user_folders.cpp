// Where the game keeps its records and what it can make again, per user.
#include <SDL.h>

#include <cstdlib>

#include "platform/sdl/sdl_platform.h"

namespace tambrik::platform::sdl {

std::filesystem::path user_data_folder() {
#if defined(__unix__) || defined(__APPLE__)
  // SDL would take an empty value as the root of the file system.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '\0') unsetenv("XDG_DATA_HOME");
#endif
  char* path = SDL_GetPrefPath("tambrik", "tambrik");
  if (!path) return {};
  std::filesystem::path folder(path);
  SDL_free(path);
  if (folder.filename().empty()) folder = folder.parent_path();  // drop the trailing separator
  return folder;
}

std::filesystem::path user_cache_folder() {
  // The base-directory convention: a relative value is invalid and ignored, as for the records.
  const auto absolute = [](const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::filesystem::path(value) : std::filesystem::path();
  };
  if (const auto xdg = absolute("XDG_CACHE_HOME"); !xdg.empty()) return xdg / "tambrik";
  if (const auto home = absolute("HOME"); !home.empty()) return home / ".cache" / "tambrik";
  return {};
}

}  // namespace tambrik::platform::sdl
