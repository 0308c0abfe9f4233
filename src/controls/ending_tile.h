// The numbered tile of one ending: unreached, reached and pressed looks. Only a
// reached tile takes a press; its action shows the ending's caption. The number on
// it is drawn by the screen that shows it; its name for the focus and screen readers
// ("Ending 4, found") and what a refused press says are given by the screen too.
#pragma once

#include <functional>
#include <string>

#include "controls/push_button.h"

namespace tambrik::controls {

class EndingTile final : public PushButton {
 public:
  using Reached = std::function<bool()>;  // the ending's reached flag is exactly 1
  using Caption = std::function<std::string_view()>;
  using Name = std::function<std::string(int ending, bool reached)>;
  using Refusal = std::function<std::string()>;
  // `reached` is asked at creation and at every press.
  EndingTile(int ending, Reached reached, Caption caption, Name name, Refusal refusal)
      : PushButton("ending_tile", kTile),
        ending_(ending),
        reached_(std::move(reached)),
        caption_(std::move(caption)),
        name_(std::move(name)),
        refusal_(std::move(refusal)) {}

  int ending() const { return ending_; }
  void add_dump_fields(std::string& json) const override { json += ",\"ending\":" + std::to_string(ending_); }
  std::string own_name() const override { return name_(ending_, reached_()); }
  bool unavailable() const override { return !reached_(); }
  std::string refusal() const override { return refusal_(); }

 protected:
  bool press_accepted(engine::Runtime&) const override { return reached_(); }
  void created(engine::Runtime& rt) override {
    if (!reached_()) show(rt, kTileUnreached);
  }
  void act(engine::Runtime& rt) override { rt.services().messages.show(caption_()); }

 private:
  int ending_;
  Reached reached_;
  Caption caption_;
  Name name_;
  Refusal refusal_;
};

}  // namespace tambrik::controls
