// A message over the game: the room dimmed, the game's paper card with the text in the
// narration's font, and an OK button. A tap that begins and ends on the card, Enter,
// Escape or the back key dismisses it (a key only once the card has been up a moment);
// a close dismisses it and reaches the game after, and so does the coming up of a key
// the game held pressed.
// It holds its own state, so whoever owns it decides how long the game waits for it.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/geometry.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/input.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/window.h"

namespace tambrik::platform::sdl {

class MessageCard {
 public:
  // Keys reach it only `key_guard_ms` after it was made (SDL's clock). `ring`: its OK shows
  // the keyboard's focus ring, as the game's buttons do once keys are in use.
  MessageCard(std::string_view text, Uint32 key_guard_ms, bool ring)
      : text_(text), keys_from_(SDL_GetTicks() + key_guard_ms), ring_(ring) {}

  // One event while the card is up; true when it dismisses the card. The window's own
  // events go to `window`; what the game must hear of it afterwards waits in `input`.
  bool handle(const SDL_Event& event, Window& window, Input& input);

  // Whether its look changed since it was last drawn.
  bool needs_draw() const { return redraw_; }
  void set_needs_draw() { redraw_ = true; }
  // The kept frame of `frame` dimmed, the card over it, presented.
  void draw(FrameRenderer& frame, const Letterbox& box);
  // Whether `frame` has every picture and font of that now (FrameRenderer::ready).
  bool ready(const FrameRenderer& frame) const;

 private:
  void draw_card(FrameRenderer& frame, const Letterbox& box);
  void draw_button(FrameRenderer& frame, const Letterbox& box, engine::Rect button);

  std::string text_;
  Uint32 keys_from_;                 // the first tick at which a key down counts
  std::optional<Source> own_touch_;  // a touch that began on the message
  bool pressed_ = false;             // ... and began on the card
  bool ring_;
  bool redraw_ = true;
  engine::Rect card_{};  // as last drawn, logical
};

}  // namespace tambrik::platform::sdl
