// The colours and wrap widths of the game's texts: the screens draw with them, the
// text-fit tool measures with them.
#pragma once

#include <cstdint>

namespace tambrik::screens {

// The story colour of narration, answers and end texts: value 1 (practically black) at 0.8.
inline constexpr std::uint32_t kStoryColour = 1;
inline constexpr float kStoryAlpha = 0.8f;
// The gallery's dimmed label: value 1 at 0.6.
inline constexpr float kDimmedAlpha = 0.6f;

// Wrap widths of the game's texts.
inline constexpr int kNarrationWrap = 640;
inline constexpr int kLabelWrap = 620;
inline constexpr int kQuestWrap = 660;
inline constexpr int kNumberWrap = 200;
inline constexpr int kGalleryMenuWrap = 2000;
// The quest's retold story hangs this far below its narrator's anchor, clear of the look's top.
inline constexpr int kQuestStoryDrop = 230;

}  // namespace tambrik::screens
