// Input pumped only so that a window takes its events (exposes, resizes, keys for a card);
// none reaches a game.
#pragma once

#include "engine/backend.h"

namespace tambrik::platform::sdl::testing {

struct IgnoredInput final : engine::InputSink {
  void press(engine::Point, engine::Moment) override {}
  void release(engine::Point) override {}
  void back_key() override {}
  void answer_key(int) override {}
  void quit() override {}
};

}  // namespace tambrik::platform::sdl::testing
