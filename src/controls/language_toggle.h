// The menu's language toggle: not a push button. It acts at the press, flipping the
// language, and shows the look of the current language; it has no pressed look.
#pragma once

#include <functional>

#include "engine/object.h"
#include "engine/runtime.h"

namespace tambrik::controls {

class LanguageToggle final : public engine::Object {
 public:
  using Save = std::function<void(int rus)>;
  LanguageToggle(int& rus, Save save) : Object("language_toggle"), rus_(rus), save_(std::move(save)) {}

  bool takes_touch() const override { return true; }

  void on_create(engine::Runtime& rt) override { show_language(rt); }

  void on_press(engine::Runtime& rt) override {
    rt.services().audio.play_click();
    rus_ = rus_ == 1 ? 0 : 1;
    show_language(rt);
    save_(rus_);
  }

 private:
  void show_language(engine::Runtime& rt) { look = &rt.look(rus_ == 0 ? "toggle_en" : "toggle_ru"); }

  int& rus_;
  Save save_;
};

}  // namespace tambrik::controls
