// The menu's language toggle: not a push button. It acts at the press, flipping the
// language, and shows the look of the current language; it has no pressed look.
// The language itself is the owner's: read and written through two callbacks. The
// keyboard focus reaches it after every push button; it is named in the current language.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/runtime.h"

namespace tambrik::controls {

// The toggle's look for a language (1 Russian, 0 English).
inline std::string_view language_toggle_look(int rus) { return rus == 0 ? "toggle_en" : "toggle_ru"; }

class LanguageToggle final : public engine::Object {
 public:
  using Current = std::function<int()>;         // 1 Russian, 0 English
  using Choose = std::function<void(int rus)>;  // keeps the new language
  using Name = std::function<std::string()>;    // "Language: English"
  LanguageToggle(Current current, Choose choose, Name name)
      : Object("language_toggle"),
        current_(std::move(current)),
        choose_(std::move(choose)),
        name_(std::move(name)) {}

  bool takes_touch() const override { return true; }
  FocusPlace focus_place() const override { return FocusPlace::last; }
  std::string own_name() const override { return name_(); }

  void on_create(engine::Runtime& rt) override { show_language(rt); }

  void on_press(engine::Runtime& rt) override {
    rt.services().audio.play_click();
    choose_(current_() == 1 ? 0 : 1);
    show_language(rt);
  }

 private:
  void show_language(engine::Runtime& rt) { look = &rt.look(language_toggle_look(current_())); }

  Current current_;
  Choose choose_;
  Name name_;
};

}  // namespace tambrik::controls
