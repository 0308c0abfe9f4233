// The custom quest screen: the narrator draws the slots at every entry and shows the current
// stage; the three choice buttons hand their releases to the quest module.
#include "quest/quest.h"
#include "screens/common.h"

namespace tambrik::screens {
namespace {

constexpr std::string_view kScreen = "room_custom";
constexpr std::array<std::string_view, 3> kButtons = {"button1_custom", "button2_custom", "button3_custom"};

class QuestNarrator final : public engine::Object {
 public:
  explicit QuestNarrator(World& world) : Object("text_custom"), world_(world) {}

  void on_create(engine::Runtime& rt) override {
    draws = quest::start_quest(world_.game, world_.content.quest, rt.services().random);
    shown_stage_ = 0;
  }

  void on_draw(engine::Runtime&, engine::DrawList& draw) override;

  void on_back(engine::Runtime& rt) override {
    rt.services().audio.play_click();
    rt.go_to("menu");
  }

  // Held for the whole visit; the buttons build their lines from it.
  quest::Draws draws;

 private:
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
    shown_ = quest::stage_text(world_.content.quest, draws, stage);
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
  QuestButton(World& world, int k)
      : PushButton(std::string(kButtons[static_cast<std::size_t>(k - 1)]), controls::kChoiceButton),
        world_(world),
        k_(k) {}

 protected:
  void act(engine::Runtime& rt) override {
    auto* narrator = dynamic_cast<QuestNarrator*>(rt.find("text_custom"));
    if (!narrator) return;
    if (quest::take_quest_choice(world_.game, world_.content.quest, narrator->draws, k_)) {
      rt.go_to("room_custom_end");
    }
  }

 private:
  World& world_;
  int k_;
};

}  // namespace

engine::ScreenDef custom_quest_screen(World& world) {
  engine::ScreenDef screen{std::string(kScreen), {}};
  screen.objects = {
      placed<QuestNarrator>(std::string(kScreen), kLayerDrawer, std::ref(world)),
      placed<QuestButton>(std::string(kScreen), kLayerControls, std::ref(world), 1),
      placed<QuestButton>(std::string(kScreen), kLayerControls, std::ref(world), 2),
      placed<QuestButton>(std::string(kScreen), kLayerControls, std::ref(world), 3),
  };
  return screen;
}

}  // namespace tambrik::screens
