// Empty custom-quest screens, built only while their real units are not in the tree.
#include "screens/common.h"

namespace tambrik::screens {

engine::ScreenDef custom_quest_screen(World&) { return {"room_custom", {}}; }
engine::ScreenDef custom_result_screen(World& world) {
  return {"room_custom_end", {back_to_menu_button(world, "room_custom_end")}};
}

}  // namespace tambrik::screens
