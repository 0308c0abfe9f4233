#include "quest/quest.h"

#include <initializer_list>

#include "text/letters.h"
#include "text/utf8.h"

namespace tambrik::quest {
namespace {

// A named object because piece() returns a reference, which must stay valid after the call.
const std::string kNothing;

// Lookups that survive content the check has refused: a missing text reads as empty.
const std::vector<std::string>* list_of(const content::Quest& quest, List list) {
  auto it = quest.lists.find(name(list));
  return it == quest.lists.end() ? nullptr : &it->second;
}

const std::string& piece(const content::Quest& quest, Piece p) {
  auto it = quest.pieces.find(name(p));
  return it == quest.pieces.end() ? kNothing : it->second;
}

// Measures all parts first so the result is allocated once. The parts are views, so temporaries
// passed in live just long enough: until the calling expression ends.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string out;
  out.reserve(size);
  for (std::string_view part : parts) out += part;
  return out;
}

// Removes a single byte at most, so the mark must be ASCII, and a text ending in "!!" keeps one of
// them.
std::string_view without_last_mark(std::string_view text, char mark) {
  if (!text.empty() && text.back() == mark) text.remove_suffix(1);
  return text;
}

// The straight double quotation mark of every quoted speech in the story.
constexpr std::string_view kQ = "\"";

// Russian puts no comma after a quoted line that closes with its own "!", "?" or ellipsis:
// "Стой!" — крикнул я, but "Стой", — сказал я. So the attribution that follows such a line
// loses the comma it opens with.
std::string_view attribution(std::string_view quoted, std::string_view joint) {
  const bool own_mark =
      quoted.ends_with('!') || quoted.ends_with('?') || quoted.ends_with("\u2026") || quoted.ends_with("...");
  // Only the comma goes: ", — " becomes " — ", and a joint that opens with anything else is
  // returned as it is.
  if (own_mark && joint.starts_with(',')) joint.remove_prefix(1);
  return joint;
}

// In the boast the character is the grandfather's nickname ("по кличке Пингвин"), and a
// nickname is a name: a common noun drawn for him takes a capital there.
std::string nickname(std::string_view character) { return upper_first(character); }

}  // namespace

Draws draw_slots(const content::Quest& quest, engine::Random& random) {
  Draws draws;
  for (const SlotDef& slot : kSlots) {
    const std::vector<std::string>* entries = list_of(quest, slot.list);
    // Leaving here on an empty list also keeps the size() - 1 below from wrapping around.
    if (!entries || entries->empty()) continue;
    std::size_t i = random.pick(entries->size());
    // A backend that breaks its contract must not take the game down with it.
    if (i >= entries->size()) i = entries->size() - 1;
    draws.text[index(slot.slot)] = (*entries)[i];
  }
  return draws;
}

StageText stage_text(const content::Quest& q, const Draws& d, int stage) {
  using S = Slot;
  const auto p = [&q](Piece piece_name) -> std::string_view { return piece(q, piece_name); };
  switch (stage) {
    case 1:
      return {cat({p(Piece::stage1_opening), d[S::c1], p(Piece::stage1_holding), d[S::c2], "."}),
              {cat({d[S::b1], d[S::g1], " ", d[S::c2]}), cat({d[S::b2], d[S::g2], " ", d[S::c2]}),
               cat({d[S::b3], d[S::c2], " ", d[S::g3], " ", d[S::c1]})}};
    case 2:
      return {cat({p(Piece::stage2_opening), d[S::c3], p(Piece::relative), d[S::c4], "."}),
              {cat({d[S::b4], d[S::c3], d[S::g4]}), cat({d[S::b5], d[S::c3], d[S::g5]}),
               cat({d[S::b6], d[S::c3], d[S::g6]})}};
    case 3:
      return {cat({p(Piece::stage3_opening), d[S::c3], p(Piece::stage3_taking), d[S::c2],
                   p(Piece::stage3_then), d[S::c5], "."}),
              {cat({d[S::b7], d[S::c3], p(Piece::fondness_link), d[S::c2], "!"}),
               cat({d[S::b8], d[S::c3], d[S::g7]}), cat({d[S::b9], d[S::c3], d[S::g8]})}};
    case 4:
      return {cat({p(Piece::stage4_opening), d[S::c6], p(Piece::stage4_body), d[S::c7],
                   p(Piece::stage4_throw), d[S::c1], p(Piece::stage4_this), d[S::c3], p(Piece::stage4_mood)}),
              {cat({p(Piece::boast_opening), nickname(d[S::c3]), " ", d[S::c7], p(Piece::boast_closing)}),
               cat({d[S::b7], d[S::c3], p(Piece::insult_link), d[S::c6], p(Piece::insult_closing)}),
               cat({p(Piece::remark_opening), d[S::c3], "."})}};
    default:
      return {};
  }
}

std::string stored_line(const content::Quest& q, const Draws& d, int stage, int button) {
  if (button < 1 || button > 3) return {};
  if (stage >= 1 && stage <= 3) return stage_text(q, d, stage).labels[static_cast<std::size_t>(button - 1)];
  if (stage != 4) return {};
  using S = Slot;
  // The story closes this line with "!" inside the quote, so it keeps no mark of its own;
  // the boast becomes a cry that opens with the address.
  switch (button) {
    case 1:
      return cat({d[S::b7], lower_first(piece(q, Piece::boast_opening)), nickname(d[S::c3]), " ", d[S::c7],
                  piece(q, Piece::boast_closing)});
    case 2:
      return cat({d[S::b7], d[S::c3], piece(q, Piece::insult_link), d[S::c6],
                  without_last_mark(piece(q, Piece::insult_closing), '!')});
    default:
      return cat({piece(q, Piece::remark_opening), d[S::c3]});
  }
}

// The level can hold something other than an int, in which case get_if gives null and the result
// is 0. The finished value, 5, is returned as it is, so callers that need a playable stage must
// check the upper bound themselves.
int stage_of(const state::Game& game) {
  const int* stage = std::get_if<int>(&game.level);
  return stage && *stage >= 1 && *stage <= kFinished ? *stage : 0;
}

// Stores the parts of the story that do not depend on a choice. s3, s5, s7 and s10 are left
// untouched until take_quest_choice fills them, and the returned draws are the only copy of the
// other slots.
Draws start_quest(state::Game& game, const content::Quest& q, engine::Random& random) {
  game.level = 1;
  Draws d = draw_slots(q, random);
  using S = Slot;
  game.s[1] = d[S::c1];
  game.s[2] = d[S::c2];
  // Stored as a finished clause with its full stop, since the story puts the next sentence
  // straight after it; s6 is closed the same way.
  game.s[4] = cat({d[S::c3], piece(q, Piece::relative), d[S::c4], "."});
  game.s[6] = cat({d[S::c2], piece(q, Piece::conjunction), d[S::c5], "."});
  game.s[8] = d[S::c6];
  game.s[9] = d[S::c7];
  return d;
}

bool take_quest_choice(state::Game& game, const content::Quest& q, const Draws& d, int button) {
  const int stage = stage_of(game);
  // Also turns away a finished quest, so a further release at level 5 neither stores a line nor
  // raises the level.
  if (stage < 1 || stage > kStageCount || button < 1 || button > 3) return false;
  // Stage k's choice goes to s3, s5, s7, s10.
  constexpr std::array<std::size_t, kStageCount + 1> kInto = {0, 3, 5, 7, 10};
  // Uses the stage read before the level moves on. At stage 4 button 2 writes s10, then the level
  // becomes 5 and the result is true.
  game.s[kInto[static_cast<std::size_t>(stage)]] = stored_line(q, d, stage, button);
  game.level = stage + 1;
  return stage + 1 == kFinished;
}

// Needs all ten strings filled, so it belongs after the fourth choice; an unfilled one simply
// leaves a gap. The place, s1, is used twice: at the start and where the throw ends. The
// attribution depends on the stored line: s3 ends in the thing held, without a mark, so its comma
// stays, while s5 may or may not bring its own mark.
std::string assemble_story(const content::Quest& q, const state::Game& g) {
  const auto p = [&q](Piece piece_name) -> std::string_view { return piece(q, piece_name); };
  return cat({p(Piece::story_opening),
              g.s[1],
              p(Piece::story_holding),
              g.s[2],
              ". ",  //
              kQ,
              g.s[3],
              kQ,
              attribution(g.s[3], p(Piece::story_thought)),
              g.s[4],
              p(Piece::story_address),  //
              kQ,
              g.s[5],
              kQ,
              attribution(g.s[5], p(Piece::story_speech)),
              g.s[6],
              " ",  //
              kQ,
              g.s[7],
              kQ,
              attribution(g.s[7], p(Piece::story_shout)),
              g.s[8],
              p(Piece::story_body),
              g.s[9],
              p(Piece::story_throw),
              g.s[1],
              p(Piece::story_cry),  //
              kQ,
              g.s[10],
              "!",
              kQ});
}

std::string share_link(const content::Settings& settings, std::string_view title, std::string_view story) {
  return cat({settings.share_base, "/share.php", "?url=", settings.store_page, "&title=", title,
              "&description=", story, "&noparse=true"});
}

// The first character is replaced as a whole, however many bytes it takes, and the rest is copied
// byte for byte: "Твой" becomes "твой". Text that starts with a quote, a digit or a malformed byte
// comes back unchanged.
std::string lower_first(std::string_view text) {
  const text::CodePoint first = text::decode_at(text, 0);
  if (!first.valid || !text::is_upper(first.value)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  text::append_utf8(out, text::to_lower(first.value));
  out += text.substr(first.size);
  return out;
}

std::string upper_first(std::string_view text) {
  const text::CodePoint first = text::decode_at(text, 0);
  if (!first.valid || !text::is_lower(first.value)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  text::append_utf8(out, text::to_upper(first.value));
  out += text.substr(first.size);
  return out;
}

}  // namespace tambrik::quest
