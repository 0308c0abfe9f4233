#include "platform/web/mirror.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <utility>

#include "platform/automation/json.h"
#include "platform/web/bridge.h"

namespace tambrik::platform::web {
namespace {

using automation::json_string;

// The mirror the page's buttons reach (one game at a time).
Mirror* page_mirror = nullptr;

// Whether two frames differ in what the mirror shows: the texts, whose they are, and the
// pictures where they stand (a button that comes, goes or moves). Fades and animation
// frames do not count, so an animated screen is not mirrored again at every frame.
bool same_for_mirror(const std::vector<engine::DrawOp>& a, const std::vector<engine::DrawOp>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const engine::DrawOp& x = a[i];
    const engine::DrawOp& y = b[i];
    if (x.kind != y.kind || x.content != y.content) return false;
    if (x.kind == engine::DrawOp::Kind::text ? x.owner != y.owner : x.x != y.x || x.y != y.y) return false;
  }
  return true;
}

}  // namespace

// page/mirror.js: the page's button `index` was used, or took the page's focus.
extern "C" EMSCRIPTEN_KEEPALIVE void tambrik_mirror_press(int index) {
  if (page_mirror) page_mirror->press(index);
}
extern "C" EMSCRIPTEN_KEEPALIVE void tambrik_mirror_focus(int index) {
  if (page_mirror) page_mirror->focus(index);
}

Mirror::Mirror(std::function<bool()> russian, std::function<bool()> holding, std::function<void()> dismiss)
    : russian_(std::move(russian)), holding_(std::move(holding)), dismiss_(std::move(dismiss)) {}

Mirror::~Mirror() {
  if (page_mirror == this) page_mirror = nullptr;
}

void Mirror::attach(engine::Runtime& runtime, engine::Focus& focus) {
  rt_ = &runtime;
  focus_ = &focus;
  focus.add_watcher(*this);
  page_mirror = this;
  dirty_ = true;
}

engine::MessageBox& Mirror::messages(engine::MessageBox& shown) {
  messages_.emplace(*this, shown);
  return *messages_;
}

void Mirror::Messages::show(std::string_view text) {
  // One card at a time: a message while one is up is not shown, so not mirrored either.
  if (!mirror_.holding_()) {
    mirror_.message_.assign(text);
    mirror_.dirty_ = true;
  }
  shown_.show(text);
}

void Mirror::page_shown(std::string_view, std::string_view) { dirty_ = true; }

void Mirror::focus_moved(std::string_view) {
  follow_ = true;
  dirty_ = true;
}

void Mirror::update() {
  if (!rt_ || rt_->ended()) return;
  const bool holding = holding_();
  const std::vector<engine::DrawOp>& ops = rt_->last_draw().ops();
  if (!dirty_ && holding == was_holding_ && same_for_mirror(ops, seen_)) return;
  dirty_ = false;
  was_holding_ = holding;
  seen_ = ops;
  if (!holding) message_.clear();
  buttons_.clear();
  if (!holding) {  // the card is modal: the buttons behind it cannot be used
    for (const engine::Object* b : engine::Focus::order(*rt_)) buttons_.push_back(b);
  }
  entries_ = rt_->screen_entries();
  std::string now = state();
  follow_ = false;
  if (now == sent_) return;
  sent_ = std::move(now);
  tambrik_page_mirror(sent_.c_str());
}

std::string Mirror::state() const {
  const engine::DrawList& draw = rt_->last_draw();
  std::string out = "{\"lang\":";
  out += russian_() ? "\"ru\"" : "\"en\"";
  out += ",\"heading\":" + json_string(engine::Focus::page_heading(*rt_));
  out += ",\"page\":" + json_string(engine::Focus::page_body(*rt_, draw));
  out += ",\"message\":" + json_string(message_);
  out += ",\"buttons\":[";
  int focused = -1;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const engine::Object& b = *buttons_[i];
    if (i > 0) out += ',';
    // Its name, the language of the name where it has one of its own, and whether it refuses presses.
    out += "{\"name\":" + json_string(engine::Focus::label(b, draw));
    out += ",\"lang\":" + json_string(b.own_language());
    out += b.unavailable() ? ",\"disabled\":true}" : ",\"disabled\":false}";
    if (buttons_[i] == focus_->focused()) focused = static_cast<int>(i);
  }
  out += "],\"focused\":" + std::to_string(focused);
  out += follow_ ? ",\"follow\":true}" : ",\"follow\":false}";
  return out;
}

const engine::Object* Mirror::button(int index) const {
  if (!rt_ || index < 0 || static_cast<std::size_t>(index) >= buttons_.size()) return nullptr;
  if (rt_->screen_entries() != entries_ || !rt_->is_live(buttons_[index])) return nullptr;
  return buttons_[index];
}

void Mirror::press(int index) {
  if (!rt_ || rt_->ended()) return;
  if (holding_()) {
    dismiss_();  // the card's one button is the card itself
    dirty_ = true;
    return;
  }
  const engine::Object* target = button(index);
  if (!target) return;
  focus_->focus_on(*target);
  if (focus_->focused() != target) return;  // no longer a visible button
  focus_->press();
  focus_->release();
}

void Mirror::focus(int index) {
  if (const engine::Object* target = button(index)) focus_->focus_on(*target);
}

}  // namespace tambrik::platform::web
