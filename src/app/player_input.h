// The input sinks of a played game, the same in the window and the page: the player's
// touches to the runtime and keys to the game's keyboard (focus, answers, the back key);
// or, while a script plays, nothing of the player's at all.
#pragma once

#include "engine/backend.h"
#include "engine/focus.h"
#include "engine/runtime.h"

namespace tambrik::app {

// What closing the window or the page means for the game.
enum class OnClose {
  end_game,  // the window: the game ends
  nothing,   // the page: it is closed, not quit, and the records are saved already
};

class PlayerInput final : public engine::InputSink {
 public:
  PlayerInput(engine::Runtime& runtime, engine::KeyInput& keys, OnClose on_close)
      : runtime_(runtime), keys_(keys), on_close_(on_close) {}
  void press(engine::Point at, engine::Moment when) override { runtime_.press(at, when); }
  void release(engine::Point at) override { runtime_.release(at); }
  void back_key() override { keys_.key_down(engine::Key::back); }
  void answer_key(int k) override {
    constexpr engine::Key kAnswers[] = {engine::Key::answer1, engine::Key::answer2, engine::Key::answer3};
    if (k >= 1 && k <= 3) keys_.key_down(kAnswers[k - 1]);
  }
  void focus_key(engine::Key key, bool down) override {
    if (down) {
      keys_.key_down(key);
    } else {
      keys_.key_up(key);
    }
  }
  void quit() override {
    if (on_close_ == OnClose::end_game) runtime_.end_game();
  }

 private:
  engine::Runtime& runtime_;
  engine::KeyInput& keys_;
  OnClose on_close_;
};

// While a script plays, the window or the canvas shows the game but the player's input is
// ignored; only a close counts.
class ScriptedInput final : public engine::InputSink {
 public:
  ScriptedInput(engine::Runtime& runtime, OnClose on_close) : runtime_(runtime), on_close_(on_close) {}
  void press(engine::Point, engine::Moment) override {}
  void release(engine::Point) override {}
  void back_key() override {}
  void answer_key(int) override {}
  void quit() override {
    if (on_close_ == OnClose::end_game) runtime_.end_game();
  }

 private:
  engine::Runtime& runtime_;
  OnClose on_close_;
};

}  // namespace tambrik::app
