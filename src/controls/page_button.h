// A gallery page button (`back1` to page 1, `forward` to page 2): inactive, and
// deaf to presses, on the page it leads to, and then named so for the focus and screen readers.
#pragma once

#include <functional>

#include "controls/push_button.h"

namespace tambrik::controls {

class PageButton final : public PushButton {
 public:
  using Shown = std::function<int()>;          // the gallery page shown now
  using Turn = std::function<void(int page)>;  // turns the shared page before the switch
  using Name = std::function<std::string()>;   // its name while inactive ("Forward, unavailable")
  // This button leads to page `target` on `screen`.
  PageButton(std::string name, Shown shown, Turn turn, int target, std::string screen, Name inactive_name)
      : PushButton(std::move(name), kSmallButton),
        shown_(std::move(shown)),
        turn_(std::move(turn)),
        target_(target),
        screen_(std::move(screen)),
        inactive_name_(std::move(inactive_name)) {}

  bool unavailable() const override { return shown_() == target_; }
  std::string own_name() const override { return unavailable() ? inactive_name_() : std::string(); }
  std::string refusal() const override { return own_name(); }

 protected:
  bool press_accepted(engine::Runtime&) const override { return shown_() != target_; }
  void created(engine::Runtime& rt) override {
    if (shown_() == target_) show(rt, kSmallButtonInactive);
  }
  void act(engine::Runtime& rt) override {
    turn_(target_);
    rt.go_to(screen_);
  }

 private:
  Shown shown_;
  Turn turn_;
  int target_;
  std::string screen_;
  Name inactive_name_;
};

}  // namespace tambrik::controls
