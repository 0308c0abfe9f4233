// A gallery page button (`back1` to page 1, `forward` to page 2): inactive, and
// deaf to presses, on the page it leads to.
#pragma once

#include "controls/push_button.h"

namespace tambrik::controls {

class PageButton final : public PushButton {
 public:
  // `page` is the shared gallery page; this button leads to `target` on `screen`.
  PageButton(std::string name, int& page, int target, std::string screen)
      : PushButton(std::move(name), kSmallButton), page_(page), target_(target), screen_(std::move(screen)) {}

 protected:
  bool press_accepted(engine::Runtime&) const override { return page_ != target_; }
  void created(engine::Runtime& rt) override {
    if (page_ == target_) show(rt, kSmallButtonInactive);
  }
  void act(engine::Runtime& rt) override {
    page_ = target_;
    rt.go_to(screen_);
  }

 private:
  int& page_;
  int target_;
  std::string screen_;
};

}  // namespace tambrik::controls
