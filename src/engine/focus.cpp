/*
 * Lets the keyboard play the screens: it orders the buttons by their areas, moves a focus over
 * them, turns keys into presses and releases on the runtime, and tells its watchers about pages,
 * moves and refusals. Once a frame draw_over compares the page with the remembered one, restarts
 * the focus when it differs, and adds the ring last. Moves and presses rebuild the order from the
 * runtime's objects and last draw list, so the focus is just a remembered pointer that must be
 * found there again before use. said_label_ keeps the label last recorded, by which a later frame
 * notices a renamed button.
 */
#include "engine/focus.h"

#include <algorithm>
#include <utility>

namespace tambrik::engine {
namespace {

constexpr Point kNowhere{-1, -1};

// Whether the draw list's page texts are `page`, without building them: this runs every frame.
bool same_page(const DrawList& draw, const std::string& page) {
  std::size_t at = 0;
  // A flag and not a test for `at` > 0, to agree with own_texts: an empty first text still puts a
  // space before the second, so "" and "b" make " b".
  bool first = true;
  for (const DrawOp& op : draw.ops()) {
    if (op.kind != DrawOp::Kind::text || op.owner) continue;
    if (!first) {
      if (at >= page.size() || page[at] != ' ') return false;
      ++at;
    }
    first = false;
    if (page.compare(at, op.content.size(), op.content) != 0) return false;
    at += op.content.size();
  }
  // Drawn texts that match only the beginning of `page` are a change too, as when its last text
  // has gone.
  return at == page.size();
}

// Whether any text of the draw list labels `object`, or it names itself.
bool has_name(const Object& object, const DrawList& draw) {
  for (const DrawOp& op : draw.ops()) {
    if (op.kind == DrawOp::Kind::text && op.owner == &object && !op.content.empty()) return true;
  }
  return !object.own_name().empty();
}

// The texts of the draw list that label no object, joined by a space.
std::string own_texts(const DrawList& draw) {
  std::string out;
  bool first = true;
  for (const DrawOp& op : draw.ops()) {
    if (op.kind != DrawOp::Kind::text || op.owner) continue;
    if (!first) out += ' ';
    first = false;
    out += op.content;
  }
  return out;
}

// Whether `object`'s name in the draw list is `name`, without building it: this runs every frame.
bool same_label(const Object& object, const DrawList& draw, const std::string& name) {
  if (const std::string own = object.own_name(); !own.empty()) return own == name;
  std::size_t at = 0;
  bool any = false;
  for (const DrawOp& op : draw.ops()) {
    if (op.kind != DrawOp::Kind::text || op.owner != &object) continue;
    if (any) {
      if (at >= name.size() || name[at] != ' ') return false;
      ++at;
    }
    any = true;
    if (name.compare(at, op.content.size(), op.content) != 0) return false;
    at += op.content.size();
  }
  return at == name.size();
}

}  // namespace

Focus::Focus(Runtime& rt, FocusStyle style) : rt_(rt), style_(std::move(style)) { rt_.set_overlay(this); }

// The order is by rows from the top and from left to right within a row, then the objects placed
// last. Both sorts are stable, so equal centres keep the order of rt.objects().
std::vector<Object*> Focus::order(const Runtime& rt) {
  const DrawList& draw = rt.last_draw();
  std::vector<Object*> buttons;
  std::vector<Object*> last;
  for (Object* o : rt.objects()) {
    const Object::FocusPlace place = o->focus_place();
    if (place == Object::FocusPlace::none || o->area().empty()) continue;
    // A button that says nothing (an answer a node leaves empty) is not there for the keyboard.
    if (!has_name(*o, draw)) continue;
    (place == Object::FocusPlace::last ? last : buttons).push_back(o);
  }
  std::stable_sort(buttons.begin(), buttons.end(), [](const Object* a, const Object* b) {
    return a->area().centre().y < b->area().centre().y;
  });
  // Buttons whose middles lie within half a button's height of the row's first share its row.
  for (auto row = buttons.begin(); row != buttons.end();) {
    // The row is measured from its topmost button throughout, so a slanting line cannot chain into
    // one row. With heights 40 and 30, half is 15: a centre 14 lower shares the row, one 15 lower
    // starts the next.
    const Rect first = (*row)->area();
    auto end = row + 1;
    while (end != buttons.end()) {
      const Rect r = (*end)->area();
      const int half = std::min(first.bottom - first.top, r.bottom - r.top) / 2;
      if (r.centre().y - first.centre().y >= half) break;
      ++end;
    }
    std::stable_sort(row, end, [](const Object* a, const Object* b) {
      return a->area().centre().x < b->area().centre().x;
    });
    row = end;
  }
  buttons.insert(buttons.end(), last.begin(), last.end());
  return buttons;
}

std::string Focus::label(const Object& object, const DrawList& draw) {
  std::string out = object.own_name();
  if (!out.empty()) return out;
  for (const DrawOp& op : draw.ops()) {
    if (op.kind != DrawOp::Kind::text || op.owner != &object) continue;
    if (!out.empty()) out += ' ';
    out += op.content;
  }
  return out;
}

namespace {

void add_words(std::string& out, std::string_view words) {
  if (words.empty()) return;
  if (!out.empty()) out += ' ';
  out += words;
}

}  // namespace

std::string Focus::page_heading(const Runtime& rt) {
  std::string out;
  for (const Object* o : rt.objects()) add_words(out, o->page_heading());
  return out;
}

std::string Focus::page_body(const Runtime& rt, const DrawList& draw) {
  std::string out = own_texts(draw);
  for (const Object* o : rt.objects()) add_words(out, o->page_news());
  return out;
}

std::string Focus::page_text(const Runtime& rt, const DrawList& draw) {
  std::string out = page_heading(rt);
  add_words(out, page_body(rt, draw));
  return out;
}

// Falls back to the first button when the style lets none start; null only when there are no
// buttons.
Object* Focus::start(const std::vector<Object*>& buttons) const {
  for (Object* b : buttons) {
    if (!style_.may_start || style_.may_start(*b)) return b;
  }
  return buttons.empty() ? nullptr : buttons.front();
}

Object* Focus::current(const std::vector<Object*>& buttons) const {
  // Compares addresses without following focused_, which may point to an object already gone.
  auto it = std::find(buttons.begin(), buttons.end(), focused_);
  return it == buttons.end() ? nullptr : *it;
}

const Object* Focus::focused() const { return rt_.is_live(focused_) ? focused_ : nullptr; }

std::string Focus::focused_label() const {
  const Object* f = focused();
  return f ? label(*f, rt_.last_draw()) : std::string();
}

// While the focus is hidden, the first step only reveals it where it stands; steps after that move
// it.
void Focus::move(int step) {
  const std::vector<Object*> buttons = order(rt_);
  if (buttons.empty()) return;
  Object* now = current(buttons);
  if (!now) {
    focused_ = start(buttons);
  } else if (shown_) {
    const auto n = static_cast<long>(buttons.size());
    const long at = std::find(buttons.begin(), buttons.end(), now) - buttons.begin();
    // Adding n before the second remainder wraps backward steps, since % keeps the sign: from 0 of
    // 3 with step -1, (-1 + 3) % 3 gives 2.
    focused_ = buttons[static_cast<std::size_t>(((at + step) % n + n) % n)];
  }
  shown_ = true;
  said_label_ = label(*focused_, rt_.last_draw());
  for (FocusWatcher* w : watchers_) w->focus_moved(said_label_);
}

// Does not call the watchers; recording the label here also keeps draw_over from reporting it as a
// rename.
void Focus::focus_on(const Object& object) {
  const std::vector<Object*> buttons = order(rt_);
  if (std::find(buttons.begin(), buttons.end(), &object) == buttons.end()) return;
  focused_ = &object;
  shown_ = true;
  said_label_ = label(object, rt_.last_draw());
}

void Focus::press() {
  shown_ = true;
  if (held_) return;  // one press at a time, as with one finger
  const std::vector<Object*> buttons = order(rt_);
  Object* target = current(buttons);
  if (!target) target = start(buttons);
  if (!target) return;
  focused_ = target;
  // The watchers hear the refusal, yet the press still goes to the runtime below: turning it down
  // is left to the button's own press condition.
  if (target->unavailable()) {
    const std::string answer = target->refusal();
    for (FocusWatcher* w : watchers_) w->press_refused(answer);
  }
  held_ = target;
  // Taken before the press, so a screen change made by the press itself shows up as a difference
  // in release().
  held_entries_ = rt_.screen_entries();
  rt_.press(*target);
}

void Focus::release() {
  if (!held_) return;
  Object* held = std::exchange(held_, nullptr);
  // The button can only have gone with its screen or by its own press: let go over nothing.
  if (rt_.screen_entries() != held_entries_ || !rt_.is_live(held)) {
    rt_.release(kNowhere);
  } else {
    rt_.release(*held);
  }
}

void Focus::touched() {
  shown_ = false;
  for (FocusWatcher* w : watchers_) w->touched();
}

void Focus::touch_ended() {
  for (FocusWatcher* w : watchers_) w->touched();
}

void Focus::draw_over(Runtime& rt, DrawList& draw) {
  // A new entry counts even when the texts are the same, because the buttons are then another
  // screen's. The check costs no string building on a quiet frame.
  if (rt.screen_entries() != entries_ || !same_page(draw, texts_)) {
    entries_ = rt.screen_entries();
    // Holds the drawn texts alone, for same_page to compare; page_ adds the heading and news, so a
    // change in those alone does not restart the focus.
    texts_ = own_texts(draw);
    page_ = page_text(rt, draw);
    const Object* first = start(order(rt));
    focused_ = first;
    said_label_ = first ? label(*first, draw) : std::string();
    for (FocusWatcher* w : watchers_) w->page_shown(page_, said_label_);
  } else if (!rt.is_live(focused_)) {
    // said_label_ stays as it was, so if the focus is shown and the new button has another name,
    // the next frame's label check reports it.
    focused_ = start(order(rt));
  } else if (shown_ && focused_ && !same_label(*focused_, draw, said_label_)) {
    // The button under the focus was renamed by its own press (the language toggle).
    said_label_ = label(*focused_, draw);
    for (FocusWatcher* w : watchers_) w->focus_moved(said_label_);
  }
  for (FocusWatcher* w : watchers_) w->frame_drawn();
  if (!shown_ || !focused_ || !style_.ring) return;
  // Appended after the page comparison and after the frame's other drawing, so the ring lies on
  // top; a null look means no ring for this button.
  if (const Look* ring = style_.ring(rt, *focused_))
    draw.picture(ring->name, focused_->pos.x, focused_->pos.y);
}

}  // namespace tambrik::engine
