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
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg) return std::filesystem::path(xdg) / "tambrik";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".cache" / "tambrik";
  return {};
}

}  // namespace tambrik::platform::sdl
