#include "engine/runtime.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace tambrik::engine {

// The live objects as a loop starts, in drawing order: what an object adds during the loop
// waits for the next one. Walked in a list kept from earlier loops, so it allocates nothing.
class Runtime::Snapshot {
 public:
  explicit Snapshot(Runtime& rt) : rt_(rt) {
    if (rt_.snapshot_depth_ == rt_.snapshots_.size()) rt_.snapshots_.emplace_back();
    live_ = &rt_.snapshots_[rt_.snapshot_depth_++];
    rt_.keep_order();
    live_->clear();
    for (Object* o : rt_.order_) {
      if (!o->removed_) live_->push_back(o);
    }
  }
  ~Snapshot() { --rt_.snapshot_depth_; }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  std::vector<Object*>::const_iterator begin() const { return live_->begin(); }
  std::vector<Object*>::const_iterator end() const { return live_->end(); }

 private:
  Runtime& rt_;
  std::vector<Object*>* live_;
};

Runtime::Runtime(Services services, std::span<const Look> looks) : services_(services), looks_(looks) {}

void Runtime::add_screen(ScreenDef screen) { screens_.push_back(std::move(screen)); }

void Runtime::start(std::string_view first_screen) {
  enter(std::string(first_screen));
  // Game start belongs to the first screen's objects; a switch it asks for waits for it to end.
  for (Object* object : Snapshot(*this)) {
    if (!object->removed_) object->on_game_start(*this);
  }
  after_event();
}

void Runtime::enter(const std::string& screen) {
  auto def =
      std::find_if(screens_.begin(), screens_.end(), [&](const ScreenDef& s) { return s.name == screen; });
  assert(def != screens_.end() && "unknown screen");
  order_.clear();
  objects_.clear();
  screen_ = screen;
  ++entries_;
  draw_.set_background(def->background);
  services_.events.screen_entered(screen_);
  for (const ObjectFactory& make : def->objects) add(make());
}

Object& Runtime::add(std::unique_ptr<Object> object) {
  Object& added = *object;
  added.added_ = ++additions_;
  keep_order();
  order_.insert(std::upper_bound(order_.begin(), order_.end(), &added, drawn_before), &added);
  objects_.push_back(std::move(object));
  added.on_create(*this);
  return added;
}

void Runtime::remove(Object& object) { object.removed_ = true; }

void Runtime::go_to(std::string_view screen) { pending_screen_ = std::string(screen); }

void Runtime::end_game() {
  if (ended_) return;
  ended_ = true;
  services_.events.game_ended();
}

void Runtime::sweep() {
  std::erase_if(order_, [](const Object* o) { return o->removed_; });
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->removed_; });
}

void Runtime::after_event() {
  sweep();
  // A screen's creation work may itself ask for a switch; follow it to the end.
  while (pending_screen_ && !ended_) {
    std::string next = std::move(*pending_screen_);
    pending_screen_.reset();
    enter(next);
    switched_ = true;
    unshown_ = true;
    unpresented_ = false;
    sweep();
  }
}

// Layers are set before an object is added; should one change later, the order follows.
bool Runtime::drawn_before(const Object* a, const Object* b) {
  return a->layer != b->layer ? a->layer < b->layer : a->added_ < b->added_;
}

void Runtime::keep_order() const {
  if (!std::is_sorted(order_.begin(), order_.end(), drawn_before))
    std::sort(order_.begin(), order_.end(), drawn_before);
}

std::vector<Object*> Runtime::objects() const {
  keep_order();
  std::vector<Object*> live;
  live.reserve(order_.size());
  for (Object* o : order_) {
    if (!o->removed_) live.push_back(o);
  }
  return live;
}

Object* Runtime::find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (!o->removed_ && o->name() == name) return o.get();
  }
  return nullptr;
}

Object* Runtime::object_at(Point at) const {
  keep_order();
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    if (!(*it)->removed_ && (*it)->takes_touch() && (*it)->area().contains(at)) return *it;
  }
  return nullptr;
}

Moment Runtime::now() const { return clock_ ? clock_() : frame_ * kFrameTime; }

bool Runtime::guarding(Moment when) const {
  return switched_ && (unshown_ || when < shown_at_ + kSwitchGuard);
}

void Runtime::press(Point at, Moment when) {
  if (ended_) return;
  if (overlay_) overlay_->touched();
  touch_ignored_ = guarding(when);
  if (!touch_ignored_) {
    if (Object* target = object_at(at)) target->on_press(*this);
    after_event();
  }
}

void Runtime::press(Object& target) {
  assert(is_live(&target) && "a press aimed at an object of no screen");
  if (ended_) return;
  touch_ignored_ = guarding();
  if (!touch_ignored_) {
    target.on_press(*this);
    after_event();
  }
}

void Runtime::release(Point at) {
  if (ended_) return;
  if (overlay_) overlay_->touch_ended();
  if (touch_ignored_) {
    touch_ignored_ = false;
    return;
  }
  end_touch(object_at(at));
}

void Runtime::release(Object& target) {
  assert(is_live(&target) && "a release aimed at an object of no screen");
  if (ended_) return;
  if (touch_ignored_) {
    touch_ignored_ = false;
    return;
  }
  end_touch(&target);
}

void Runtime::end_touch(Object* over) {
  // Release over first, then release anywhere to every push button of the same screen;
  // a switch asked for by the first phase waits until both are done.
  if (over) over->on_release_over(*this);
  for (Object* object : Snapshot(*this)) {
    if (!object->removed_ && object->is_push_button()) object->on_release_anywhere(*this);
  }
  after_event();
}

bool Runtime::is_live(const Object* object) const {
  for (const auto& o : objects_) {
    if (o.get() == object) return !o->removed_;
  }
  return false;
}

void Runtime::back_key() {
  if (ended_) return;
  for (Object* object : Snapshot(*this)) {
    if (!object->removed_) object->on_back(*this);
    if (pending_screen_ || ended_) break;  // one screen answers the key once
  }
  after_event();
}

const DrawList& Runtime::finish_frame() {
  if (!ended_) {
    for (Object* object : Snapshot(*this)) {
      if (object->removed_ || object->timer < 0) continue;
      // A timer set to N in one frame runs out N frames later.
      if (object->timer > 0) {
        --object->timer;
        continue;
      }
      object->timer = -1;
      object->on_timer(*this);
    }
    after_event();
  }
  draw_.clear();
  if (!ended_) {
    for (Object* object : Snapshot(*this)) object->on_draw(*this, draw_);
    if (overlay_) overlay_->draw_over(*this, draw_);
  }
  if (unshown_) {
    // Counted from here when nothing says when it reached the screen.
    unshown_ = false;
    unpresented_ = true;
    shown_at_ = now();
  }
  ++frame_;
  return draw_;
}

void Runtime::presented() {
  if (!unpresented_) return;
  unpresented_ = false;
  if (clock_) shown_at_ = clock_();
}

const Look& Runtime::look(std::string_view name) const {
  const Look* found = find_look(looks_, name);
  if (!found) throw std::logic_error("unknown look: " + std::string(name));
  return *found;
}

}  // namespace tambrik::engine
