// The runtime: screens of objects, frame order, touch routing, frame timers,
// deferred screen switches, game start and game end. One touch at a time.
// It knows nothing of the game; screens are registered as lists of factories.
// An overlay (the keyboard focus) may draw over every frame and hear of touches.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "engine/object.h"
#include "engine/platform.h"

namespace tambrik::engine {

using ObjectFactory = std::function<std::unique_ptr<Object>()>;

// A touch that begins this soon after a screen switch belongs to the screen before:
// the second tap of a double tap, landing on whatever the new screen put under the
// finger. About 250 ms at 60 frames a second.
inline constexpr int kSwitchGuardFrames = 15;

// Draws over each frame once every object has drawn, and hears of every touch's beginning
// and end.
class FrameOverlay {
 public:
  virtual ~FrameOverlay() = default;
  virtual void draw_over(Runtime& rt, DrawList& draw) = 0;
  virtual void touched() = 0;
  virtual void touch_ended() {}
};

struct ScreenDef {
  std::string name;
  std::vector<ObjectFactory> objects;  // created in this order at every entry
  std::string background = "background";
};

class Runtime {
 public:
  Runtime(Services services, std::span<const Look> looks);

  void add_screen(ScreenDef screen);

  // Enters the first screen, then runs every object's game-start handler once.
  void start(std::string_view first_screen);

  // Input, handled at once in arrival order; a requested switch takes effect after each.
  // A touch whose press comes within kSwitchGuardFrames of a screen switch is ignored,
  // its release with it.
  void press(Point at);
  void release(Point at);
  void back_key();
  // The same press and release aimed at one live object instead of a point (the keyboard's),
  // under the same guard; a release whose object has gone is a release at no point.
  void press(Object& target);
  void release(Object& target);

  void set_overlay(FrameOverlay* overlay) { overlay_ = overlay; }

  // Timers, then the draw of every object by layer; returns the frame's draw list.
  const DrawList& finish_frame();

  // For objects.
  void go_to(std::string_view screen);          // deferred to the end of the current event
  Object& add(std::unique_ptr<Object> object);  // runs its create handler now
  void remove(Object& object);                  // gone after the current event
  void end_game();
  void set_text_valign(VAlign valign) { draw_.set_valign(valign); }

  Services& services() { return services_; }
  const Look& look(std::string_view name) const;  // a programmer's mistake if missing
  std::span<const Look> looks() const { return looks_; }

  // For inspection.
  bool ended() const { return ended_; }
  // Frames still to run before a press counts again on this screen; 0 when it does.
  int touch_guard_frames() const;
  long frame() const { return frame_; }
  const std::string& screen() const { return screen_; }
  // Screens entered so far: changes at every entry, even to the screen that was shown.
  unsigned long screen_entries() const { return entries_; }
  bool is_live(const Object* object) const;  // one of the screen's objects, not removed
  const DrawList& last_draw() const { return draw_; }
  std::vector<Object*> objects() const;       // live objects in drawing order
  Object* find(std::string_view name) const;  // first live object of that name
  // The first live object, in the order they were added, that `accept` takes; nullptr when
  // none. Allocates nothing, so a screen may ask it every frame.
  template <class Accept>
  Object* find_if(Accept accept) const {
    for (const auto& o : objects_) {
      if (!o->removed_ && accept(static_cast<const Object&>(*o))) return o.get();
    }
    return nullptr;
  }
  Object* object_at(Point at) const;  // topmost object that takes touch there

 private:
  class Snapshot;

  void enter(const std::string& screen);
  void end_touch(Object* over);
  void after_event();
  void sweep();
  static bool drawn_before(const Object* a, const Object* b);
  void keep_order() const;

  Services services_;
  std::span<const Look> looks_;
  std::vector<ScreenDef> screens_;
  std::vector<std::unique_ptr<Object>> objects_;  // in the order they were added
  // The same objects by layer, then by addition (what a stable sort by layer gives),
  // kept up to date as they come and go instead of sorted at every frame.
  mutable std::vector<Object*> order_;
  unsigned long long additions_ = 0;
  // The lists the event and frame loops walk, one per loop in progress, kept for reuse.
  std::deque<std::vector<Object*>> snapshots_;
  std::size_t snapshot_depth_ = 0;
  std::string screen_;
  std::optional<std::string> pending_screen_;
  DrawList draw_;
  long frame_ = 0;
  long switched_at_ = -1;       // the frame of the last switch; -1 before any
  bool touch_ignored_ = false;  // the current touch began inside the guard
  bool ended_ = false;
  unsigned long entries_ = 0;
  FrameOverlay* overlay_ = nullptr;
};

}  // namespace tambrik::engine
