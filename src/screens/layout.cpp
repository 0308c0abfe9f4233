/*
 * Answers where things stand on the logical screen, in two ways. Named objects are found by
 * searching a fixed table for their screen and object name, while gallery tiles are worked out
 * from the ending's number on a regular grid. Both are plain lookups that keep nothing between
 * calls.
 */
#include "screens/layout.h"

#include <array>
#include <cassert>

namespace tambrik::screens {
namespace {

// The screen and object names form the key together, since names such as "back" and "forward"
// stand on more than one screen. The first matching row wins, so a second row for the same pair
// would have no effect.
struct Place {
  std::string_view screen;
  std::string_view object;
  int x;
  int y;
};

// clang-format off
constexpr std::array kPlaces = {
  //    screen              object               x     y
  Place{"menu",             "menu_controller",   360,  300},
  Place{"menu",             "start",             360,  560},
  Place{"menu",             "custom",            360,  676},
  Place{"menu",             "endings",           360,  792},
  Place{"menu",             "exit_obj",          360,  908},
  Place{"menu",             "vk",                360, 1024},
  Place{"menu",             "more",              220, 1150},
  Place{"menu",             "music",             500, 1150},
  Place{"menu",             "language_toggle",   650,   66},
  Place{"lungu",            "lung_drawer",       360,  300},
  Place{"lungu",            "russian_button",    360,  560},
  Place{"lungu",            "english_button",    360,  720},
  Place{"main",             "text",              360,  320},
  Place{"main",             "button1",           360,  870},
  Place{"main",             "button2",           360, 1010},
  Place{"main",             "button3",           360, 1150},
  Place{"main_end",         "text_end",          360,  320},
  Place{"main_end",         "back",              360, 1150},
  Place{"room_endings",     "endings_drawer",      0,    0},
  Place{"room_endings",     "back",              360, 1170},
  Place{"room_endings",     "back1",             200, 1040},
  Place{"room_endings",     "forward",           520, 1040},
  Place{"endings1",         "endings_drawer",      0,    0},
  Place{"endings1",         "back",              360, 1170},
  Place{"endings1",         "back1",             200, 1040},
  Place{"endings1",         "forward",           520, 1040},
  Place{"room_custom",      "text_custom",       360,  400},
  Place{"room_custom",      "button1_custom",    360,  870},
  Place{"room_custom",      "button2_custom",    360, 1010},
  Place{"room_custom",      "button3_custom",    360, 1150},
  Place{"room_custom_end",  "text_custom_end",   360,  290},
  Place{"room_custom_end",  "share",             360,  970},
  Place{"room_custom_end",  "back",              360, 1100},
};
// clang-format on

// Gallery tiles: four columns, filled row by row, the same grid on both pages.
constexpr int kTileColumns = 4;
// The four columns fall at x = 135, 285, 435 and 585. With tile looks 112 wide and centred on
// their origin, that leaves a margin of 79 at both sides of the 720 wide screen.
constexpr int kTileLeft = 135;
constexpr int kTileTop = 220;
// A step of 150 leaves 38 between tiles, enough for the focus ring's extra 10 on each side.
constexpr int kTileStepX = 150;
constexpr int kTileStepY = 155;

}  // namespace

engine::Point place(std::string_view screen, std::string_view object) {
  for (const Place& p : kPlaces) {
    if (p.screen == screen && p.object == object) return {p.x, p.y};
  }
  // Stops a build with assertions on; with NDEBUG defined the caller gets a default Point instead,
  // so a new object needs its row in the table first.
  assert(false && "object without a place in the layout");
  return {};
}

// Endings 1 and 21 both become index 0, the top left tile of their page. Ending 7 has index 6, so
// column 2 and row 1, which gives (435, 375); ending 33 has index 12, so column 0 and row 3, which
// gives (135, 685).
engine::Point tile_place(int ending) {
  const int index = ending <= 20 ? ending - 1 : ending - 21;
  return {kTileLeft + (index % kTileColumns) * kTileStepX, kTileTop + (index / kTileColumns) * kTileStepY};
}

}  // namespace tambrik::screens
