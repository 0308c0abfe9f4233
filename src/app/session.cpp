/*
 * Assembles one game and drives its frames. The constructor builds in order of need: voice,
 * message box, link handling, then the runtime over those services, its screens and the input. A
 * scripted seat has the recorder stand in for the backend's services, while a player's seat uses
 * them directly. Callers start the session, then show a first frame, which also releases the
 * seat's note and the waiting notices of the records.
 */
#include "app/session.h"

#include <iostream>
#include <utility>

#include "app/state_json.h"
#include "engine/frame_loop.h"
#include "engine/moment.h"
#include "platform/automation/automation.h"
#include "screens/looks.h"
#include "screens/screens.h"

namespace tambrik::app {
namespace {

// Speech said twice over: printed by a script's log and spoken by the real service.
class BothVoices final : public engine::Speech {
 public:
  BothVoices(engine::Speech& printed, engine::Speech& spoken) : printed_(printed), spoken_(spoken) {}
  void say(std::string_view text, std::string_view language, bool interrupt) override {
    printed_.say(text, language, interrupt);
    spoken_.say(text, language, interrupt);
  }
  void silence() override {
    printed_.silence();
    spoken_.silence();
  }

 private:
  engine::Speech& printed_;
  engine::Speech& spoken_;
};

// Runtime events when nothing watches them.
class QuietEvents final : public engine::RuntimeEvents {
 public:
  void screen_entered(std::string_view) override {}
  void game_ended() override {}
};

QuietEvents quiet;

}  // namespace

// The recorder asks for the frame number through runtime_, which is still empty here, so it reads
// 0 until the runtime is made.
Session::Session(engine::Backend& backend, const content::Content& content, SaveNotices& records,
                 engine::Random& random, Seat seat)
    : backend_(backend),
      records_(records),
      world_{{}, content, records},
      note_(std::move(seat.note)),
      events_(seat.events ? seat.events : &quiet),
      log_(
          std::cout, [this] { return runtime_ ? runtime_->frame() : 0L; }, &backend.audio(), seat.analytics) {
  engine::Speech* speech = seat.voice ? seat.voice : &log_;
  if (seat.scripted && seat.voice) {
    both_voices_ = std::make_unique<BothVoices>(log_, *seat.voice);
    speech = both_voices_.get();
  }
  engine::MessageBox& shown = seat.scripted ? log_ : seat.shown ? *seat.shown : backend.messages();
  access_.emplace(*speech, shown, world_, seat.speak);
  opener_.emplace(
      backend.links(), access_->messages(), [&backend] { return backend.opens_links(); },
      [this] { return world_.ui("messages.no_opener"); });
  links_.emplace(*opener_, "market", content.settings.store_page,
                 [&backend](std::string_view scheme) { return backend.handles_scheme(scheme); });
  // Both branches take the message box from access_, so a script's messages pass through the
  // voiced box too before they reach log_.
  const engine::Services services =
      seat.scripted ? engine::Services{log_, random, access_->messages(), log_, log_, log_, log_}
                    : engine::Services{backend.audio(), random,   access_->messages(), *links_,
                                       *seat.analytics, *events_, backend.clipboard()};
  runtime_.emplace(services, screens::looks());
  // access_->keys() may be used only after this, and the player's input below takes it.
  access_->attach(*runtime_);
  screens::add_screens(*runtime_, world_);
  // A player's touches are timed on the clock they were stamped on; a script's in its frames.
  if (!seat.scripted) runtime_->set_clock(engine::steady_now);
  if (seat.scripted) {
    input_ = std::make_unique<ScriptedInput>(*runtime_, seat.on_close);
  } else {
    input_ = std::make_unique<PlayerInput>(*runtime_, access_->keys(), seat.on_close);
  }
}

// The records' notices wait again before the message box they were told through goes; the
// recorder, which goes last, then reads no frame of a runtime that is gone.
Session::~Session() {
  records_.detach();
  // The input holds a reference to the runtime, so it goes first.
  input_.reset();
  runtime_.reset();
}

void Session::start() { runtime_->start("menu"); }

void Session::play_frame() {
  engine::play_frame(backend_, *runtime_, *input_);
  after_frame();
}

void Session::show_first_frame() {
  engine::first_frame(backend_, *runtime_);
  after_frame();
}

void Session::after_frame() {
  // The flag is set before anything is shown, so show_first_frame followed by play_frame gives the
  // note once.
  if (std::exchange(first_frame_played_, true)) return;
  if (note_) access_->messages().show(*note_);
  // Attaching also tells what has queued up since launch, so those notices come after the note.
  records_.attach(access_->messages(), world_);
}

void Session::unseen_frame() { engine::unseen_frame(backend_, *runtime_, *input_); }

// The engine's loop does not pass through after_frame, so without an earlier show_first_frame
// neither the note nor the records' notices would appear.
void Session::play() { engine::play(backend_, *runtime_, *input_); }

int Session::run_script(std::istream& script, std::function<bool(const std::filesystem::path&)> screenshot,
                        std::ostream& errors) {
  // Script frames go through play_frame, so they get the same first-frame handling.
  const platform::automation::FrameDriver driver{[this] { play_frame(); }, std::move(screenshot)};
  const platform::automation::Keyboard keyboard{&access_->keys(), &access_->focus()};
  const int status = platform::automation::run_script(
      script, *runtime_, [this] { return state_json(world_.game); }, log_, driver, keyboard, errors);
  runtime_->end_game();
  return status;
}

}  // namespace tambrik::app
