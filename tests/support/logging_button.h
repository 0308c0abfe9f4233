// A push button for the tests of the runtime, the focus and the controls: it logs its
// action (and, named "leaves", its pressed flag as it goes), takes a press only when
// `accept`, may switch to `go_to`, and draws its name as its label.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "controls/push_button.h"
#include "engine/runtime.h"

namespace tambrik::testing {

class LoggingButton final : public controls::PushButton {
 public:
  LoggingButton(std::string name, std::vector<std::string>& log, bool accept = true, std::string go_to = {})
      : PushButton(std::move(name), controls::kMenuButton),
        log_(log),
        accept_(accept),
        go_to_(std::move(go_to)) {}
  ~LoggingButton() override {
    if (name() == "leaves") log_.push_back("gone with pressed " + std::to_string(pressed));
  }
  void on_draw(engine::Runtime& rt, engine::DrawList& draw) override {
    PushButton::on_draw(rt, draw);
    draw.label(*this, name(), pos.x, pos.y, engine::kNoWrap);
  }

 protected:
  bool press_accepted(engine::Runtime&) const override { return accept_; }
  void act(engine::Runtime& rt) override {
    log_.push_back("act " + name());
    if (!go_to_.empty()) rt.go_to(go_to_);
  }

 private:
  std::vector<std::string>& log_;
  bool accept_;
  std::string go_to_;
};

}  // namespace tambrik::testing
