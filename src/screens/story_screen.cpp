// The story screen: the narrator draws the current node every frame; the three
// choice buttons and the hidden text hand their releases to the story engine.
#include "records/operations.h"
#include "screens/common.h"
#include "screens/story_presentation.h"
#include "story/story.h"

namespace tambrik::screens {
namespace {

constexpr std::string_view kScreen = "main";

// What this screen's objects share beyond the shared values: made once by the
// screen's factory, set afresh at every entry by the narrator's creation.
struct Scene {
  explicit Scene(World& w) : world(w) {}
  World& world;
  int sword = story::kNoSword;  // the hero holds the sword: set at "6g", changed by choices
  int z5 = 0;                   // button 2's count of stays on the empty page

  void enter() {
    story::enter_story(story::game_story(), world.game);
    sword = story::kNoSword;
    z5 = 0;
  }
};
using SharedScene = std::shared_ptr<Scene>;

class Narrator final : public engine::Object {
 public:
  explicit Narrator(SharedScene scene) : Object("text"), scene_(std::move(scene)) {}

  void on_create(engine::Runtime&) override { scene_->enter(); }

  void on_draw(engine::Runtime& rt, engine::DrawList& draw) override;

  void on_back(engine::Runtime& rt) override {
    rt.services().audio.play_click();
    rt.go_to("menu");
  }

 private:
  SharedScene scene_;
};

class ChoiceButton final : public controls::PushButton {
 public:
  ChoiceButton(SharedScene scene, int k)
      : PushButton("button" + std::to_string(k), controls::kChoiceButton), scene_(std::move(scene)), k_(k) {}

 protected:
  void act(engine::Runtime& rt) override;

 private:
  SharedScene scene_;
  int k_;
};

class HiddenText final : public controls::PushButton {
 public:
  explicit HiddenText(SharedScene scene)
      : PushButton("text_button", controls::kHiddenText), scene_(std::move(scene)) {}
  // Nothing is written on it: what the eye sees of it, for the ear. It stands where the
  // narration would be, so the page says it first, before the answers.
  std::string own_name() const override { return std::string(scene_->world.ui("access.hidden_text")); }
  std::string page_heading() const override { return own_name(); }

 protected:
  void act(engine::Runtime& rt) override;

 private:
  SharedScene scene_;
};

// What the story engine asks of this screen, for the length of one release.
class ScreenHost final : public story::StoryHost {
 public:
  ScreenHost(engine::Runtime& rt, SharedScene scene) : rt_(rt), scene_(std::move(scene)) {}
  double draw() override { return rt_.services().random.uniform(); }
  void record_ending(int ending) override { records::record_ending(scene_->world.records, ending); }
  void show_ending_screen() override { rt_.go_to("main_end"); }
  void create_hidden_text() override {
    auto hidden = std::make_unique<HiddenText>(scene_);
    hidden->pos = place(kScreen, "text");
    hidden->layer = kLayerHiddenText;
    rt_.add(std::move(hidden));
  }
  void remove_hidden_text() override {
    while (engine::Object* hidden = rt_.find("text_button")) rt_.remove(*hidden);
  }

 private:
  engine::Runtime& rt_;
  SharedScene scene_;
};

// Runs `f` with the run state as this screen holds it.
template <typename F>
void with_run(engine::Runtime& rt, const SharedScene& scene, F f) {
  ScreenHost host(rt, scene);
  story::Run run{scene->world.game, scene->sword, scene->z5, host};
  f(run);
}

void ChoiceButton::act(engine::Runtime& rt) {
  with_run(rt, scene_, [this](story::Run& run) { story::take_choice(story::game_story(), run, k_); });
}

void HiddenText::act(engine::Runtime& rt) {
  with_run(rt, scene_, [](story::Run& run) { story::take_hidden_text(story::game_story(), run); });
}

void Narrator::on_draw(engine::Runtime& rt, engine::DrawList& draw) {
  const World& world = scene_->world;
  const state::Game& g = world.game;
  const std::string& node = g.node();
  const Presentation& p = presentation(node);
  const engine::Look& backdrop = rt.look("backdrop");
  const int frame = animation_frame(rt, backdrop);
  if (p.backdrop) draw.picture(backdrop.name, pos.x, pos.y, frame);
  if (p.call_picture) picture_in_frame(rt, draw, "call", pos, frame);

  story::node_drawn(story::game_story(), g, scene_->sword);

  const content::NodeRecord* record = world.language().node(node);
  if (!record) return;
  const content::NodeText& texts =
      p.sword_variant && scene_->sword == 1 && record->sword ? *record->sword : record->plain;

  draw.select_font(engine::Font::narration, engine::HAlign::centre);
  if (p.narration && !texts.narration.empty()) {
    draw.text(texts.narration, pos.x, pos.y + p.narration_offset, kNarrationWrap, kStoryColour, kStoryAlpha);
  }

  draw.select_font(engine::Font::label, engine::HAlign::centre);
  const std::uint32_t colour = p.plain_labels ? engine::kDefaultColour : kStoryColour;
  const float alpha = p.plain_labels ? 1.0f : kStoryAlpha;
  for (int k = 1; k <= 3; ++k) {
    std::string_view label = texts.labels[static_cast<std::size_t>(k - 1)];
    if (k == 3 && p.all_endings_label && story::all_endings_found(g)) label = record->all_endings_label;
    if (label.empty()) continue;
    label_at(rt, draw, "button" + std::to_string(k), label, kLabelWrap, colour, alpha);
  }
}

}  // namespace

engine::ScreenDef story_screen(World& world) {
  const auto scene = std::make_shared<Scene>(world);
  engine::ScreenDef screen{std::string(kScreen), {}};
  screen.objects = {
      placed<Narrator>(std::string(kScreen), kLayerDrawer, scene),
      placed<ChoiceButton>(std::string(kScreen), kLayerControls, scene, 1),
      placed<ChoiceButton>(std::string(kScreen), kLayerControls, scene, 2),
      placed<ChoiceButton>(std::string(kScreen), kLayerControls, scene, 3),
  };
  return screen;
}

}  // namespace tambrik::screens
