// The page around the game: the browser's frames that drive it, and what the page
// does with the game's screens (its history entry for the back key, its loading
// screen). See page/shell.js for the page's half.
#pragma once

#include <functional>
#include <string_view>

namespace tambrik::platform::web {

// Runs `frame` once per 1/60 s tick the browser's frames pass, from now on, and once
// nothing has changed for a while, the frames of the ticks passed at each idle wake-up
// instead (idle_pace.h). `frame(shown)`: whether its picture is presented; of the frames
// one browser frame runs, only the last one's is. `frame` says whether it drew something
// new (or is busy starting).
// Returns at once; the program's main then ends while the page keeps it alive.
void run_frames(std::function<bool(bool shown)> frame);
// `work` runs in tasks of its own, one after another, while the browser's frames draw
// nothing new, until it says it has nothing more to do: work ahead of need, in time the page
// would idle, a short slice each, that a touch or a frame waits behind at most once.
enum class Spare {
  done,   // nothing more to do
  more,   // the next slice at once
  later,  // nothing to do now: asked again at the next frame that draws nothing
};
void spare_time(std::function<Spare()> work);
// Whether a timer of the game runs (an object's): idle, the page then wakes often enough for
// it to end on time; else it sleeps longer (idle_pace.h).
void counting_down(bool on);
// The game has just started: its ticks count from its first frame (IdlePace::start_afresh).
void ticks_from_first_frame();
// Whether spare_time's work is still to do.
bool working_ahead();
// Something the page's frames wait for has come from the spare time's work: the frames run at
// the display's pace again, an idle loop's included.
void wake_frames();
void stop_frames();

// A screen was entered: the page keeps a history entry that turns the browser's back into
// the game's back key.
void screen_entered(std::string_view name);
// The game ended (the back key on a screen where it ends the game): the page goes back in
// history past itself, which closes an installed app.
void game_ended();
// Where going back left the page where it was (nothing before it), the page asks for a
// new game instead: true once after it did.
bool take_restart();

// An automation script run in the page ended with `status`.
void script_done(int status);

}  // namespace tambrik::platform::web
