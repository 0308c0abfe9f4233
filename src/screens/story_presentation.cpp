/*
 * Finds how a story node is shown by searching a short table of exceptions, falling back to one
 * entry made of the defaults in Presentation. The same lookup feeds story_shapes, so what the
 * content must hold follows from what the screen draws.
 */
#include "screens/story_presentation.h"

#include <array>

namespace tambrik::screens {
namespace {

// clang-format off
constexpr std::array kSpecial = {
  //           node  offset call   backdrop narration plain  sword  all-endings
  Presentation{"1a",   0,   false, true,    true,     true,  false, true},
  Presentation{"3b", 230,   true,  true,    true,     false, false, false},
  Presentation{"4d", 230,   true,  true,    true,     false, false, false},
  Presentation{"7k",   0,   false, true,    true,     false, true,  false},
  Presentation{"8p",   0,   false, false,   false,    false, false, false},
};
// clang-format on

constexpr Presentation kUsual{};

}  // namespace

// Node names must match in full. The result refers to a constant that lives as long as the
// program.
const Presentation& presentation(std::string_view node) {
  for (const Presentation& p : kSpecial) {
    if (p.node == node) return p;
  }
  return kUsual;
}

std::vector<content::NodeShape> story_shapes(std::span<const story::Row> rows) {
  std::vector<content::NodeShape> shapes;
  for (const story::Row& row : rows) {
    const Presentation& p = presentation(row.node);
    content::NodeShape shape;
    shape.id = std::string(row.node);
    // Slots count from 0, and one is set only where that button's pass exists.
    for (std::size_t k = 0; k < row.buttons.size(); ++k) shape.answers[k] = row.buttons[k].pass.exists();
    shape.narration = p.narration;
    shape.sword_variant = p.sword_variant;
    shape.all_endings_label = p.all_endings_label;
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

}  // namespace tambrik::screens
