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
#include "engine/moment.h"
#include "engine/object.h"
#include "engine/platform.h"

namespace tambrik::engine {

using ObjectFactory = std::function<std::unique_ptr<Object>()>;

// A touch that begins this soon after a new screen is first shown belongs to the screen
// before: the second tap of a double tap, landing on whatever the new screen put under the
// finger. Counted in time, not frames: frames come slowly on a busy phone.
inline constexpr std::chrono::milliseconds kSwitchGuard{250};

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

  // Where the moments of input and of shown frames come from: a monotonic clock, the one the
  // backend stamps its input on. Without one the runtime counts in frames, each 1/60 s
  // (a script's, a test's time): the same run then gives the same output.
  void set_clock(std::function<Moment()> clock) { clock_ = std::move(clock); }
  // Now on that clock.
  Moment now() const;

  // Input, handled at once in arrival order; a requested switch takes effect after each.
  // A touch whose press arrived before a new screen was first shown, or within kSwitchGuard
  // after, is ignored, its release with it. `when`: the moment the press arrived, on the
  // runtime's clock; now without it.
  void press(Point at, Moment when);
  void press(Point at) { press(at, now()); }
  void release(Point at);
  void back_key();
  // The same press and release aimed at one live object instead of a point (the keyboard's),
  // under the same guard; a release whose object has gone is a release at no point.
  void press(Object& target);
  void release(Object& target);

  void set_overlay(FrameOverlay* overlay) { overlay_ = overlay; }

  // Timers, then the draw of every object by layer; returns the frame's draw list.
  const DrawList& finish_frame();
  // The frame finish_frame returned is on screen now: the first of a new screen starts its
  // guard here rather than when it was drawn (a slow present is still the screen before).
  void presented();
  // The frame presented last was kept off the screen (its files were still coming) and is
  // on it only now: the new screen's guard counts from here, as from its presentation.
  void shown_late() { shown_at_ = now(); }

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
  // Whether a press arriving now would be ignored as the screen before's.
  bool guarding() const { return guarding(now()); }
  bool guarding(Moment when) const;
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
  std::function<Moment()> clock_;  // none: frames of 1/60 s
  bool switched_ = false;          // a screen was switched to since the first
  bool unshown_ = false;           // and no frame of it was drawn yet
  bool unpresented_ = false;       // its first frame was drawn, not yet presented
  Moment shown_at_{};              // when its first frame was shown
  bool touch_ignored_ = false;     // the current touch began inside the guard
  bool ended_ = false;
  unsigned long entries_ = 0;
  FrameOverlay* overlay_ = nullptr;
};

}  // namespace tambrik::engine
