// One game, assembled: the world over the content and the records, the recorder of a
// script's effects, the services, the runtime with its screens, the keyboard and the
// self-voicing, and the input, started at the menu. The window, the page and a script
// each make one; they differ only in the backend and in what a close means. A new game is
// a new session: the old one goes first, its notices of the records waiting again.
#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/keyboard.h"
#include "app/player_input.h"
#include "app/save_notices.h"
#include "app/store_link.h"
#include "content/content.h"
#include "engine/backend.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/speech.h"
#include "platform/automation/recorder.h"
#include "screens/world.h"

namespace tambrik::app {

// Who plays a session, and what of the backend it replaces.
struct Seat {
  // A script plays: every effect is a JSON line on standard output, and the player's input
  // is ignored. Otherwise the player plays through the backend's services.
  bool scripted = false;
  OnClose on_close = OnClose::end_game;
  // The voice that speaks; null: speech is printed. A script's speech is printed as well.
  engine::Speech* voice = nullptr;
  // The message box the player sees; null: the backend's. A script's messages are printed.
  engine::MessageBox* shown = nullptr;
  // The analytics the player's events go to (a script's, after they are printed); null for a
  // script only.
  engine::Analytics* analytics = nullptr;
  engine::RuntimeEvents* events = nullptr;  // what watches the screens and the end; null: nothing
  bool speak = false;                       // self-voicing starts on
  std::optional<std::string> note;          // shown over the first frame
};

class Session {
 public:
  Session(engine::Backend& backend, const content::Content& content, SaveNotices& records,
          engine::Random& random, Seat seat);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void start();  // the menu
  // One frame of the game. After the first, the seat's note is shown over it, so that the
  // player sees the game behind it, and then the records' notices from then on.
  void play_frame();
  // The first frame of a window just shown, drawn before its events are taken (see
  // engine::first_frame), with what follows the first frame as play_frame has it.
  void show_first_frame();
  // A frame no one would see, as the next runs at once after it: its input, timers and draw,
  // but no present.
  void unseen_frame();
  void play();  // frames until the game ends
  // Plays `script` to its end, `quit` or the game's end (errors on `errors`), then ends the
  // game. `screenshot` takes a picture of the last frame; null: the command is an error.
  // The exit status.
  int run_script(std::istream& script, std::function<bool(const std::filesystem::path&)> screenshot,
                 std::ostream& errors);

  platform::automation::Recorder& recorder() { return log_; }
  engine::Runtime& runtime() { return *runtime_; }
  const engine::Runtime& runtime() const { return *runtime_; }
  Access& access() { return *access_; }
  const Access& access() const { return *access_; }
  const screens::World& world() const { return world_; }
  engine::InputSink& input() { return *input_; }

 private:
  engine::Backend& backend_;
  SaveNotices& records_;
  screens::World world_;
  std::optional<std::string> note_;
  bool first_frame_played_ = false;

  void after_frame();  // the note and the records' notices after the first
  engine::RuntimeEvents* events_;
  platform::automation::Recorder log_;
  std::unique_ptr<engine::Speech> both_voices_;  // a script's with a voice: printed and spoken
  std::optional<Access> access_;
  std::optional<NoOpenerNotice> opener_;
  std::optional<StoreLinkFallback> links_;
  std::optional<engine::Runtime> runtime_;
  std::unique_ptr<engine::InputSink> input_;
};

}  // namespace tambrik::app
