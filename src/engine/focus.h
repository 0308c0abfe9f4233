// The keyboard focus: one push button of the screen at a time, moved in reading order
// and pressed like a touch (the button's own press and release rules decide). It starts
// on the page's first button whenever a page appears (a screen entered, or the page's
// own texts changed), and shows itself only once a key has moved or used it, until the
// next touch. Watchers hear of each page and each move: self-voicing, a screen reader.
// Standard library only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime.h"

namespace tambrik::engine {

// How the game shows the focus and where it lets it start.
struct FocusStyle {
  // The look drawn over the focused object, at its position; nullptr: none.
  std::function<const Look*(const Runtime&, const Object&)> ring;
  // Whether focus may start on the object when a page appears; null: on any.
  std::function<bool(const Object&)> may_start;
};

class FocusWatcher {
 public:
  virtual ~FocusWatcher() = default;
  // A page appeared: its own texts, and the label of the button focus starts on (either may be empty).
  virtual void page_shown(std::string_view page, std::string_view focused_label) = 0;
  // A key moved the focus (or showed it where it was), or the focused button's name changed
  // under it (the language toggle, pressed).
  virtual void focus_moved(std::string_view label) = 0;
  // A key pressed a button that refuses presses now; `answer` is what it says of it (may be empty).
  virtual void press_refused(std::string_view answer) { (void)answer; }
  // A touch began or ended.
  virtual void touched() {}
  // The frame's draw is over, the focus's own with it.
  virtual void frame_drawn() {}
};

class Focus final : public FrameOverlay {
 public:
  // Becomes the runtime's overlay: the runtime runs no event or frame once the focus is gone.
  Focus(Runtime& rt, FocusStyle style);
  Focus(const Focus&) = delete;
  Focus& operator=(const Focus&) = delete;

  void add_watcher(FocusWatcher& watcher) { watchers_.push_back(&watcher); }

  // Keys. A move while the focus is not shown only shows it, where it is.
  void move(int step);  // +1 the next button in reading order, -1 the one before; wraps round
  void press();         // a press on the focused button, held until release()
  void release();       // the release over the button press() pressed
  // Another pointer at the screen's buttons (a screen reader's) moved to `object`: the
  // focus goes there and shows; watchers hear nothing, that reader has said it already.
  // Ignored when `object` is none of the screen's visible push buttons.
  void focus_on(const Object& object);

  // The focused button; nullptr when the screen has none.
  const Object* focused() const;
  bool shown() const { return shown_; }
  // The words of the page now shown, and the focused button's label.
  const std::string& page() const { return page_; }
  std::string focused_label() const;

  // The screen's push buttons that can be seen and have a name, in reading order (rows
  // from the top, each from the left), then the other controls the focus reaches. The
  // names are those of the runtime's last draw.
  static std::vector<Object*> order(const Runtime& rt);
  // An object's name: its own, or else the texts of the draw list that label it, joined by a space.
  static std::string label(const Object& object, const DrawList& draw);
  // The words of a page: the objects' headings, the texts of the draw list that label no
  // object (the narration and the like), the objects' news; joined by a space.
  static std::string page_text(const Runtime& rt, const DrawList& draw);
  // Its two parts: the objects' headings; the rest.
  static std::string page_heading(const Runtime& rt);
  static std::string page_body(const Runtime& rt, const DrawList& draw);

  void draw_over(Runtime& rt, DrawList& draw) override;
  void touched() override;
  void touch_ended() override;

 private:
  Object* start(const std::vector<Object*>& buttons) const;
  Object* current(const std::vector<Object*>& buttons) const;  // the focused one, if still there

  Runtime& rt_;
  FocusStyle style_;
  std::vector<FocusWatcher*> watchers_;
  const Object* focused_ = nullptr;  // compared with the live objects, never read when gone
  bool shown_ = false;
  unsigned long entries_ = 0;  // the runtime's screen entries at the page shown
  std::string texts_;          // the draw list's own texts of the page shown
  std::string page_;
  std::string said_label_;  // the focused button's name as watchers last heard it
  Object* held_ = nullptr;  // what press() pressed, until release(); read only while live
  unsigned long held_entries_ = 0;
};

}  // namespace tambrik::engine
