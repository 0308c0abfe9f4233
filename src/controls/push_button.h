// The push button: clicks and takes its pressed look when a touch begins on it,
// acts only when that same touch ends on it; a touch that slides off cancels.
// Each kind adds its look family, press condition, creation work and action.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/runtime.h"

namespace tambrik::controls {

// The looks a push button moves between; `normal` is also what release anywhere restores.
struct LookFamily {
  std::string_view normal;
  std::string_view pressed;
};

inline constexpr LookFamily kMenuButton{"menu_button", "menu_button_pressed"};
inline constexpr LookFamily kChoiceButton{"choice_button", "choice_button_pressed"};
inline constexpr LookFamily kSmallButton{"small_button", "small_button_pressed"};
inline constexpr LookFamily kHiddenText{"hidden_text", "hidden_text_pressed"};
inline constexpr LookFamily kTile{"tile_reached", "tile_pressed"};
inline constexpr std::string_view kSmallButtonInactive = "small_button_inactive";
inline constexpr std::string_view kTileUnreached = "tile_unreached";

class PushButton : public engine::Object {
 public:
  PushButton(std::string name, LookFamily family) : Object(std::move(name)), family_(family) {}

  void on_create(engine::Runtime& rt) final;
  void on_press(engine::Runtime& rt) final;
  void on_release_over(engine::Runtime& rt) final;
  void on_release_anywhere(engine::Runtime& rt) final;

  bool takes_touch() const override { return true; }
  bool is_push_button() const final { return true; }
  int pressed_flag() const final { return pressed; }

  int pressed = 0;

 protected:
  // The kind's parts; by default a press is always accepted and creation does nothing.
  virtual bool press_accepted(engine::Runtime&) const { return true; }
  virtual void created(engine::Runtime&) {}
  virtual void act(engine::Runtime& rt) = 0;

  void show(engine::Runtime& rt, std::string_view look_name) { look = &rt.look(look_name); }

 private:
  LookFamily family_;
};

// A push button whose action is given as a function: most menu buttons need no more.
class ActionButton final : public PushButton {
 public:
  using Action = std::function<void(engine::Runtime&)>;
  ActionButton(std::string name, LookFamily family, Action action)
      : PushButton(std::move(name), family), action_(std::move(action)) {}

 protected:
  void act(engine::Runtime& rt) override { action_(rt); }

 private:
  Action action_;
};

}  // namespace tambrik::controls
