// What every screen's objects share: the game's shared values, the content, the
// record files and the settings. Objects keep a reference to it; the runtime gives
// them the platform services.
#pragma once

#include <string>
#include <vector>

#include "content/content.h"
#include "engine/runtime.h"
#include "records/record_files.h"
#include "story/game_state.h"

namespace tambrik::screens {

struct World {
  story::Game game;
  const content::Content& content;
  records::RecordFiles& records;

  // The language of the texts to show now.
  const content::Language& language() const { return content.language(game.rus); }
  std::string_view ui(std::string_view key) const { return language().ui.get(key); }
};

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

// Registers the game's eight screens with the runtime.
void add_screens(engine::Runtime& runtime, World& world);

// One screen each; their units live beside this header.
engine::ScreenDef menu_screen(World& world);
engine::ScreenDef language_screen(World& world);
engine::ScreenDef story_screen(World& world);
engine::ScreenDef ending_screen(World& world);
engine::ScreenDef gallery_screen(World& world, int page);
engine::ScreenDef custom_quest_screen(World& world);
engine::ScreenDef custom_result_screen(World& world);

// The looks the game's first frame shows, beyond the background, that are slow to
// rasterize: for start-up to make them ahead. Reads the stored language.
std::vector<std::string> first_frame_looks(records::RecordFiles& records);

// The main-menu button `back` of the ending, gallery and custom-result screens.
engine::ObjectFactory back_to_menu_button(World& world, std::string_view screen);

}  // namespace tambrik::screens
