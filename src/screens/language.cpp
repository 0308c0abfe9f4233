// The language choice of the first launch: two buttons, each naming its language in itself.
#include "screens/common.h"

namespace tambrik::screens {
namespace {

class LanguageDrawer final : public engine::Object {
 public:
  explicit LanguageDrawer(World& world) : Object("lung_drawer"), world_(world) {}

  void on_draw(engine::Runtime& rt, engine::DrawList& draw) override {
    draw.select_font(engine::Font::label, engine::HAlign::centre);
    label_at(rt, draw, "russian_button", world_.ui("language.russian"), kLabelWrap);
    label_at(rt, draw, "english_button", world_.ui("language.english"), kLabelWrap);
  }

  // Leaving here ends the game before any language is stored, so the next launch asks again.
  void on_back(engine::Runtime& rt) override { rt.end_game(); }

 private:
  World& world_;
};

// One language's button: its name is in that language, and said in its voice.
class LanguageButton final : public controls::PushButton {
 public:
  LanguageButton(World& world, std::string name, int rus)
      : PushButton(std::move(name), controls::kChoiceButton), world_(world), rus_(rus) {}
  std::string_view own_language() const override { return rus_ == 1 ? "ru" : "en"; }

 protected:
  void act(engine::Runtime& rt) override {
    world_.set_language(rus_);
    rt.go_to("menu");
  }

 private:
  World& world_;
  int rus_;
};

engine::ObjectFactory choose_language(World& world, std::string name, int rus) {
  return placed<LanguageButton>("lungu", kLayerControls, std::ref(world), std::move(name), rus);
}

}  // namespace

engine::ScreenDef language_screen(World& world) {
  engine::ScreenDef screen{"lungu", {}};
  screen.objects = {
      placed<LanguageDrawer>("lungu", kLayerDrawer, std::ref(world)),
      choose_language(world, "russian_button", 1),
      choose_language(world, "english_button", 0),
  };
  return screen;
}

}  // namespace tambrik::screens
