// The canvas the objects draw on: each frame's drawing is recorded as a list of
// operations, which a backend renders (SDL) or keeps for inspection (headless).
// A frame whose list equals the last presented one need not be rendered again.
// A text may name the object it labels: what the keyboard focus, speech and a screen
// reader read as that button's name; every other text is the page's own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/look.h"

namespace tambrik::engine {

class Object;

enum class Font : std::uint8_t { narration, label, number };
enum class HAlign : std::uint8_t { left, centre, right };
enum class VAlign : std::uint8_t { top, middle };

// Colours are 24-bit values read as blue, green, red from the top byte.
inline constexpr std::uint32_t kDefaultColour = 0x000000;  // black
inline constexpr int kNoWrap = -1;

struct DrawOp {
  enum class Kind : std::uint8_t { text, picture };
  Kind kind = Kind::text;
  std::string content;  // the text, or the look's name
  int x = 0;
  int y = 0;
  int wrap = kNoWrap;  // text only
  std::uint32_t colour = kDefaultColour;
  float alpha = 1.0f;
  Font font = Font::label;
  HAlign halign = HAlign::left;
  VAlign valign = VAlign::top;
  int frame = 0;                  // picture only: animation frame
  const Object* owner = nullptr;  // text only: the object it labels; nullptr: the page's text
  // Equal when they draw the same: whose label a text is does not show.
  bool operator==(const DrawOp& o) const {
    return kind == o.kind && content == o.content && x == o.x && y == o.y && wrap == o.wrap &&
           colour == o.colour && alpha == o.alpha && font == o.font && halign == o.halign &&
           valign == o.valign && frame == o.frame;
  }
};

class DrawList {
 public:
  // Font selection with horizontal alignment holds for the texts that follow it.
  void select_font(Font font, HAlign halign) {
    font_ = font;
    halign_ = halign;
  }
  // The game-wide vertical alignment, set once at game start.
  void set_valign(VAlign valign) { valign_ = valign; }

  void text(std::string_view text, int x, int y, int wrap, std::uint32_t colour = kDefaultColour,
            float alpha = 1.0f);
  // A text that labels `owner`, drawn as text() draws it.
  void label(const Object& owner, std::string_view text, int x, int y, int wrap,
             std::uint32_t colour = kDefaultColour, float alpha = 1.0f);
  void picture(std::string_view look, int x, int y, int frame = 0);

  // The screen's background look, drawn under everything by the backend.
  void set_background(std::string_view look) { background_.assign(look); }
  const std::string& background() const { return background_; }

  // Starts a new frame: the ops go, the font selection, alignment and background stay.
  // Their texts' storage is kept for the next frame's ops, so a screen that draws the same
  // every frame allocates nothing.
  void clear();
  const std::vector<DrawOp>& ops() const { return ops_; }

 private:
  DrawOp& next_op(DrawOp::Kind kind, std::string_view content);

  std::vector<DrawOp> ops_;
  std::vector<std::string> spare_;  // the last frame's texts, the first op's on top
  std::string background_;
  Font font_ = Font::label;
  HAlign halign_ = HAlign::left;
  VAlign valign_ = VAlign::top;
};

}  // namespace tambrik::engine
