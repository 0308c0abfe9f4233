#include "screens/looks.h"

#include <array>

namespace tambrik::screens {
namespace {

using engine::Look;

// clang-format off
constexpr std::array kLooks = {
  //   name                     width height origin_x origin_y frames frame_ticks
  Look{"menu_button",             520,  104,  260,   52},
  Look{"menu_button_pressed",     520,  104,  260,   52},
  Look{"choice_button",           700,  124,  350,   62},
  Look{"choice_button_pressed",   700,  124,  350,   62},
  Look{"small_button",            240,   84,  120,   42},
  Look{"small_button_pressed",    240,   84,  120,   42},
  Look{"small_button_inactive",   240,   84,  120,   42},
  Look{"hidden_text",             700,  700,  350,  260},
  Look{"hidden_text_pressed",     700,  700,  350,  260},
  Look{"tile_unreached",          112,  112,   56,   56},
  Look{"tile_reached",            112,  112,   56,   56},
  Look{"tile_pressed",            112,  112,   56,   56},
  Look{"toggle_ru",               116,  116,   58,   58},
  Look{"toggle_en",               116,  116,   58,   58},
  Look{"title_ru",                600,  330,  300,  165},
  Look{"title_en",                600,  330,  300,  165},
  Look{"message_card",            640,  400,  320,  200},
  Look{"backdrop",                700,  700,  350,  260,    4,    15},
  Look{"call",                    320,  250,  160,  242,    4,    15},
  Look{"badge_ru",                360,  120,  180,   60,    4,    15},
  Look{"badge_en",                360,  120,  180,   60,    4,    15},
  Look{"custom_narrator",         700,  700,  350,  340},
  Look{"custom_end_narrator",     700,  860,  350,  270},
  Look{"background",              720, 1280,    0,    0},
  // The same room around the screen, for screens of another shape: beside it, further out
  // on either side (repeated), above and below.
  Look{"background_left",         720, 1280,    0,    0},
  Look{"background_right",        720, 1280,    0,    0},
  Look{"background_far",          720, 1280,    0,    0},
  Look{"background_top",          720,  640,    0,    0},
  Look{"background_bottom",       720,  640,    0,    0},
  Look{"icon",                    256,  256,    0,    0},
  // The keyboard focus over each kind of button: its look grown by 10 on every side.
  Look{"focus_menu_button",       540,  124,  270,   62},
  Look{"focus_choice_button",     720,  144,  360,   72},
  Look{"focus_small_button",      260,  104,  130,   52},
  Look{"focus_hidden_text",       720,  720,  360,  270},
  Look{"focus_tile",              132,  132,   66,   66},
};
// clang-format on

// Only those whose rasterizing kept a first entry from its first frame for long: each costs
// memory and a reload's time, as every kept picture does.
constexpr std::array<std::string_view, 5> kAhead = {
    "choice_button", "choice_button_pressed", "backdrop", "custom_narrator", "custom_end_narrator",
};

}  // namespace

// The view points into a constant table that lives as long as the program, so it may be kept.
std::span<const engine::Look> looks() { return kLooks; }

std::span<const std::string_view> ahead_looks() { return kAhead; }

}  // namespace tambrik::screens
