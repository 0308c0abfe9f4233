/*
 * Turns key events into focus moves, presses, answer taps and speech commands, and wires up the
 * parts they act on. Access sets up the voice and messages over the world; the focus and key
 * handler need a runtime, so they exist only after attach.
 */
#include "app/keyboard.h"

#include <string>

#include "screens/focus_style.h"

namespace tambrik::app {

void GameKeys::key_down(engine::Key key) {
  using engine::Key;
  // Reported before the key acts, so it precedes anything the key makes the voice say.
  voice_.player_acted();
  switch (key) {
    case Key::next:
    case Key::down:
    case Key::right:
      focus_.move(+1);
      break;
    case Key::previous:
    case Key::up:
    case Key::left:
      focus_.move(-1);
      break;
    case Key::enter:
    case Key::space:
      focus_.press();
      break;
    case Key::answer1:
      answer(1);
      break;
    case Key::answer2:
      answer(2);
      break;
    case Key::answer3:
      answer(3);
      break;
    case Key::back:
      runtime_.back_key();
      break;
    case Key::speech:
      voice_.toggle();
      break;
    case Key::reread:
      voice_.reread();
      break;
    case Key::say_focus:
      voice_.say_focused();
      break;
  }
}

void GameKeys::key_up(engine::Key key) {
  // Only these two keys press on the way down, so only they have a release to match.
  if (key == engine::Key::enter || key == engine::Key::space) {
    voice_.player_acted();
    focus_.release();
  }
}

void GameKeys::answer(int k) {
  // A tap on answer k of the story or the custom quest, where there is one: a press and a
  // release over whatever takes touch at its middle, as a finger would. Being a key, it
  // leaves the focus shown.
  for (const char* name : {"button", "button_custom"}) {
    // Both names begin with the six letters of "button", so k = 2 gives "button2", then
    // "button2_custom".
    std::string object = std::string(name).insert(6, std::to_string(k));
    if (engine::Object* button = runtime_.find(object)) {
      const engine::Point at = button->area().centre();
      engine::Object* target = runtime_.object_at(at);
      if (!target) return;
      runtime_.press(*target);
      // The press may have removed the target, so the pointer is used again only if still live;
      // otherwise the release goes to the point.
      if (runtime_.is_live(target)) {
        runtime_.release(*target);
      } else {
        runtime_.release(at);
      }
      return;
    }
  }
}

// Both lambdas read the world when called, so speech follows a later change of language.
Access::Access(engine::Speech& speech, engine::MessageBox& shown, const screens::World& world, bool speak)
    : voice_(
          speech, [&world] { return std::string_view(world.game.rus == 1 ? "ru" : "en"); },
          [&world](engine::VoiceWord word) {
            return world.ui(word == engine::VoiceWord::speech_on ? "access.speech_on" : "access.speech_off");
          },
          speak),
      messages_(shown, voice_) {}

void Access::attach(engine::Runtime& runtime) {
  // The focus comes first because the voice and keys are both handed a reference to it.
  focus_.emplace(runtime, screens::focus_style());
  voice_.listen_to(*focus_);
  keys_.emplace(runtime, *focus_, voice_);
}

}  // namespace tambrik::app
