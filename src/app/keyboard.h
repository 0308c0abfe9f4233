// The game's keyboard: Tab, Shift+Tab and the arrows move the focus, Return and space
// press and release the focused button, 1 to 3 tap the answers of the story and the
// custom quest, Escape is the back key and V switches self-voicing. The window and
// scripts hand their keys here.
#pragma once

#include <optional>

#include "engine/focus.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "engine/speech.h"
#include "screens/world.h"

namespace tambrik::app {

class GameKeys final : public engine::KeyInput {
 public:
  GameKeys(engine::Runtime& runtime, engine::Focus& focus, engine::SelfVoicing& voice)
      : runtime_(runtime), focus_(focus), voice_(voice) {}

  void key_down(engine::Key key) override;
  void key_up(engine::Key key) override;

 private:
  void answer(int k);

  engine::Runtime& runtime_;
  engine::Focus& focus_;
  engine::SelfVoicing& voice_;
};

// The focus, the keys and the voice of one run, wired together. Made before the runtime,
// whose services take `messages`; attached to it once it exists.
class Access {
 public:
  // `shown` is the message box the player sees; `speak` starts with self-voicing on.
  Access(engine::Speech& speech, engine::MessageBox& shown, const screens::World& world, bool speak);
  void attach(engine::Runtime& runtime);

  engine::MessageBox& messages() { return messages_; }
  engine::KeyInput& keys() { return *keys_; }             // once attached
  const engine::Focus& focus() const { return *focus_; }  // once attached
  engine::Focus& focus() { return *focus_; }              // once attached

 private:
  engine::SelfVoicing voice_;
  engine::VoicedMessages messages_;
  std::optional<engine::Focus> focus_;
  std::optional<GameKeys> keys_;
};

}  // namespace tambrik::app
