#include "platform/web/page.h"

#include <emscripten.h>

#include <chrono>
#include <string>
#include <utility>

#include "platform/web/bridge.h"
#include "platform/web/idle_pace.h"

namespace {

namespace web = tambrik::platform::web;

bool restart_asked = false;
bool running = false;
std::function<bool(bool)> frame_function;
std::function<web::Spare()> spare_work;
web::IdlePace pace;
bool frames_still = false;  // the last browser frame's game frames drew nothing
bool spare_asked = false;   // a slice of the spare work is due in a task of its own

void ask_for_spare_slice() {
  if (spare_asked || !spare_work) return;
  spare_asked = true;
  tambrik_page_spare_soon();
}

// What wakes the loop: the browser's frames, a timer once per tick (resting), or once per
// idle sleep.
enum class Wakes { display, tick, idle };
Wakes wakes = Wakes::display;
std::chrono::milliseconds slept{0};  // the idle sleep the loop was set to

void follow_pace() {
  namespace sdl = tambrik::platform::sdl;
  const Wakes wanted = pace.idle() ? Wakes::idle : pace.resting() ? Wakes::tick : Wakes::display;
  if (wanted == wakes && (wanted != Wakes::idle || pace.idle_sleep() == slept)) return;
  wakes = wanted;
  slept = pace.idle_sleep();
  if (wanted == Wakes::display) {
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
  } else {
    // A tick's timer rounded up: one that came early would find no tick due.
    const auto tick = std::chrono::ceil<std::chrono::milliseconds>(sdl::kFrame);
    emscripten_set_main_loop_timing(
        EM_TIMING_SETTIMEOUT, static_cast<int>((wanted == Wakes::idle ? pace.idle_sleep() : tick).count()));
  }
}

bool hidden = false;    // the page is hidden: no frames, no timers, until it is shown
bool in_frame = false;  // one_frame is running (an event its work dispatches comes inside it)

void one_frame() {
  if (in_frame) return;
  in_frame = true;
  struct Out {
    ~Out() { in_frame = false; }
  } out;
  const int due = pace.due(web::PageTime{emscripten_get_now()});
  bool drew = false;
  for (int i = 0; i < due && running; ++i) drew = frame_function(i + 1 == due) || drew;
  frames_still = !drew;
  if (frames_still && running) ask_for_spare_slice();
  pace.ran(due, drew);
  if (running) follow_pace();
}

void frames_at_display_pace() {
  // From scratch: the idle timer already set would otherwise run first, up to an idle sleep late.
  emscripten_cancel_main_loop();
  emscripten_set_main_loop(one_frame, 0, 0);
  wakes = Wakes::display;
}

}  // namespace

// The page's input events (a touch, a key, the page shown again, the back key) wake the
// idle loop: their answer is drawn in the next browser frame. `answer`: a touch beginning or
// ending, or a key, which that frame answers even between two ticks.
extern "C" EMSCRIPTEN_KEEPALIVE void tambrik_wake(int answer) {
  if (!running || hidden) return;
  const bool was_idle = pace.idle();
  if (answer != 0) {
    frames_still = false;  // the work waits until the frame that answers it has run
    pace.answer();
  } else {
    pace.woken();
  }
  if (was_idle) frames_at_display_pace();
}

// The page hidden (another tab, another app, the phone locked) or shown again. Hidden, the
// loop stops: the browser's animation frames stop anyway, and an idle loop's timer would
// still wake it; the game's ticks start afresh once shown, as after any stall.
extern "C" EMSCRIPTEN_KEEPALIVE void tambrik_shown(int shown) {
  if (!running || hidden == (shown == 0)) return;
  hidden = shown == 0;
  if (hidden) {
    emscripten_cancel_main_loop();
    return;
  }
  pace.woken();
  frames_at_display_pace();
}

// A slice of the work ahead of need, in a task of its own between the browser's frames:
// one after another while the game's frames draw nothing, each short, so that a touch or a
// frame waits at most one slice for the page's thread.
// `shown`: 0 while the page is hidden, when the work waits for its frames to come again.
extern "C" EMSCRIPTEN_KEEPALIVE void tambrik_spare_slice(int shown) {
  spare_asked = false;
  if (!running || !spare_work || !frames_still || shown == 0) return;
  const double started = emscripten_get_now();
  const web::Spare left = spare_work();
  pace.worked(web::PageTime{emscripten_get_now() - started});
  if (left == web::Spare::done) spare_work = nullptr;
  if (left == web::Spare::more) ask_for_spare_slice();
}

// Whether work ahead of need is still to do (for tests, which wait for the pictures it keeps).
extern "C" EMSCRIPTEN_KEEPALIVE int tambrik_working_ahead() { return spare_work ? 1 : 0; }

// A touch or a key has reached the game's own listeners: its answer is drawn now, inside
// its event's handler, so that the browser shows it in the frame it is making, rather than
// at the next animation frame's. The ticks and the guard's times are as they would be then:
// the frame runs as that one would have (its ticks due, or the answer's own), and the next
// animation frame runs only the ticks passed since.
extern "C" EMSCRIPTEN_KEEPALIVE void tambrik_answer_now() {
  if (running) one_frame();
}

extern "C" EMSCRIPTEN_KEEPALIVE void tambrik_restart() {
  restart_asked = true;
  tambrik_wake(1);
}

namespace tambrik::platform::web {

void run_frames(std::function<bool(bool shown)> frame) {
  frame_function = std::move(frame);
  running = true;
  // Frames of the browser's own pace (requestAnimationFrame); main returns meanwhile.
  emscripten_set_main_loop(one_frame, 0, 0);
  wakes = Wakes::display;
}

void spare_time(std::function<Spare()> work) { spare_work = std::move(work); }

void counting_down(bool on) { pace.counting(on); }

bool working_ahead() { return static_cast<bool>(spare_work); }

void ticks_from_first_frame() { pace.start_afresh(); }

void wake_frames() { tambrik_wake(0); }

void stop_frames() {
  running = false;
  hidden = false;
  emscripten_cancel_main_loop();
}

void screen_entered(std::string_view name) { tambrik_page_screen(std::string(name).c_str()); }

void game_ended() { tambrik_page_game_ended(); }

bool take_restart() { return std::exchange(restart_asked, false); }

void script_done(int status) { tambrik_page_script_done(status); }

}  // namespace tambrik::platform::web
