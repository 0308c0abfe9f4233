#include "engine/draw_list.h"

namespace tambrik::engine {

void DrawList::text(std::string_view text, int x, int y, int wrap, std::uint32_t colour, float alpha) {
  DrawOp op;
  op.kind = DrawOp::Kind::text;
  op.content.assign(text);
  op.x = x;
  op.y = y;
  op.wrap = wrap;
  op.colour = colour;
  op.alpha = alpha;
  op.font = font_;
  op.halign = halign_;
  op.valign = valign_;
  ops_.push_back(std::move(op));
}

void DrawList::picture(std::string_view look, int x, int y, int frame) {
  DrawOp op;
  op.kind = DrawOp::Kind::picture;
  op.content.assign(look);
  op.x = x;
  op.y = y;
  op.frame = frame;
  ops_.push_back(std::move(op));
}

const Look* find_look(std::span<const Look> catalogue, std::string_view name) {
  for (const Look& look : catalogue) {
    if (look.name == name) return &look;
  }
  return nullptr;
}

}  // namespace tambrik::engine
