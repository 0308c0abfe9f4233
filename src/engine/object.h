// An object of a screen: a control or a drawer, with optional handlers for the
// runtime's events. Its current look is also its touch area. Standard library only.
#pragma once

#include <string>
#include <string_view>

#include "engine/draw_list.h"
#include "engine/geometry.h"
#include "engine/look.h"

namespace tambrik::engine {

class Runtime;

class Object {
 public:
  explicit Object(std::string name) : name_(std::move(name)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }

  // Handlers; each default does nothing.
  virtual void on_create(Runtime&) {}
  virtual void on_game_start(Runtime&) {}
  // By default an object draws its current look at its position.
  virtual void on_draw(Runtime&, DrawList& draw) {
    if (look) draw.picture(look->name, pos.x, pos.y);
  }
  virtual void on_press(Runtime&) {}
  virtual void on_release_over(Runtime&) {}
  virtual void on_release_anywhere(Runtime&) {}  // delivered to push buttons only
  virtual void on_back(Runtime&) {}
  virtual void on_timer(Runtime&) {}

  // Whether presses and releases over the object reach it.
  virtual bool takes_touch() const { return false; }
  // Push buttons also receive every release anywhere on their screen.
  virtual bool is_push_button() const { return false; }
  // The push-button flag, for inspection; 0 for objects without one.
  virtual int pressed_flag() const { return 0; }
  // What an object adds to its entry in the automation's dump: JSON members, each
  // beginning with a comma (a tile's ending, say). Nothing by default.
  virtual void add_dump_fields(std::string&) const {}
  // What the object is called for the keyboard focus, speech and a screen reader when it
  // names itself (an ending's tile, the language toggle); empty: the texts that label it.
  virtual std::string own_name() const { return {}; }
  // The language its name is in when that is not the game's ("ru" or "en"); empty: the game's.
  virtual std::string_view own_language() const { return {}; }
  // Whether it refuses a press now (a page button to the page shown): said and shown so.
  virtual bool unavailable() const { return false; }
  // What a keyboard press it refuses is answered with (a locked tile: "not found yet"); empty: nothing.
  virtual std::string refusal() const { return {}; }
  // Where the keyboard focus reaches it: push buttons in reading order, a control that is
  // no push button (the language toggle) after them all, anything else never.
  enum class FocusPlace { none, reading_order, last };
  virtual FocusPlace focus_place() const {
    return is_push_button() ? FocusPlace::reading_order : FocusPlace::none;
  }
  // Words a screen reader and speech take as part of its page though nothing draws them:
  // said before the page's texts (a gallery page's heading) and after them (an ending's news).
  virtual std::string page_heading() const { return {}; }
  virtual std::string page_news() const { return {}; }

  Point pos;
  int layer = 0;               // drawn in increasing layer, touch to the topmost; fixed once added
  const Look* look = nullptr;  // current look; nullptr: nothing to touch
  int timer = -1;              // frames left until on_timer; -1 when idle

  Rect area() const { return look ? look->area_at(pos) : Rect{}; }

 private:
  std::string name_;
  friend class Runtime;
  bool removed_ = false;
  unsigned long long added_ = 0;  // the runtime's count of additions when it was added
};

}  // namespace tambrik::engine
