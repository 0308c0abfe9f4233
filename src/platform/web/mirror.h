// The page's accessible mirror of the canvas, for screen readers: the page's own texts (a
// story node's narration, an ending's text) and the message card in a live region, each
// visible push button as a real HTML button with its label, the page's language after the
// game's. Everything comes from the frame's draw list and the screen's objects, as the
// keyboard focus reads them; page/mirror.js keeps the HTML. Rebuilt only when what it
// shows changed, so an idle page costs one walk over the draw list a frame.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "engine/focus.h"
#include "engine/platform.h"
#include "engine/runtime.h"

namespace tambrik::platform::web {

class Mirror final : public engine::FocusWatcher {
 public:
  // `russian`: the game's language now; `holding`: whether the message card is up;
  // `dismiss`: takes the card away, as a tap on it does.
  Mirror(std::function<bool()> russian, std::function<bool()> holding, std::function<void()> dismiss);
  ~Mirror() override;
  Mirror(const Mirror&) = delete;
  Mirror& operator=(const Mirror&) = delete;

  // The run the mirror shows, once its runtime and focus exist; it hears the focus.
  void attach(engine::Runtime& runtime, engine::Focus& focus);
  // The message box the game shows its messages with: shown by `shown`, mirrored here.
  engine::MessageBox& messages(engine::MessageBox& shown);

  // After each of the game's frames: the page's HTML follows what changed.
  void update();

  // The page's button `index` of the last update was used (a click, a screen reader's
  // activation): the game's button is pressed and released as by the keyboard, under the
  // same rules; while the card is up, it is dismissed. Stale indices do nothing.
  void press(int index);
  // The page's focus moved to button `index`: the game's focus follows.
  void focus(int index);

  void page_shown(std::string_view page, std::string_view focused_label) override;
  void focus_moved(std::string_view label) override;

 private:
  class Messages final : public engine::MessageBox {
   public:
    Messages(Mirror& mirror, engine::MessageBox& shown) : mirror_(mirror), shown_(shown) {}
    void show(std::string_view text) override;

   private:
    Mirror& mirror_;
    engine::MessageBox& shown_;
  };

  const engine::Object* button(int index) const;  // nullptr when stale
  std::string state() const;                      // what page/mirror.js is given

  std::function<bool()> russian_;
  std::function<bool()> holding_;
  std::function<void()> dismiss_;
  engine::Runtime* rt_ = nullptr;
  engine::Focus* focus_ = nullptr;
  std::optional<Messages> messages_;
  std::string message_;  // the card's text while it is up
  bool was_holding_ = false;
  bool dirty_ = true;
  bool follow_ = false;                         // a key moved the game's focus: the page's follows
  std::vector<engine::DrawOp> seen_;            // the draws the mirror was last built from
  std::vector<const engine::Object*> buttons_;  // the page's buttons, in their order
  unsigned long entries_ = 0;                   // the screen they belong to
  std::string sent_;                            // the last state given to the page
};

}  // namespace tambrik::platform::web
