/*
 * Turns a window's place into a short ini text and back, keeps that text in a per-user file, and
 * fits a place to the displays at hand. Reading runs from the file through parse_window_place,
 * which accepts a number only if whole does; writing runs from window_place_text through a
 * temporary file to a rename. The functions share no state, and clamp_to_displays touches no file,
 * so a place that was read still has to be passed through it.
 */
#include "platform/sdl/window_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/sdl/sdl_platform.h"
#include "records/ini.h"

namespace tambrik::platform::sdl {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSection = "window";
// Larger than any desktop; a number beyond it is a hand edit gone wrong.
constexpr int kLargest = 100000;
// A file this long is not one this game wrote.
constexpr std::uintmax_t kLongestFile = 4096;

// The range is checked on the double, before the cast, so the int conversion cannot overflow. A
// fraction such as 12.5 differs from its floor and is refused, as is NaN, which equals nothing.
std::optional<int> whole(const records::IniDocument& ini, std::string_view key, int lowest) {
  const std::optional<double> value = ini.number(kSection, key);
  if (!value || *value != std::floor(*value) || *value < lowest || *value > kLargest) return std::nullopt;
  return static_cast<int>(*value);
}

// Both sides are tested before multiplying, since two negative gaps would give a positive area.
// The product is a long long because 100000 x 100000 does not fit a 32-bit int.
long long overlap(const WindowPlace& p, const DisplayArea& d) {
  const long long w = std::min(p.x + p.width, d.x + d.width) - std::max(p.x, d.x);
  const long long h = std::min(p.y + p.height, d.y + d.height) - std::max(p.y, d.y);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

fs::path window_place_file() {
  // A variable set to an empty string counts as unset; with neither set, the path returned is
  // empty.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config) return fs::path(config) / "tambrik" / "window.ini";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".config" / "tambrik" / "window.ini";
  return {};
}

std::optional<WindowPlace> parse_window_place(std::string_view text) {
  const records::IniDocument ini = records::IniDocument::parse(text);
  const std::optional<int> x = whole(ini, "x", -kLargest);
  const std::optional<int> y = whole(ini, "y", -kLargest);
  const std::optional<int> width = whole(ini, "width", 1);
  const std::optional<int> height = whole(ini, "height", 1);
  const std::optional<int> fullscreen = whole(ini, "fullscreen", 0);
  if (!x || !y || !width || !height || !fullscreen || *fullscreen > 1) return std::nullopt;
  return WindowPlace{*x, *y, *width, *height, *fullscreen == 1};
}

std::string window_place_text(const WindowPlace& place) {
  std::ostringstream out;
  out << '[' << kSection << "]\nx=" << place.x << "\ny=" << place.y << "\nwidth=" << place.width
      << "\nheight=" << place.height << "\nfullscreen=" << (place.fullscreen ? 1 : 0) << '\n';
  return out.str();
}

std::optional<WindowPlace> read_window_place(const fs::path& file, std::string& complaint) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error) return std::nullopt;  // none kept yet
  std::optional<WindowPlace> place;
  if (size <= kLongestFile) {
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // A read that ends short of the size measured above fails, so a partial text is never parsed.
    if (in.read(text.data(), static_cast<std::streamsize>(text.size()))) place = parse_window_place(text);
  }
  if (!place)
    complaint =
        "tambrik: " + file.string() + " holds no window size and place; the window opens at its first size";
  return place;
}

bool write_window_place(const fs::path& file, const WindowPlace& place) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  const fs::path temp = file.string() + ".new";
  const std::string text = window_place_text(place);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // A short write counts as a failure, like an error.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // Synced before the rename, so that the file's name does not come to stand for contents still
  // unwritten.
  const bool synced = written && ::fsync(fd) == 0;
  ::close(fd);
  if (!synced || ::rename(temp.c_str(), file.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

std::optional<WindowPlace> clamp_to_displays(const WindowPlace& place, std::span<const DisplayArea> displays,
                                             int min_width, int min_height) {
  if (displays.empty()) return std::nullopt;
  const DisplayArea* best = &displays.front();
  long long most = 0;
  for (const DisplayArea& d : displays) {
    // Strictly greater: on a tie the earlier display stays, and with no overlap `most` remains 0,
    // which selects the centring below.
    if (const long long o = overlap(place, d); o > most) {
      most = o;
      best = &d;
    }
  }
  WindowPlace out = place;
  // The lower bound gives way to a display smaller than the minimum, as std::clamp needs its
  // bounds in order: a minimum of 288 on a display 200 wide gives 200.
  out.width = std::clamp(place.width, std::min(min_width, best->width), std::max(best->width, 1));
  out.height = std::clamp(place.height, std::min(min_height, best->height), std::max(best->height, 1));
  if (most == 0) {  // its display is gone: the middle of the first
    out.x = best->x + (best->width - out.width) / 2;
    out.y = best->y + (best->height - out.height) / 2;
  } else {
    // Uses the width already clamped, so the upper bound is not below the lower: on a display from
    // 0 to 1920, a window 450 wide at 1800 moves to 1470.
    out.x = std::clamp(place.x, best->x, best->x + best->width - out.width);
    out.y = std::clamp(place.y, best->y, best->y + best->height - out.height);
  }
  return out;
}

}  // namespace tambrik::platform::sdl
