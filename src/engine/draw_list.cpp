#include "engine/draw_list.h"

namespace tambrik::engine {

void DrawList::clear() {
  // Stacked last op first, so the op drawn in the same place next frame gets back the
  // string it had: a static screen's texts then fit their old capacity exactly.
  for (auto op = ops_.rbegin(); op != ops_.rend(); ++op) spare_.push_back(std::move(op->content));
  ops_.clear();
}

DrawOp& DrawList::next_op(DrawOp::Kind kind, std::string_view content) {
  DrawOp& op = ops_.emplace_back();
  if (!spare_.empty()) {
    op.content = std::move(spare_.back());
    spare_.pop_back();
  }
  op.kind = kind;
  op.content.assign(content);
  return op;
}

void DrawList::text(std::string_view text, int x, int y, int wrap, std::uint32_t colour, float alpha) {
  DrawOp& op = next_op(DrawOp::Kind::text, text);
  op.x = x;
  op.y = y;
  op.wrap = wrap;
  op.colour = colour;
  op.alpha = alpha;
  op.font = font_;
  op.halign = halign_;
  op.valign = valign_;
}

void DrawList::label(const Object& owner, std::string_view text, int x, int y, int wrap, std::uint32_t colour,
                     float alpha) {
  this->text(text, x, y, wrap, colour, alpha);
  ops_.back().owner = &owner;
}

void DrawList::picture(std::string_view look, int x, int y, int frame) {
  DrawOp& op = next_op(DrawOp::Kind::picture, look);
  op.x = x;
  op.y = y;
  op.frame = frame;
}

const Look* find_look(std::span<const Look> catalogue, std::string_view name) {
  for (const Look& look : catalogue) {
    if (look.name == name) return &look;
  }
  return nullptr;
}

}  // namespace tambrik::engine
