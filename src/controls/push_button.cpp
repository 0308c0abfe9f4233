#include "controls/push_button.h"

namespace tambrik::controls {

void PushButton::on_create(engine::Runtime& rt) {
  pressed = 0;
  show(rt, family_.normal);
  created(rt);
}

void PushButton::on_press(engine::Runtime& rt) {
  // A refused press leaves no trace: no flag, no look, no sound.
  if (!press_accepted(rt)) return;
  pressed = 1;
  show(rt, family_.pressed);
  rt.services().audio.play_click();
}

void PushButton::on_release_over(engine::Runtime& rt) {
  // The look and the flag are left to the release anywhere that follows.
  if (pressed == 1) act(rt);
}

void PushButton::on_release_anywhere(engine::Runtime& rt) {
  if (pressed != 1) return;
  show(rt, family_.normal);
  pressed = 0;
}

}  // namespace tambrik::controls
