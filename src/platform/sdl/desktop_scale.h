// How much the desktop magnifies what it draws (2 on a 2x screen set up as such), so that the
// first window opens at the same physical size on any screen. Wayland's compositor scales
// windows itself (SDL counts their size in points there); on X11 the scale is the desktop's
// Xft.dpi over 96; GDK_SCALE, where the player set it, comes before either.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>

namespace tambrik::platform::sdl {

// The scale that X resources of this text ("Xft.dpi:\t192" among other lines) set.
std::optional<float> xft_scale(std::string_view resources);
// The scale GDK_SCALE's value names ("2"); nothing when it names none.
std::optional<float> gdk_scale(const char* value);

// The scale of the desktop `window` is on, 1 where nothing says otherwise.
float desktop_scale(SDL_Window* window);

}  // namespace tambrik::platform::sdl
