// Empty custom-quest screens, built only while their real units are not in the tree.
#include "screens/common.h"

namespace tambrik::screens {
namespace {

class BackToMenu final : public engine::Object {
 public:
  BackToMenu() : Object("text_custom") {}
  void on_back(engine::Runtime& rt) override { rt.go_to("menu"); }
};

}  // namespace

engine::ScreenDef custom_quest_screen(World&) {
  return {"room_custom", {[] { return std::make_unique<BackToMenu>(); }}};
}
engine::ScreenDef custom_result_screen(World& world) {
  return {"room_custom_end", {back_to_menu_button(world, "room_custom_end")}};
}

}  // namespace tambrik::screens
