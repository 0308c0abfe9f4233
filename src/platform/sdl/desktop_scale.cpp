/*
 * Works out one magnification factor for the desktop from the video driver, an environment
 * variable and the X resource text. The sources are tried in order, and one that gives no usable
 * number yields nullopt, so the next gets its turn and 1 is the last resort. Both textual sources
 * go through the same parser and the same limits, so a result is always from 1 to 4.
 */
#include "platform/sdl/desktop_scale.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace tambrik::platform::sdl {
namespace {

// X's own density; a desktop at 192 draws everything twice as large.
constexpr float kPlainDpi = 96.0f;
constexpr float kLargestScale = 4.0f;

// A dpi of 72 gives 0.75 and so no answer; 480 gives 5, cut to 4.
std::optional<float> sane(float scale) {
  if (!(scale >= 1.0f)) return std::nullopt;  // also NaN; below 1 a window would be too small to read
  return std::min(scale, kLargestScale);
}

std::optional<float> number(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // strtof needs a terminated string, which a view into a longer text is not.
  const std::string value(text.substr(0, text.find_first_of(" \t\r")));
  if (value.empty()) return std::nullopt;
  char* end = nullptr;
  const float parsed = std::strtof(value.c_str(), &end);
  // The whole word must be a number: "192" passes, "192dpi" does not.
  if (end != value.c_str() + value.size()) return std::nullopt;
  return parsed;
}

// The server's resources, as xrdb set them; SDL links Xlib, so its function is at hand.
std::optional<float> x11_scale(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  using ResourceString = char* (*)(Display*);
  auto resources = reinterpret_cast<ResourceString>(dlsym(RTLD_DEFAULT, "XResourceManagerString"));
  if (!resources) return std::nullopt;
  const char* text = resources(info.info.x11.display);
  return text ? xft_scale(text) : std::nullopt;
#else
  (void)window;
  return std::nullopt;
#endif
}

}  // namespace

std::optional<float> xft_scale(std::string_view resources) {
  constexpr std::string_view kKey = "Xft.dpi:";
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    if (line.substr(0, kKey.size()) == kKey) {
      // The first line with the key decides, even when its value is unusable: 192 / 96 gives 2.
      if (const std::optional<float> dpi = number(line.substr(kKey.size()))) return sane(*dpi / kPlainDpi);
      return std::nullopt;
    }
    // The last line may lack a newline; npos + 1 wraps to 0, which would remove nothing and loop
    // forever.
    if (end == std::string_view::npos) break;
    resources.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::optional<float> gdk_scale(const char* value) {
  if (!value || !*value) return std::nullopt;
  const std::optional<float> scale = number(value);
  return scale ? sane(*scale) : std::nullopt;
}

float desktop_scale(SDL_Window* window) {
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // Tested before GDK_SCALE, which therefore has no effect under Wayland.
  if (driver == "wayland") return 1.0f;  // sizes are in points there: the compositor scales them
  if (const std::optional<float> scale = gdk_scale(std::getenv("GDK_SCALE"))) return *scale;
  if (driver == "x11") {
    if (const std::optional<float> scale = x11_scale(window)) return *scale;
  }
  return 1.0f;
}

}  // namespace tambrik::platform::sdl
