// Where every object of every screen stands on the 720 x 1280 logical screen.
// One table, so the whole layout can be read (and retuned) in one place.
#pragma once

#include <string_view>

#include "engine/geometry.h"

namespace tambrik::screens {

// The position of `object` on `screen`; a programmer's mistake if the pair is not in the table.
engine::Point place(std::string_view screen, std::string_view object);

// The gallery tile of ending n (1..33) on its page.
engine::Point tile_place(int ending);

// The ending screen's tile and badge: fixed points of the game's design.
inline constexpr engine::Point kNewTilePlace{355, 840};
inline constexpr engine::Point kBadgePlace{360, 700};

// Drawing layers: buttons below, the drawers above them so that labels show on the buttons.
inline constexpr int kLayerControls = 0;
inline constexpr int kLayerHiddenText = 5;
inline constexpr int kLayerDrawer = 10;

}  // namespace tambrik::screens
