// Runs an automation script against the runtime: commands become touches, back
// keys and frames; `dump` writes the screen, its objects, the last frame's draws
// and the shared values as one JSON line.
#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <string>

#include "engine/focus.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/automation/recorder.h"

namespace tambrik::platform::automation {

// How one frame runs and how a picture of it is taken: the backend's part.
struct FrameDriver {
  std::function<void()> run_frame;  // timers, draw, present (and pacing, with a window)
  std::function<bool(const std::filesystem::path&)> screenshot;  // null: not available
};

// The shared values as one JSON object, for `dump`: the app knows them, this does not.
using StateDump = std::function<std::string()>;

// The keyboard of a run: where `key` commands go, and whose focus `dump` shows.
struct Keyboard {
  engine::KeyInput* keys = nullptr;      // null: a `key` command is an error
  const engine::Focus* focus = nullptr;  // null: no object is focused
};

// Exit statuses of a script run.
inline constexpr int kScriptOk = 0;
inline constexpr int kScriptError = 3;

// Reads commands from `script` until its end, `quit` or the game's end.
// Errors go to `errors` as "line N: reason"; the result is the exit status.
int run_script(std::istream& script, engine::Runtime& runtime, const StateDump& state, Recorder& log,
               const FrameDriver& driver, const Keyboard& keyboard, std::ostream& errors);

// The `dump` line's members (without the frame and event); `focused` is marked "focused":true.
std::string dump_fields(const engine::Runtime& runtime, const StateDump& state,
                        const engine::Object* focused = nullptr);

}  // namespace tambrik::platform::automation
