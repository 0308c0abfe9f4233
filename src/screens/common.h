// Small pieces the screen units share: placing an object from the layout table,
// the factories of plain push buttons, and each screen's own factory.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "controls/push_button.h"
#include "screens/layout.h"
#include "screens/style.h"
#include "screens/world.h"

namespace tambrik::screens {

// One screen each; their units live beside this header.
engine::ScreenDef menu_screen(World& world);
engine::ScreenDef language_screen(World& world);
engine::ScreenDef story_screen(World& world);
engine::ScreenDef ending_screen(World& world);
engine::ScreenDef gallery_screen(World& world, int page);
engine::ScreenDef custom_quest_screen(World& world);
engine::ScreenDef custom_result_screen(World& world);

// The main-menu button `back` of the ending, gallery and custom-result screens.
engine::ObjectFactory back_to_menu_button(World& world, std::string_view screen);

// Creates an object of type T with `args`, placed on `screen` by the layout table under its name.
template <typename T, typename... Args>
engine::ObjectFactory placed(std::string screen, int layer, Args... args) {
  return [screen = std::move(screen), layer, args...]() -> std::unique_ptr<engine::Object> {
    auto object = std::make_unique<T>(args...);
    object->pos = place(screen, object->name());
    object->layer = layer;
    return object;
  };
}

// A push button with a plain action, placed by the layout table.
engine::ObjectFactory action_button(std::string screen, std::string name, controls::LookFamily family,
                                    controls::ActionButton::Action action);

// Draws `text` centred at the position of the object `name` (if it is on the screen), as its label.
void label_at(engine::Runtime& rt, engine::DrawList& draw, std::string_view name, std::string_view text,
              int wrap, std::uint32_t colour = engine::kDefaultColour, float alpha = 1.0f);

// `text` with each "{name}" of `values` replaced by its value.
std::string filled(std::string_view text,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// The decimal text of an ending number, 1 to 33.
std::string_view number_text(int n);

// Draws ending n's number at `at` as the label of its tile (or as the page's text, without one).
void tile_number(engine::Runtime& rt, engine::DrawList& draw, int n, engine::Point at);

// An ending's tile at a point; it reads the ending's reached flag and caption.
engine::ObjectFactory tile_factory(World& world, int n, engine::Point at);

// The current frame of an animated look, from the runtime's frame count.
int animation_frame(const engine::Runtime& rt, const engine::Look& look);

// Draws `look` in the animation frame of another look (a narrator's), wrapped to its own frames.
void picture_in_frame(engine::Runtime& rt, engine::DrawList& draw, std::string_view look, engine::Point at,
                      int frame);

}  // namespace tambrik::screens
