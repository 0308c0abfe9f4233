// Every look of the game's art: its file stem under assets/art/, logical size,
// origin and animation. The art files are drawn to these sizes; touch areas follow them.
#pragma once

#include <span>
#include <string_view>

#include "engine/look.h"

namespace tambrik::screens {

std::span<const engine::Look> looks();

// Backgrounds, one per screen, drawn under everything by the backend.
inline constexpr std::string_view kBackground = "background";

// Pictures of the screens the menu leads to that the menu itself does not show, those a
// first tap needs soonest first: what the page rasterizes ahead in its idle time.
std::span<const std::string_view> ahead_looks();

}  // namespace tambrik::screens
