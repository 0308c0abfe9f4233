#include "platform/web/page.h"

#include <emscripten.h>

#include <string>
#include <utility>

#include "platform/web/bridge.h"

namespace {

bool restart_asked = false;
std::function<void()> frame_function;

void one_frame() { frame_function(); }

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tambrik_restart() { restart_asked = true; }

namespace tambrik::platform::web {

void run_frames(std::function<void()> frame) {
  frame_function = std::move(frame);
  // Frames of the browser's own pace (requestAnimationFrame); main returns meanwhile.
  emscripten_set_main_loop(one_frame, 0, 0);
}

void stop_frames() { emscripten_cancel_main_loop(); }

void screen_entered(std::string_view name, bool exits) {
  tambrik_page_screen(std::string(name).c_str(), exits ? 1 : 0);
}

void game_ended() { tambrik_page_game_ended(); }

bool take_restart() { return std::exchange(restart_asked, false); }

void script_done(int status) { tambrik_page_script_done(status); }

}  // namespace tambrik::platform::web
