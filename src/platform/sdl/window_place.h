// Where the player left the window: its size and place on the desktop and whether it was
// fullscreen, kept in the user's configuration folder (never beside the records) and taken
// up again at the next start on a display that exists then. Standard library only.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tambrik::platform::sdl {

struct WindowPlace {
  int x = 0;  // the window's top left on the desktop, in window units
  int y = 0;
  int width = 0;  // while fullscreen: the size it goes back to
  int height = 0;
  bool fullscreen = false;
  bool operator==(const WindowPlace&) const = default;
};

struct DisplayArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The place kept in `file`; nothing when there is no such file (quietly) or it does not hold
// one whole place (then `complaint` says so in one line).
std::optional<WindowPlace> read_window_place(const std::filesystem::path& file, std::string& complaint);
// The same, from the file's text.
std::optional<WindowPlace> parse_window_place(std::string_view text);
std::string window_place_text(const WindowPlace& place);
// Writes the place safely (a temporary file renamed over the old one); false when it cannot.
bool write_window_place(const std::filesystem::path& file, const WindowPlace& place);

// `place` moved and shrunk as little as needed to lie on the display it overlaps most (on the
// first when it overlaps none), and no smaller than `min_width` x `min_height`. Nothing when
// there is no display.
std::optional<WindowPlace> clamp_to_displays(const WindowPlace& place, std::span<const DisplayArea> displays,
                                             int min_width, int min_height);

}  // namespace tambrik::platform::sdl
