/*
 * Shows a message over the kept frame and decides which event dismisses it. Drawing measures the
 * text, sizes the card around it and stores the rectangle in card_; handle tests touches against
 * that stored rectangle, so the card has to be drawn before a tap can find it. In return, handle
 * keeps the pressed and ring states that the button is drawn from. The same helpers describe the
 * text for the readiness check and for drawing.
 */
#include "platform/sdl/message_card.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tambrik::platform::sdl {
namespace {

using engine::kScreenHeight;
using engine::kScreenWidth;

// The message card, in logical units: the game's paper card ("message_card") holding the text
// in the narration's font and colour over the OK button ("small_button"). Without those looks,
// flat fills in the same colours.
constexpr std::string_view kCardLook = "message_card";
constexpr std::string_view kButtonLook = "small_button";
constexpr std::string_view kButtonPressedLook = "small_button_pressed";
constexpr std::string_view kButtonRingLook = "focus_small_button";
constexpr int kCardWidth = 640;
constexpr int kCardPadding = 56;
constexpr int kCardBorder = 3;
constexpr int kCardSlice = 120;  // the card art's top and bottom, drawn as they are; the middle stretches
constexpr int kButtonWidth = 240;
constexpr int kButtonHeight = 84;
constexpr int kButtonGap = 32;
constexpr std::uint32_t kStoryColour = 0x000001;  // blue, green, red: practically black
constexpr float kStoryAlpha = 0.8f;
constexpr SDL_Color kDim{11, 7, 9, 160};  // the room's shadow
constexpr SDL_Color kCardInk{43, 27, 20, 255};
constexpr SDL_Color kCardPaper{248, 236, 210, 255};
constexpr SDL_Color kButtonFace{246, 226, 181, 255};
constexpr SDL_Color kButtonPressed{220, 182, 118, 255};

engine::DrawOp message_text(std::string_view text, int top) {
  engine::DrawOp op;
  op.kind = engine::DrawOp::Kind::text;
  op.content.assign(text);
  op.x = kScreenWidth / 2;
  op.y = top;
  // The text wraps inside the padding: 640 - 2 * 56 = 528 logical units.
  op.wrap = kCardWidth - 2 * kCardPadding;
  op.font = engine::Font::narration;
  op.halign = engine::HAlign::centre;
  op.valign = engine::VAlign::top;
  op.colour = kStoryColour;
  op.alpha = kStoryAlpha;
  return op;
}

// Starts from the message's text for its centring and wrap; with the middle alignment set here, y
// means the middle of the line and no longer its top.
engine::DrawOp button_text(std::string_view text, int middle) {
  engine::DrawOp op = message_text(text, middle);
  op.font = engine::Font::label;
  op.valign = engine::VAlign::middle;
  op.colour = 0;
  op.alpha = 1.0f;
  return op;
}

engine::DrawOp picture_of(std::string_view look) {
  engine::DrawOp op;
  op.kind = engine::DrawOp::Kind::picture;
  op.content.assign(look);
  return op;
}

}  // namespace

bool MessageCard::ready(const FrameRenderer& frame) const {
  // Both button faces and the ring are asked for whatever the state is now, since a press or a key
  // can call for them while the card is up.
  const std::array needs{message_text(text_, 0),         button_text("OK", 0),
                         picture_of(kCardLook),          picture_of(kButtonLook),
                         picture_of(kButtonPressedLook), picture_of(kButtonRingLook)};
  return frame.ready(needs);
}

bool MessageCard::handle(const SDL_Event& event, Window& window, Input& input) {
  if (window.window_event(event)) return false;
  if (const std::optional<Pointer> p = window.pointer(event)) {
    if (p->down) {
      if (ring_) redraw_ = true;
      ring_ = false;  // a touch hides the ring, as on the game's screens
      // A touch is taken only when neither the game nor the card has one. A press beside the card
      // is taken too, but leaves pressed_ false, so sliding onto the card before letting go does
      // not dismiss it.
      if (!input.holds_touch() && !own_touch_) {
        own_touch_ = p->source;
        pressed_ = card_.contains(p->at);
        redraw_ = pressed_;
      }
    } else if (input.let_go_of_held(*p)) {
      // held since before the message: the game hears it let go, over nothing
    } else if (own_touch_ == p->source) {
      own_touch_.reset();
      // Both ends of the tap must lie on the card, anywhere on it and not just on the button;
      // sliding off before letting go cancels it. This is read before pressed_ is cleared below.
      const bool done = pressed_ && card_.contains(p->at);
      redraw_ = pressed_;
      pressed_ = false;
      return done;
    }
    return false;
  }
  // Repeats are passed over, so a key held down since before the message cannot dismiss it.
  if (event.type == SDL_KEYDOWN && !event.key.repeat) {
    if (!ring_) redraw_ = true;
    ring_ = true;
    // The event's own time is compared, not the time it is read: with keys_from_ at 1400, a key
    // pressed at 1390 is ignored even if it is handled at 1410. The macro also copes with the tick
    // counter wrapping round.
    if (!SDL_TICKS_PASSED(event.key.timestamp, keys_from_)) return false;  // meant for the game
    const SDL_Scancode key = event.key.keysym.scancode;
    return is_enter(key) || is_back(key);
  }
  if (event.type == SDL_KEYUP) {
    input.let_go_of_key_later(event.key.keysym);
    return false;
  }
  if (event.type == SDL_QUIT) {
    // The close dismisses the card at once, but the game hears it only from deliver_deferred.
    input.quit_later();
    return true;
  }
  return false;
}

void MessageCard::draw(FrameRenderer& frame, const Letterbox& box) {
  SDL_Renderer* renderer = frame.renderer();
  frame.draw(box);
  // The size is the difference of two mapped edges, so the clip ends on the same pixels as
  // whatever is drawn up to the screen's edge.
  SDL_Rect screen{box.left, box.top, box.x_pixel(kScreenWidth) - box.left,
                  box.y_pixel(kScreenHeight) - box.top};
  // The room is dimmed wherever it shows, the bars beside the screen too.
  SDL_RenderSetClipRect(renderer, nullptr);
  // Without blending, the alpha of 160 would be ignored and the fill would hide the frame instead
  // of darkening it.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, kDim.r, kDim.g, kDim.b, kDim.a);
  SDL_RenderFillRect(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, &screen);

  // The text's height decides the card's, so it is laid out first, in logical units.
  const engine::DrawOp words = message_text(text_, 0);
  const float raster = frame.raster_scale(box);
  SDL_Texture* block = frame.text().block(words, raster);
  int text_height = 0;
  if (block) SDL_QueryTexture(block, nullptr, nullptr, nullptr, &text_height);
  // The texture is in raster pixels, so its height is divided back and rounded up to keep the last
  // row inside: 151 pixels at 1.5 give 101 units. Without a texture the height stays 0 and the
  // card takes its least height.
  const int logical_text_height = static_cast<int>(std::ceil(static_cast<float>(text_height) / raster));
  // Text 100 units high gives 112 + 100 + 32 + 84 = 328. The floor of 240 leaves room for the
  // art's top and bottom slices without overlap.
  const int card_height =
      std::max(2 * kCardSlice, 2 * kCardPadding + logical_text_height + kButtonGap + kButtonHeight);
  // A height of 328 puts the top at (1280 - 328) / 2 = 476; text too tall for the screen keeps the
  // card's top at 0.
  const int card_top = std::max(0, (kScreenHeight - card_height) / 2);
  const int card_left = (kScreenWidth - kCardWidth) / 2;
  card_ = {card_left, card_top, card_left + kCardWidth, card_top + card_height};
  draw_card(frame, box);

  // For that card, from 476 to 804, the button starts at 804 - 56 - 84 = 664, and the words at 476
  // + (664 - 32 - 476 - 100) / 2 = 504.
  const int button_top = card_.bottom - kCardPadding - kButtonHeight;
  // The words are centred in the room above the button.
  const int words_top = card_top + (button_top - kButtonGap - card_top - logical_text_height) / 2;
  engine::DrawOp placed = words;
  placed.y = words_top;
  frame.draw_text(box, placed);
  draw_button(frame, box,
              {(kScreenWidth - kButtonWidth) / 2, button_top, (kScreenWidth + kButtonWidth) / 2,
               button_top + kButtonHeight});
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_RenderPresent(renderer);
  redraw_ = false;
}

void MessageCard::draw_card(FrameRenderer& frame, const Letterbox& box) {
  const engine::Rect card = card_;
  const engine::Look* look = frame.look(kCardLook);
  const float raster = frame.raster_scale(box);
  const Picture* picture = look ? frame.art().picture(*look, raster) : nullptr;
  // Without usable art, an ink rectangle with a paper one 3 units inside it makes a bordered card.
  if (!picture || picture->frames.empty()) {
    frame.fill(box, card, kCardInk);
    frame.fill(box,
               {card.left + kCardBorder, card.top + kCardBorder, card.right - kCardBorder,
                card.bottom - kCardBorder},
               kCardPaper);
    return;
  }
  // The card's art as it is at its top and bottom, its plain middle stretched or cut to the text.
  const int slice = std::min(kCardSlice, look->height / 2);
  // The slice in the picture's own pixels: 120 units at a raster of 1.5 are 180 rows. Holding it
  // to half the picture keeps the top and bottom bands from crossing.
  const int from_slice =
      std::min(picture->height / 2, static_cast<int>(std::lround(static_cast<float>(slice) * raster)));
  const int left = box.x_pixel(card.left);
  const int right = box.x_pixel(card.right);
  // Neighbouring bands share an edge, so rounding leaves neither gap nor overlap between them. A
  // card from 476 to 804 is cut at 596 and 684, and its middle band fills the 88 units between.
  const int rows[4] = {box.y_pixel(card.top), box.y_pixel(card.top + slice), box.y_pixel(card.bottom - slice),
                       box.y_pixel(card.bottom)};
  const int from_rows[4] = {0, from_slice, picture->height - from_slice, picture->height};
  for (int band = 0; band < 3; ++band) {
    frame.copy_part(*picture, 0,
                    {0, from_rows[band], picture->frame_width, from_rows[band + 1] - from_rows[band]},
                    {left, rows[band], right - left, rows[band + 1] - rows[band]});
  }
}

void MessageCard::draw_button(FrameRenderer& frame, const Letterbox& box, engine::Rect button) {
  const engine::Look* look = frame.look(pressed_ ? kButtonPressedLook : kButtonLook);
  // The picture is looked up before drawing, so a look whose art is missing falls back to the flat
  // button. Only the button's centre is passed on, not its rectangle.
  if (look && frame.art().picture(*look, frame.raster_scale(box))) {
    frame.draw_picture(box, *look, button.centre().x, button.centre().y, 0);
  } else {
    frame.fill(box, button, kCardInk);
    frame.fill(box,
               {button.left + kCardBorder, button.top + kCardBorder, button.right - kCardBorder,
                button.bottom - kCardBorder},
               pressed_ ? kButtonPressed : kButtonFace);
  }
  frame.draw_text(box, button_text("OK", button.centre().y));
  // The ring goes over the finished button and has no flat substitute: without its look or
  // picture, none is drawn.
  if (const engine::Look* ring = ring_ ? frame.look(kButtonRingLook) : nullptr) {
    if (frame.art().picture(*ring, frame.raster_scale(box)))
      frame.draw_picture(box, *ring, button.centre().x, button.centre().y, 0);
  }
}

}  // namespace tambrik::platform::sdl
