// The custom quest's result: the narrator retells the run as one story at every entry, the
// share button sends that story to the share page, and `back` leads to the menu.
#include "quest/quest.h"
#include "screens/common.h"

namespace tambrik::screens {
namespace {

constexpr std::string_view kScreen = "room_custom_end";

// The mode exists in Russian only, so its texts are taken from the Russian interface whatever
// the language flag says.
std::string_view russian_ui(const World& world, std::string_view key) { return world.content.ru.ui.get(key); }

class ResultNarrator final : public engine::Object {
 public:
  explicit ResultNarrator(World& world) : Object("text_custom_end"), world_(world) {}

  void on_create(engine::Runtime&) override {
    if (world_.game.rus == 1) world_.game.opa = quest::assemble_story(world_.content.quest, world_.game);
  }

  void on_draw(engine::Runtime& rt, engine::DrawList& draw) override {
    draw.picture("custom_end_narrator", pos.x, pos.y);
    draw.select_font(engine::Font::label, engine::HAlign::centre);
    draw.text(world_.game.opa, pos.x, pos.y + kQuestStoryDrop, kQuestWrap);
    label_at(rt, draw, "share", russian_ui(world_, "quest.share"), kLabelWrap);
    label_at(rt, draw, "back", russian_ui(world_, "common.main_menu"), kLabelWrap);
  }

  void on_back(engine::Runtime& rt) override {
    rt.services().audio.play_click();
    rt.go_to("menu");
  }

 private:
  World& world_;
};

// Created after the narrator, so its copy is of the story assembled on this same entry.
class ShareButton final : public controls::PushButton {
 public:
  explicit ShareButton(World& world) : PushButton("share", controls::kMenuButton), world_(world) {}

  std::string opa;   // the story as shown
  std::string opa1;  // the share title

 protected:
  void created(engine::Runtime&) override {
    opa = world_.game.opa;
    opa1 = std::string(russian_ui(world_, "quest.share_title"));
  }

  void act(engine::Runtime& rt) override {
    engine::Services& s = rt.services();
    // The message asks the player to put the story in the post: it is on the clipboard first.
    s.clipboard.copy(opa);
    s.messages.show(russian_ui(world_, "quest.share_message"));
    s.links.open(quest::share_link(world_.content.settings, opa1, opa), "_blank");
  }

 private:
  World& world_;
};

}  // namespace

engine::ScreenDef custom_result_screen(World& world) {
  engine::ScreenDef screen{std::string(kScreen), {}};
  screen.objects = {
      placed<ResultNarrator>(std::string(kScreen), kLayerDrawer, std::ref(world)),
      placed<ShareButton>(std::string(kScreen), kLayerControls, std::ref(world)),
      back_to_menu_button(world, kScreen),
  };
  return screen;
}

}  // namespace tambrik::screens
