// How the game shows the keyboard focus: a ring in the art's style for each kind of push
// button, and the one button focus never starts on (the hidden text, a secret of its page).
#pragma once

#include "engine/focus.h"

namespace tambrik::screens {

engine::FocusStyle focus_style();

}  // namespace tambrik::screens
