/*
 * Holds the game's story as a table built at compile time: rows of three button entries, the end
 * node of each ending, and the small functions those entries are written with. `take_choice` finds
 * the current node's row, resolves the pressed button's entry to one outcome, applies its effects
 * and moves to its target. The static_asserts walk the finished table, so a mistake they cover
 * stops the build instead of showing up during play. `game_story` hands the table out, and
 * `test_text` words a test with its result, the same pair that `StoryHost::tested` receives.
 * Nothing here changes at run time.
 */
#include "story/story_graph.h"

#include <charconv>
#include <system_error>

namespace tambrik::story {
namespace {

// Notation of the rows: go("2a") moves to a story node, end(3, "6d") ends the story
// with ending 3 at its end node, stay("5v") keeps the node, when(test, a, b) picks a
// when the test holds and b otherwise, and `none` is a button without an entry.
constexpr Outcome go(std::string_view node, std::uint16_t effects = kNoEffect) {
  // Ending 0 marks a plain move: `take_choice` records an ending only when the number is above 0.
  // Write a move into an end node with `end`, because through `go` the level would change with
  // nothing recorded and no ending screen.
  return {node, 0, effects, nullptr};
}
// The node is written out beside the number although the end table has it too, so a row can be
// read alone. `endings_consistent` keeps the two equal. Effects still apply here, and before the
// ending is recorded: "8p" uses that to remove the hidden text on its way to ending 26.
constexpr Outcome end(int ending, std::string_view node, std::uint16_t effects = kNoEffect) {
  return {node, ending, effects, nullptr};
}
// Effects have no default here, since staying without one would change nothing. The node must be
// the row's own id: `take_choice` sets the level to it as for any other move.
constexpr Outcome stay(std::string_view node, std::uint16_t effects) { return go(node, effects); }
// Keeps the entry's address, not a copy, so the entry needs static storage, as `kSwordDraw` has.
// `choose` follows the pointer before anything else in the outcome is used, so effects belong on
// the nested entry's own branches. The inner test runs only when its branch is picked: at "7k" no
// number is drawn unless the sword is held.
constexpr Outcome test_again(const Entry& entry) { return {{}, 0, kNoEffect, &entry}; }
// The test stays empty, so `choose` takes the pass branch without reporting a test to the host.
// The fail branch is left empty too, and the table checks accept that.
constexpr Entry just(Outcome outcome) { return {{}, outcome, {}}; }
// Only the picked branch's effects apply. The pass branch must not be left empty: `take_choice`
// looks at it before testing, and without it the button only clicks, whatever the fail branch
// says. An empty fail branch is allowed and makes the button do nothing when the test fails.
constexpr Entry when(Test test, Outcome pass, Outcome fail) { return {test, pass, fail}; }
constexpr Entry none{};

// The tests, each with its value.
constexpr Test iup_below(int n) { return {Check::iup_below, static_cast<double>(n)}; }
// The count is cast because a test stores one double for both counts and draw thresholds. Small
// whole numbers are exact in a double, so comparing a counter with it is exact too.
constexpr Test idown_below(int n) { return {Check::idown_below, static_cast<double>(n)}; }
// Used at "5v" with 20: presses made at z5 = 0 to 19 stay and add one, and the next press, at 20,
// gives ending 6. No effect in the table lowers `z5`, so leaving "5v" and coming back by way of
// "6z" and "1a" continues the old count.
constexpr Test z5_below(int n) { return {Check::z5_below, static_cast<double>(n)}; }
// Compares for equality, so `sword_is(1)` fails both for 0 and for `kNoSword` (-1). At "7k" either
// value sends all three buttons to "7p".
constexpr Test sword_is(int n) { return {Check::sword_is, static_cast<double>(n)}; }
// Holds when the drawn number is at least r, so with draws in [0, 1) the pass branch has a chance
// of 1 - r. With 0.85, a draw of 0.90 or exactly 0.85 gives ending 17 and 0.30 gives ending 16,
// about 15 to 85. A larger r makes the pass branch rarer.
constexpr Test draw_from(double r) { return {Check::draw_from, r}; }
constexpr Test all_endings{Check::all_endings, 0};

// The passage loop: ten steps the same way are allowed, the eleventh ends it.
constexpr Entry passage_up(std::string_view other) {
  // The test reads `iup` before the effects change it. From 0, presses one to ten see 0 to 9, pass
  // and leave 10; the eleventh sees 10 and gives ending 7. "6h" and "1z" lead only to each other,
  // so the count runs on across both rows and this ending is the one way out of the loop by the
  // choice buttons.
  return when(iup_below(10), go(other, kIupUp | kIdownZero), end(7, "6i"));
}
constexpr Entry passage_down(std::string_view other) {
  // Mirror of `passage_up` with its own counter. Each direction zeroes the other's count, so only
  // an unbroken run counts: nine up, one down and nine more up leave `iup` at 9, and the loop goes
  // on.
  return when(idown_below(10), go(other, kIdownUp | kIupZero), end(7, "6i"));
}
// Button 3 moves between the two rows like the others but clears both counts, so a player who
// presses it in time can stay in the loop without limit.
constexpr Entry passage_reset(std::string_view other) { return just(go(other, kIupZero | kIdownZero)); }

// "7k" and "7m", button 3: the draw of the sword fight.
constexpr Entry kSwordDraw = when(draw_from(0.85), end(17, "7o"), end(16, "7n"));

// clang-format off
constexpr std::array<Row, kStoryNodes> kGraph = {{
  // node  button 1                                      button 2                                         button 3
  {"1a", {just(go("2a")),                                just(go("2b")),                                  when(all_endings, end(33, "xxx"), go("2c"))}},
  {"1z", {passage_up("6h"),                              passage_down("6h"),                              passage_reset("6h")}},
  {"2a", {just(go("3a")),                                just(go("3c")),                                  just(go("3b"))}},
  {"2b", {just(go("2a")),                                just(go("3d")),                                  just(go("2c"))}},
  {"2c", {just(go("2a")),                                just(go("2b")),                                  just(end(1, "3e"))}},
  {"3a", {just(go("4a")),                                just(go("4b")),                                  just(go("4c"))}},
  {"3b", {none,                                          none,                                            just(go("4d"))}},
  {"3c", {just(go("3d")),                                just(end(2, "6a")),                              just(go("6b"))}},
  {"3d", {just(go("4e")),                                just(go("4e")),                                  just(go("4f"))}},
  {"4a", {just(go("5b")),                                just(go("4h")),                                  just(go("4c"))}},
  {"4b", {just(go("5b")),                                just(go("4a")),                                  just(go("5d"))}},
  {"4c", {just(go("3d")),                                just(end(2, "6a")),                              just(go("6b"))}},
  {"4d", {none,                                          none,                                            just(go("5a"))}},
  {"4e", {just(go("5g")),                                just(go("5h")),                                  just(go("5i"))}},
  {"4f", {just(go("4j")),                                just(go("4e")),                                  just(go("4e"))}},
  {"4h", {just(go("5e")),                                just(end(4, "5f")),                              just(go("5b"))}},
  {"4j", {just(go("4e")),                                just(end(5, "4k")),                              just(end(5, "4k"))}},
  {"5a", {just(go("3d")),                                just(end(2, "6a")),                              just(go("6b"))}},
  {"5b", {just(go("3d")),                                just(end(2, "6a")),                              just(go("6b"))}},
  {"5d", {just(go("3d")),                                just(end(2, "6a")),                              just(go("6b"))}},
  {"5e", {just(go("3d")),                                just(end(2, "6a")),                              just(go("6b"))}},
  {"5g", {just(go("5m")),                                just(go("5n")),                                  just(go("5o"))}},
  {"5h", {just(go("5r")),                                just(go("5p")),                                  just(go("5s"))}},
  {"5i", {just(go("5g")),                                just(go("5h")),                                  just(go("5x"))}},
  {"5j", {just(go("5g")),                                just(go("5h")),                                  just(go("5k"))}},
  {"5k", {just(go("5l")),                                just(go("5g")),                                  just(go("5h"))}},
  {"5l", {just(go("5r")),                                just(go("5r")),                                  just(go("5h"))}},
  {"5m", {just(go("5p")),                                just(go("5p")),                                  just(go("5p"))}},
  {"5n", {just(go("5r")),                                just(go("5r")),                                  just(go("5h"))}},
  {"5o", {just(go("5r")),                                just(go("5r")),                                  just(go("5h"))}},
  {"5p", {just(go("6e")),                                just(go("6f")),                                  just(go("6g"))}},
  {"5r", {just(go("7r")),                                just(go("7s")),                                  just(go("7t"))}},
  {"5s", {just(go("5r")),                                just(go("5p")),                                  just(go("5t"))}},
  {"5t", {just(go("5r")),                                just(go("5p")),                                  just(go("5u"))}},
  {"5u", {just(go("5r")),                                just(go("5p")),                                  just(go("5v"))}},
  {"5v", {just(go("5r")),                                when(z5_below(20), stay("5v", kZ5Up), end(6, "5z")), just(go("5p"))}},
  {"5x", {just(go("5g")),                                just(go("5h")),                                  just(go("5j"))}},
  {"6b", {just(go("6c")),                                just(go("6c")),                                  just(go("6c"))}},
  {"6c", {just(end(3, "6d")),                            just(end(3, "6d")),                              just(end(3, "6d"))}},
  {"6e", {just(go("6h")),                                just(go("6h")),                                  just(go("6h"))}},
  {"6f", {just(go("6j")),                                just(end(8, "6k")),                              just(go("6l"))}},
  {"6g", {just(go("7b", kSwordOn)),                      just(end(12, "7c")),                             just(go("7b", kSwordOff))}},
  {"6h", {passage_up("1z"),                              passage_down("1z"),                              passage_reset("1z")}},
  {"6j", {just(end(10, "6w")),                           just(end(10, "6w")),                             just(go("6x"))}},
  {"6l", {just(end(8, "6k")),                            just(go("6m")),                                  just(go("6n"))}},
  {"6m", {just(go("6j")),                                just(go("6o")),                                  just(go("6p"))}},
  {"6n", {just(go("6j")),                                just(go("6j")),                                  just(go("6j"))}},
  {"6o", {just(go("6j")),                                just(go("6p")),                                  just(go("6p"))}},
  {"6p", {just(go("6j")),                                just(go("6q")),                                  just(go("6j"))}},
  {"6q", {just(go("6r")),                                just(go("6r")),                                  just(go("6s"))}},
  {"6r", {just(go("6t")),                                just(go("6t")),                                  just(go("6t"))}},
  {"6s", {just(go("6j")),                                just(go("6j")),                                  just(go("6j"))}},
  {"6t", {just(go("6u")),                                just(end(9, "6v")),                              just(go("6j"))}},
  {"6u", {just(go("6j")),                                just(go("6j")),                                  just(go("6j"))}},
  {"6x", {just(go("6y")),                                just(go("6y")),                                  just(go("6y"))}},
  {"6y", {just(go("6z")),                                just(end(11, "7a")),                             just(go("6z"))}},
  {"6z", {just(go("1a")),                                just(go("1a")),                                  just(go("1a"))}},
  {"7b", {just(end(13, "7d")),                           just(end(13, "7d")),                             just(go("7e"))}},
  {"7e", {just(go("7f")),                                just(end(13, "7d")),                             just(end(13, "7d"))}},
  {"7f", {just(end(14, "7g")),                           just(go("7h")),                                  just(end(14, "7g"))}},
  {"7h", {just(go("7i")),                                just(end(14, "7g")),                             just(end(14, "7g"))}},
  {"7i", {just(go("7j")),                                just(end(14, "7g")),                             just(end(14, "7g"))}},
  {"7j", {just(go("7k")),                                just(go("7k")),                                  just(go("7k"))}},
  {"7k", {when(sword_is(1), end(15, "7l"), go("7p")), when(sword_is(1), go("7m"), go("7p")),    when(sword_is(1), test_again(kSwordDraw), go("7p"))}},
  {"7m", {just(end(15, "7l")),                           just(end(15, "7l")),                             kSwordDraw}},
  {"7p", {just(end(18, "7q")),                           just(end(18, "7q")),                             just(end(18, "7q"))}},
  {"7r", {just(go("5r")),                                just(go("7u")),                                  just(end(19, "7v"))}},
  {"7s", {just(go("8n")),                                just(go("8n")),                                  just(go("8n"))}},
  {"7t", {just(go("5r")),                                just(go("9d")),                                  just(go("9e"))}},
  {"7u", {just(go("7w")),                                just(go("7w")),                                  just(go("5r"))}},
  {"7w", {just(go("7x")),                                just(go("7x")),                                  just(go("7x"))}},
  {"7x", {just(end(20, "7y")),                           just(end(20, "7y")),                             just(go("7z"))}},
  {"7z", {just(go("8a")),                                just(go("8a")),                                  just(go("8a"))}},
  {"8a", {just(go("8b")),                                just(go("8c")),                                  just(go("8b"))}},
  {"8b", {just(go("8g")),                                when(draw_from(0.86), go("8k"), end(22, "8h")), just(end(22, "8h"))}},
  {"8c", {just(go("8d")),                                just(go("8b")),                                  just(go("8d"))}},
  {"8d", {just(go("8e")),                                just(go("8e")),                                  just(go("8b"))}},
  {"8e", {just(end(21, "8f")),                           just(go("8b")),                                  just(end(21, "8f"))}},
  {"8g", {just(end(22, "8h")),                           just(go("8i")),                                  just(go("8j"))}},
  {"8i", {just(end(22, "8h")),                           just(go("8k")),                                  just(end(22, "8h"))}},
  {"8j", {just(end(22, "8h")),                           just(end(22, "8h")),                             just(end(22, "8h"))}},
  {"8k", {just(end(23, "8l")),                           just(end(24, "8m")),                             just(end(24, "8m"))}},
  {"8n", {just(go("8o")),                                just(go("8o")),                                  just(go("8o"))}},
  {"8o", {just(go("8p", kHiddenOn)),                     just(go("8p", kHiddenOn)),                       just(go("8p", kHiddenOn))}},
  {"8p", {just(end(26, "8q", kHiddenOff)),               just(end(26, "8q", kHiddenOff)),                 just(go("8r", kHiddenOff))}},
  {"8r", {just(go("8t")),                                just(go("8t")),                                  just(go("8t"))}},
  {"8t", {just(end(27, "8u")),                           just(go("8v")),                                  just(go("8v"))}},
  {"8v", {just(go("8w")),                                just(go("8x")),                                  just(go("8y"))}},
  {"8w", {just(go("9a")),                                just(go("9a")),                                  just(go("9a"))}},
  {"8x", {just(go("8w")),                                just(go("8y")),                                  just(end(28, "8z"))}},
  {"8y", {just(end(30, "9c")),                           just(end(30, "9c")),                             just(end(30, "9c"))}},
  {"9a", {just(end(29, "9b")),                           just(end(29, "9b")),                             just(end(29, "9b"))}},
  {"9d", {just(go("9f")),                                just(go("9f")),                                  just(go("9f"))}},
  {"9e", {just(end(31, "9g")),                           just(go("9x")),                                  just(end(31, "9g"))}},
  {"9f", {just(go("9h")),                                just(go("9h")),                                  just(go("9h"))}},
  {"9h", {just(go("9i")),                                just(go("9i")),                                  just(go("9i"))}},
  {"9i", {just(end(32, "9j")),                           just(end(32, "9j")),                             just(end(32, "9j"))}},
  {"9x", {just(end(31, "9g")),                           just(end(31, "9g")),                             just(end(31, "9g"))}},
}};

// Ending 25 ("8s") is named by no row above: it is reached through `take_hidden_text`, which uses
// the number given in `kStory`. End nodes have no row of their own, so a choice button released at
// one finds nothing and `take_choice` returns nullptr.
constexpr std::array<EndNode, kEndNodes> kEndNodeTable = {{
  //  ending  node
  { 1, "3e"}, { 2, "6a"}, { 3, "6d"}, { 4, "5f"}, { 5, "4k"}, { 6, "5z"}, { 7, "6i"}, { 8, "6k"},
  { 9, "6v"}, {10, "6w"}, {11, "7a"}, {12, "7c"}, {13, "7d"}, {14, "7g"}, {15, "7l"}, {16, "7n"},
  {17, "7o"}, {18, "7q"}, {19, "7v"}, {20, "7y"}, {21, "8f"}, {22, "8h"}, {23, "8l"}, {24, "8m"},
  {25, "8s"}, {26, "8q"}, {27, "8u"}, {28, "8z"}, {29, "9b"}, {30, "9c"}, {31, "9g"}, {32, "9j"},
  {33, "xxx"},
}};
// clang-format on

constexpr StoryTable kStory{kGraph, kEndNodeTable, "1a", "6g", 25};

// The checks below hold for any table; the game's must pass them before it compiles.

constexpr bool rows_in_id_order(const StoryTable& story) {
  // Strictly less, so a repeated id fails as well as a misplaced one. The comparison goes
  // character by character: "1z" comes before "2a", but an id such as "10a" would belong before
  // "1a", because '0' sorts below 'a'. A row missing from the fixed-size array leaves an empty id
  // at the end, which also fails.
  for (std::size_t i = 1; i < story.rows.size(); ++i) {
    if (!(story.rows[i - 1].node < story.rows[i].node)) return false;
  }
  return true;
}
static_assert(rows_in_id_order(kStory),
              "story rows must stay sorted by node id: a reader finds a node by its id");

constexpr bool end_nodes_numbered(const StoryTable& story) {
  for (std::size_t i = 0; i < story.ends.size(); ++i) {
    // Slot 0 must hold ending 1, slot 1 ending 2 and so on, which rules out gaps, repeats and
    // swaps at once. The cast keeps the comparison between signed values.
    if (story.ends[i].ending != static_cast<int>(i) + 1) return false;
  }
  return true;
}
static_assert(end_nodes_numbered(kStory), "end nodes must be listed by ending number");

// Every ending outcome names the end node of its own ending.
constexpr bool outcome_consistent(const StoryTable& story, const Outcome& o) {
  // An outcome with a nested entry has no ending or target of its own, so the answer comes from
  // both branches of that entry. The recursion follows the same pointers as `choose` does, to any
  // depth.
  if (o.nested) return outcome_consistent(story, o.nested->pass) && outcome_consistent(story, o.nested->fail);
  // Plain moves and empty outcomes carry ending 0 and pass at once. For the rest, `end(7, "6k")`
  // would fail, since ending 7 lives at "6i". This matters because `take_choice` moves to the node
  // written in the row while `reach_ending` takes it from the end table, and both must arrive at
  // the same place.
  return o.ending == 0 || story.end_node(o.ending) == o.target;
}
constexpr bool endings_consistent(const StoryTable& story) {
  for (const Row& row : story.rows) {
    for (const Entry& e : row.buttons) {
      // Both branches are checked whatever the test is, so a wrong ending behind a rare draw is
      // found as surely as one on a plain button. The empty fail branch of a `just` entry passes.
      if (!outcome_consistent(story, e.pass) || !outcome_consistent(story, e.fail)) return false;
    }
  }
  return true;
}
static_assert(endings_consistent(kStory), "an ending outcome names another ending's end node");

// Every move names a node the story has: a story node's row, or an end node.
constexpr bool outcome_lands(const StoryTable& story, const Outcome& o) {
  // Both sides of a nested test must lead somewhere, since either can be picked during play.
  if (o.nested) return outcome_lands(story, o.nested->pass) && outcome_lands(story, o.nested->fail);
  // An empty target passes because it stands for a button or branch that leads nowhere. Any other
  // target must be found among the rows or the end nodes. A misspelt id would otherwise become the
  // level, and every later choice there would find no row and do nothing.
  return o.target.empty() || story.row(o.target) || story.ending_of(o.target) != 0;
}
constexpr bool targets_exist(const StoryTable& story) {
  for (const Row& row : story.rows) {
    for (const Entry& e : row.buttons) {
      if (!outcome_lands(story, e.pass) || !outcome_lands(story, e.fail)) return false;
    }
  }
  return true;
}
static_assert(targets_exist(kStory), "an answer leads to a node the story does not have");

// These two ids are given in `kStory`, outside the rows, so the checks on outcomes don't reach
// them. A start without a row would leave every choice button dead from the first screen. A wrong
// sword node would never match in `node_drawn`, which would then never set `sword`.
static_assert(kStory.row(kStory.start) && kStory.row(kStory.sword_node),
              "the start and the sword are story nodes");
// Covers the one ending no row names. `take_hidden_text` moves to whatever node the end table
// gives for this number, so an unknown number would put an empty id in the level.
static_assert(!kStory.end_node(kStory.hidden_text_ending).empty(),
              "the hidden text ends with an ending of the story");

}  // namespace

// The table lives for the whole run, and so do the outcome pointers `take_choice` returns from it
// and the ids inside them, which view string literals. Callers can keep them without copying.
const StoryTable& game_story() { return kStory; }

namespace {

// The shortest text that reads back as the same number: "10", "0.85".
std::string number(double value) {
  // The shortest form of a double takes at most 24 characters, so 32 leave room for every value.
  char buf[32];
  // `to_chars` ignores the locale, so the decimal separator is a point on every system.
  const auto [last, ec] = std::to_chars(buf, buf + sizeof buf, value);
  // `to_chars` writes no terminating zero, so the string is built from the range up to `last`. If
  // the conversion fails, the caller gets "?" instead of a half-written number.
  return ec == std::errc{} ? std::string(buf, last) : std::string("?");
}

}  // namespace

// Words the fact that turned out true, not the test as written: a failed `iup_below(10)` reads
// "iup >= 10", and a failed `sword_is(1)` reads "sword != 1". A chain of tests can therefore be
// listed as the conditions that led to an outcome.
std::string test_text(Test test, bool held) {
  // Converted before the switch so that the cases can share it; `none` and `all_endings` have no
  // use for the value.
  const std::string v = number(test.value);
  switch (test.check) {
    case Check::none:
      return "";
    case Check::iup_below:
      // The parentheses are needed, because + binds tighter than ?: and the number would otherwise
      // be added to the second text alone.
      return (held ? "iup < " : "iup >= ") + v;
    case Check::idown_below:
      return (held ? "idown < " : "idown >= ") + v;
    case Check::z5_below:
      return (held ? "z5 < " : "z5 >= ") + v;
    case Check::sword_is:
      return (held ? "sword = " : "sword != ") + v;
    case Check::draw_from:
      // Shows the side of the threshold, not the number drawn, which the test doesn't carry.
      // Equality belongs to the held side, matching the >= in `holds`.
      return (held ? "r >= " : "r < ") + v;
    case Check::all_endings:
      // The range is fixed text and must follow the loop in `all_endings_found`, which stops at
      // 32: ending 33 is the one this test opens, so it can't be a condition for itself.
      return held ? "endings 1-32 found" : "endings 1-32 not all found";
  }
  // Reached only by a value that is none of the cases above. The switch has no default, so
  // compilers can warn when a new kind of test is added without its wording here.
  return "";
}

}  // namespace tambrik::story
