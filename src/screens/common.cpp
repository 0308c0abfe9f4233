/*
 * Gives the screens shared ways to build buttons, place text and pick animation frames, and
 * registers the screens with the runtime. The helpers keep no state: what they draw follows the
 * runtime's objects and looks at each call.
 */
#include "screens/common.h"

#include "controls/ending_tile.h"
#include "screens/screens.h"

namespace tambrik::screens {

engine::ObjectFactory action_button(std::string screen, std::string name, controls::LookFamily family,
                                    controls::ActionButton::Action action) {
  return placed<controls::ActionButton>(std::move(screen), kLayerControls, std::move(name), family,
                                        std::move(action));
}

void label_at(engine::Runtime& rt, engine::DrawList& draw, std::string_view name, std::string_view text,
              int wrap, std::uint32_t colour, float alpha) {
  // A name with no object draws nothing.
  if (const engine::Object* object = rt.find(name))
    draw.label(*object, text, object->pos.x, object->pos.y, wrap, colour, alpha);
}

std::string filled(std::string_view text,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string out(text);
  for (const auto& [name, value] : values) {
    const std::string mark = "{" + std::string(name) + "}";
    // Searching on from behind the inserted value keeps a value that holds its own mark from
    // looping forever: for n = "{n}", `at` goes from 0 to 3. A later pair still fills marks that
    // an earlier value brought in.
    for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size()))
      out.replace(at, mark.size(), value);
  }
  return out;
}

void tile_number(engine::Runtime& rt, engine::DrawList& draw, int n, engine::Point at) {
  const engine::Object* tile = rt.find_if([n](const engine::Object& o) {
    const auto* t = dynamic_cast<const controls::EndingTile*>(&o);
    return t && t->ending() == n;
  });
  if (tile) {
    draw.label(*tile, number_text(n), at.x, at.y, kNumberWrap);
  } else {
    // Without such a tile the number is still drawn, but tied to no object.
    draw.text(number_text(n), at.x, at.y, kNumberWrap);
  }
}

int animation_frame(const engine::Runtime& rt, const engine::Look& look) {
  // Also keeps a zero divisor out of the division and remainder below.
  if (look.frames <= 1 || look.frame_ticks <= 0) return 0;
  // With 5 ticks per frame and 3 frames, runtime frame 17 gives 17 / 5 = 3, then 3 % 3 = 0.
  return static_cast<int>((rt.frame() / look.frame_ticks) % look.frames);
}

void picture_in_frame(engine::Runtime& rt, engine::DrawList& draw, std::string_view look, engine::Point at,
                      int frame) {
  const engine::Look& l = rt.look(look);
  // Frame 5 of a 4-frame look wraps to 1.
  draw.picture(l.name, at.x, at.y, l.frames > 1 ? frame % l.frames : 0);
}

engine::ObjectFactory back_to_menu_button(World&, std::string_view screen) {
  return action_button(std::string(screen), "back", controls::kMenuButton,
                       [](engine::Runtime& rt) { rt.go_to("menu"); });
}

void add_screens(engine::Runtime& runtime, World& world) {
  runtime.add_screen(menu_screen(world));
  runtime.add_screen(language_screen(world));
  runtime.add_screen(story_screen(world));
  runtime.add_screen(ending_screen(world));
  runtime.add_screen(gallery_screen(world, 1));
  runtime.add_screen(gallery_screen(world, 2));
  runtime.add_screen(custom_quest_screen(world));
  runtime.add_screen(custom_result_screen(world));
}

}  // namespace tambrik::screens
