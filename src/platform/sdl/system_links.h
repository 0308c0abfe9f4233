// What may reach the system's link opener, and what the desktop can open. The opener is a
// command on desktops (xdg-open on Linux), which takes a link beginning with '-' for one of
// its options; such a link is refused here, whatever the settings file said. POSIX only.
#pragma once

#include <string>
#include <string_view>

namespace tambrik::platform::sdl {

// Whether `address` may go to the opener: not empty, and not beginning with '-', a blank or
// a control byte.
bool safe_to_open(std::string_view address);

// The scheme of `link` in lower case ("market" of "market://details?id=1"); empty when it
// has none.
std::string scheme_of(std::string_view link);

// Hands `address` to the system's opener (xdg-open on Linux) with its output and errors
// going nowhere the player sees; false when there is no opener to run. Elsewhere SDL's.
bool open_with_system(const std::string& address);

// Whether there is an opener to run: on Linux, xdg-open on PATH; elsewhere the system's own.
bool has_link_opener();

// Whether the desktop names an application for links of `scheme`: on Linux, what
// `xdg-mime query default x-scheme-handler/SCHEME` answers (no answer, no xdg-mime: none);
// elsewhere the system is taken to know its own schemes.
bool has_scheme_handler(std::string_view scheme);

}  // namespace tambrik::platform::sdl
