// The custom quest screen: the narrator draws the slots at every entry and shows the current
// stage; the three choice buttons hand their releases to the quest module.
#include "quest/quest.h"
#include "screens/common.h"

namespace tambrik::screens {
namespace {

constexpr std::string_view kScreen = "room_custom";
constexpr std::array<std::string_view, 3> kButtons = {"button1_custom", "button2_custom", "button3_custom"};

// What this screen's objects share beyond the shared values: made once by the
// screen's factory; the narrator's creation draws the slots afresh at every entry.
struct Scene {
  explicit Scene(World& w) : world(w) {}
  World& world;
  quest::Draws draws;  // held for the whole visit; the buttons build their lines from it
};
using SharedScene = std::shared_ptr<Scene>;

class QuestNarrator final : public engine::Object {
 public:
  explicit QuestNarrator(SharedScene scene)
      : Object("text_custom"), scene_(std::move(scene)), world_(scene_->world) {}

  void on_create(engine::Runtime& rt) override {
    scene_->draws = quest::start_quest(world_.game, world_.content.quest, rt.services().random);
    shown_stage_ = 0;
  }

  void on_draw(engine::Runtime&, engine::DrawList& draw) override;

  void on_back(engine::Runtime& rt) override {
    rt.services().audio.play_click();
    rt.go_to("menu");
  }

 private:
  SharedScene scene_;
  World& world_;
  // The texts change only with the stage, so they are built once per stage.
  int shown_stage_ = 0;
  quest::StageText shown_;
};

void QuestNarrator::on_draw(engine::Runtime& rt, engine::DrawList& draw) {
  draw.picture("custom_narrator", pos.x, pos.y);
  const int stage = quest::stage_of(world_.game);
  if (stage < 1 || stage > quest::kStageCount) return;
  if (stage != shown_stage_) {
    shown_ = quest::stage_text(world_.content.quest, scene_->draws, stage);
    shown_stage_ = stage;
  }
  draw.select_font(engine::Font::narration, engine::HAlign::centre);
  draw.text(shown_.narration, pos.x, pos.y, kQuestWrap);
  draw.select_font(engine::Font::label, engine::HAlign::centre);
  for (std::size_t b = 0; b < kButtons.size(); ++b)
    label_at(rt, draw, kButtons[b], shown_.labels[b], kQuestWrap);
}

class QuestButton final : public controls::PushButton {
 public:
  QuestButton(SharedScene scene, int k)
      : PushButton(std::string(kButtons[static_cast<std::size_t>(k - 1)]), controls::kChoiceButton),
        scene_(std::move(scene)),
        k_(k) {}

 protected:
  void act(engine::Runtime& rt) override {
    World& world = scene_->world;
    if (quest::take_quest_choice(world.game, world.content.quest, scene_->draws, k_)) {
      rt.go_to("room_custom_end");
    }
  }

 private:
  SharedScene scene_;
  int k_;
};

}  // namespace

engine::ScreenDef custom_quest_screen(World& world) {
  const auto scene = std::make_shared<Scene>(world);
  engine::ScreenDef screen{std::string(kScreen), {}};
  screen.objects = {
      placed<QuestNarrator>(std::string(kScreen), kLayerDrawer, scene),
      placed<QuestButton>(std::string(kScreen), kLayerControls, scene, 1),
      placed<QuestButton>(std::string(kScreen), kLayerControls, scene, 2),
      placed<QuestButton>(std::string(kScreen), kLayerControls, scene, 3),
  };
  return screen;
}

}  // namespace tambrik::screens
