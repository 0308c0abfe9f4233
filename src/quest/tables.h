// The custom quest's design as tables: the 14 phrase lists with their sizes and forms,
// the 24 slots in drawing order with the list each draws from, and the fixed pieces by
// name with the joints they must have. Pure data; the code and the content check read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tambrik::quest {

// What the first letter after a form's prefix must be.
enum class Case : std::uint8_t { upper, lower, any };

// The form of one text at its two ends, mechanically checkable: the exact prefix, the case
// of what follows it, the exact suffix, and whether a letter (not a blank or a mark) stands
// right before the suffix (or, with no suffix, at the very end).
struct Form {
  std::string_view prefix;
  Case first;
  std::string_view suffix;
  bool letter_before_suffix;
};

// The phrase lists, each named after the first slot that draws from it.
enum class List : std::uint8_t { b1, c1, c2, g1, g3, c3, c4, b4, g4, c5, b7, g7, c6, c7 };
inline constexpr std::size_t kListCount = 14;

struct ListDef {
  List list;
  std::string_view name;
  std::size_t entries;
  Form form;
};

// clang-format off
inline constexpr std::array<ListDef, kListCount> kLists = {{
  // list       name  entries prefix first        suffix letter before suffix
  {List::b1,  "b1",  16, {"",    Case::upper, " ",   true}},   // opening of a wish
  {List::c1,  "c1",  14, {"",    Case::lower, "",    true}},   // a place, accusative
  {List::c2,  "c2",  16, {"",    Case::lower, "",    true}},   // the thing held, accusative
  {List::g1,  "g1",  16, {"",    Case::lower, "",    true}},   // an infinitive phrase on the thing
  {List::g3,  "g3",   6, {"",    Case::lower, "",    true}},   // an infinitive and a preposition
  {List::c3,  "c3",  16, {"",    Case::any,   "",    true}},   // the character, masculine nominative
  {List::c4,  "c4",  16, {"",    Case::lower, "",    true}},   // what he is doing
  {List::b4,  "b4",  15, {"",    Case::upper, " ",   false}},  // opening of hearsay or opinion
  {List::g4,  "g4",  15, {" ",   Case::any,   "",    false}},  // a verdict on the character
  {List::c5,  "c5",  16, {"",    Case::lower, "",    true}},   // what he does to the thing
  {List::b7,  "b7",  15, {"",    Case::upper, ", ",  true}},   // an address, an interjection
  {List::g7,  "g7",  16, {", ",  Case::lower, "!",   false}},  // an exclamation at him
  {List::c6,  "c6",  15, {"",    Case::lower, "",    true}},   // an insult, animate accusative
  {List::c7,  "c7",  16, {"",    Case::lower, "",    true}},   // a body part, accusative
}};
// clang-format on

// The 24 slots, in the order they are drawn.
// clang-format off
enum class Slot : std::uint8_t {
  b1, b2, b3, c1, c2, g1, g2, g3, c3, c4, b4, b5, b6, g4, g5, g6, c5, b7, b8, b9, g7, g8, c6, c7,
};
// clang-format on
inline constexpr std::size_t kSlotCount = 24;

struct SlotDef {
  Slot slot;
  std::string_view name;
  List list;
};

// clang-format off
inline constexpr std::array<SlotDef, kSlotCount> kSlots = {{
  //   slot       name  list
  {Slot::b1,  "b1", List::b1},  {Slot::b2,  "b2", List::b1},  {Slot::b3,  "b3", List::b1},
  {Slot::c1,  "c1", List::c1},  {Slot::c2,  "c2", List::c2},
  {Slot::g1,  "g1", List::g1},  {Slot::g2,  "g2", List::g1},  {Slot::g3,  "g3", List::g3},
  {Slot::c3,  "c3", List::c3},  {Slot::c4,  "c4", List::c4},
  {Slot::b4,  "b4", List::b4},  {Slot::b5,  "b5", List::b4},  {Slot::b6,  "b6", List::b4},
  {Slot::g4,  "g4", List::g4},  {Slot::g5,  "g5", List::g4},  {Slot::g6,  "g6", List::g4},
  {Slot::c5,  "c5", List::c5},
  {Slot::b7,  "b7", List::b7},  {Slot::b8,  "b8", List::b7},  {Slot::b9,  "b9", List::b7},
  {Slot::g7,  "g7", List::g7},  {Slot::g8,  "g8", List::g7},
  {Slot::c6,  "c6", List::c6},  {Slot::c7,  "c7", List::c7},
}};
// clang-format on

// The fixed pieces of the narrations, the labels, the stored texts and the story.
// clang-format off
enum class Piece : std::uint8_t {
  stage1_opening, stage1_holding,
  stage2_opening, relative,
  stage3_opening, stage3_taking, stage3_then,
  stage4_opening, stage4_body, stage4_throw, stage4_this, stage4_mood,
  fondness_link, boast_opening, boast_closing, insult_link, insult_closing, remark_opening,
  conjunction,
  story_opening, story_holding, story_thought, story_address, story_speech, story_shout,
  story_body, story_throw, story_cry,
};
// clang-format on
inline constexpr std::size_t kPieceCount = 28;

struct PieceDef {
  Piece piece;
  std::string_view name;
  Form form;
};

// clang-format off
inline constexpr std::array<PieceDef, kPieceCount> kPieces = {{
  // piece                 name              prefix  first        suffix letter before suffix
  {Piece::stage1_opening, "stage1_opening", {"",     Case::upper, " ",   true}},  // ... the place
  {Piece::stage1_holding, "stage1_holding", {". ",   Case::upper, " ",   true}},  // ... the thing held
  {Piece::stage2_opening, "stage2_opening", {"",     Case::upper, " ",   true}},  // ... the newcomer
  {Piece::relative,       "relative",       {", ",   Case::lower, " ",   true}},  // "who", masculine
  {Piece::stage3_opening, "stage3_opening", {"",     Case::upper, " ",   false}}, // answers the hero
  {Piece::stage3_taking,  "stage3_taking",  {" ",    Case::lower, " ",   true}},  // ... the thing taken
  {Piece::stage3_then,    "stage3_then",    {", ",   Case::lower, " ",   true}},  // ... a second action
  {Piece::stage4_opening, "stage4_opening", {"",     Case::upper, " ",   true}},  // ... the one seized
  {Piece::stage4_body,    "stage4_body",    {" ",    Case::lower, " ",   true}},  // ... the body part
  {Piece::stage4_throw,   "stage4_throw",   {" ",    Case::lower, " ",   true}},  // ... thrown into
  {Piece::stage4_this,    "stage4_this",    {". ",   Case::upper, " ",   true}},  // "this" + character
  {Piece::stage4_mood,    "stage4_mood",    {" ",    Case::lower, ".",   true}},  // his mood
  {Piece::fondness_link,  "fondness_link",  {", ",   Case::lower, " ",   true}},  // "I loved" + thing
  {Piece::boast_opening,  "boast_opening",  {"",     Case::upper, " ",   true}},  // "your ..." + character
  {Piece::boast_closing,  "boast_closing",  {" ",    Case::lower, "",    true}},  // past verb, no mark
  {Piece::insult_link,    "insult_link",    {", ",   Case::lower, " ",   true}},  // "you" + insult
  {Piece::insult_closing, "insult_closing", {" ",    Case::lower, "!",   true}},  // a contemptuous noun
  {Piece::remark_opening, "remark_opening", {"",     Case::upper, ", ",  true}},  // parting remark
  {Piece::conjunction,    "conjunction",    {" ",    Case::lower, " ",   true}},  // joins two actions
  {Piece::story_opening,  "story_opening",  {"",     Case::upper, " ",   true}},  // ... the place
  {Piece::story_holding,  "story_holding",  {", ",   Case::lower, " ",   true}},  // ... the thing held
  {Piece::story_thought,  "story_thought",  {", — ", Case::lower, " ",   true}},  // thought; newcomer
  {Piece::story_address,  "story_address",  {" ",    Case::upper, ". ",  true}},  // before speaking
  {Piece::story_speech,   "story_speech",   {", — ", Case::lower, " ",   true}},  // speech; his reply
  {Piece::story_shout,    "story_shout",    {" — ",  Case::lower, " ",   true}},  // shout; the seizing
  {Piece::story_body,     "story_body",     {" ",    Case::lower, " ",   true}},  // ... the body part
  {Piece::story_throw,    "story_throw",    {" ",    Case::lower, " ",   true}},  // ... thrown into
  {Piece::story_cry,      "story_cry",      {". ",   Case::upper, ": ",  true}},  // the closing cry
}};
// clang-format on

namespace detail {
template <typename Row, std::size_t N>
constexpr bool rows_in_order(const std::array<Row, N>& rows, auto key) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(key(rows[i])) != i) return false;
  }
  return true;
}
}  // namespace detail

static_assert(detail::rows_in_order(kLists, [](const ListDef& d) { return d.list; }));
static_assert(detail::rows_in_order(kSlots, [](const SlotDef& d) { return d.slot; }));
static_assert(detail::rows_in_order(kPieces, [](const PieceDef& d) { return d.piece; }));

constexpr std::size_t index(List l) { return static_cast<std::size_t>(l); }
constexpr std::size_t index(Slot s) { return static_cast<std::size_t>(s); }
constexpr std::size_t index(Piece p) { return static_cast<std::size_t>(p); }

constexpr std::string_view name(List l) { return kLists[index(l)].name; }
constexpr std::string_view name(Slot s) { return kSlots[index(s)].name; }
constexpr std::string_view name(Piece p) { return kPieces[index(p)].name; }

}  // namespace tambrik::quest
