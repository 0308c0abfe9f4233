// The platform interfaces: everything the game needs from the machine, each small
// enough to replace in a test. A backend (engine/backend.h) brings them; the headless
// recorder (platform/automation) logs them. Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/draw_list.h"

namespace tambrik::engine {

class Audio {
 public:
  virtual ~Audio() = default;
  virtual void play_click() = 0;        // one-shot
  virtual void start_music_loop() = 0;  // from the beginning, looping forever
  virtual void pause_music() = 0;
  virtual void resume_music() = 0;
  virtual bool music_paused() const = 0;
};

class Random {
 public:
  virtual ~Random() = default;
  virtual void reseed() = 0;                        // unpredictable, unless a fixed seed was asked for
  virtual double uniform() = 0;                     // in [0, 1)
  virtual std::size_t pick(std::size_t count) = 0;  // uniform index in [0, count); count > 0
};

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void show(std::string_view text) = 0;  // modal: returns once dismissed
};

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // `url` is the whole link as the game built it; escaping for the system is the backend's job.
  virtual void open(std::string_view url, std::string_view target) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void copy(std::string_view text) = 0;  // replaces what the clipboard held
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void start(std::string_view property_id) = 0;
  virtual void screen_view(std::string_view name) = 0;  // never blocks the frame
};

// Observable effects of the runtime itself, for the automation log.
class RuntimeEvents {
 public:
  virtual ~RuntimeEvents() = default;
  virtual void screen_entered(std::string_view name) = 0;
  virtual void game_ended() = 0;
};

// The services an object may use, bundled so that they travel together.
struct Services {
  Audio& audio;
  Random& random;
  MessageBox& messages;
  LinkOpener& links;
  Analytics& analytics;
  RuntimeEvents& events;
  Clipboard& clipboard;
};

}  // namespace tambrik::engine
