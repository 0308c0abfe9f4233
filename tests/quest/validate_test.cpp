// The content check: clean on the real quest file, and each broken form named by its key.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "quest/tables.h"
#include "quest/validate.h"
#include "quest_support.h"

namespace tambrik::quest {
namespace {

using testing::real_content;

// Turns a list of faults into text with one line per fault. An empty list becomes " none", which
// reads well in a message and gives the tests a fixed value to compare with.
std::string describe(const std::vector<content::Fault>& faults) {
  std::string out;
  for (const content::Fault& f : faults) out += "\n  " + f.file + ": " + f.key + ": " + f.what;
  return out.empty() ? " none" : out;
}

TEST(QuestValidate, TheRealQuestFileIsClean) {
  // Comparing the description instead of the number of faults makes a failure print every fault
  // with its key. The loader's own faults come first, as the check below works on what the loader
  // produced.
  EXPECT_EQ(describe(real_content().faults), " none") << "the loader's faults";
  EXPECT_EQ(describe(validate(real_content().quest)), " none");
}

// One way to damage the real quest and the fault that must follow from it.
struct BrokenCase {
  std::string_view name;
  std::function<void(content::Quest&)> harm;
  // "lists.b1[0]" blames a single entry and "lists.b1" the list as a whole, as for a wrong count;
  // pieces are named as "pieces." and their key.
  std::string_view key;
  std::string_view what;  // a part of the fault's text
};

// at() throws for an unknown list or index, so a mistyped case stops the test instead of quietly
// adding a list. The cases that need an unknown key add it with [] themselves.
void set_entry(content::Quest& q, const char* list, std::size_t i, std::string text) {
  q.lists.at(list).at(i) = std::move(text);
}

// The counts in the messages follow from a single edit: b4 has two entries ending with a comma,
// and turning entry 0 into another gives "3 entries ending with a comma, want 2". No one entry is
// to blame there, so the key is the list. A repeated entry is reported at the later of the two. In
// the torn UTF-8 case ten Cyrillic letters of two bytes each come first, so the stray byte is at
// offset 20.
TEST(QuestValidate, EachBrokenFormIsNamedByItsKey) {
  using Q = content::Quest;
  // clang-format off
  const BrokenCase kCases[] = {
    {"a list one short",       [](Q& q) { q.lists.at("b1").pop_back(); },                    "lists.b1",    "has 15 entries, want 16"},
    {"a list missing",         [](Q& q) { q.lists.erase("c7"); },                            "lists.c7",    "is missing"},
    {"opening without blank",  [](Q& q) { set_entry(q, "b1", 0, "Хочу"); },                  "lists.b1[0]", "must end with \" \""},
    {"opening lower case",     [](Q& q) { set_entry(q, "b1", 0, "хочу "); },                 "lists.b1[0]", "must start with a capital letter"},
    {"two blanks",             [](Q& q) { set_entry(q, "b1", 0, "Хочу  "); },                "lists.b1[0]", "two blanks in a row"},
    {"place capitalised",      [](Q& q) { set_entry(q, "c1", 0, "Холодильник"); },           "lists.c1[0]", "must start with a lower-case letter"},
    {"place with a blank",     [](Q& q) { set_entry(q, "c1", 0, "холодильник "); },          "lists.c1[0]", "must not end with a blank"},
    {"too few multi-word",     [](Q& q) { set_entry(q, "c1", 2, "бак"); },                   "lists.c1",    "3 entries of several words, want 4"},
    {"one preposition short",  [](Q& q) { set_entry(q, "g1", 14, "сесть"); },                "lists.g1",    "1 entries ending with a preposition, want 2"},
    {"g3 without preposition", [](Q& q) { set_entry(q, "g3", 0, "засунуть"); },              "lists.g3[0]", "followed by a preposition"},
    {"a name in lower case",   [](Q& q) { set_entry(q, "c3", 0, "вася"); },                  "lists.c3",    "7 entries capitalised (proper names), want 8"},
    {"hearsay that ends oddly",[](Q& q) { set_entry(q, "b4", 0, "Говорят "); },              "lists.b4[0]", "conjunction, a comma or a particle"},
    {"hearsay count off",      [](Q& q) { set_entry(q, "b4", 0, "По слухам, "); },           "lists.b4",    "3 entries ending with a comma, want 2"},
    {"verdict without blank",  [](Q& q) { set_entry(q, "g4", 0, "— великий философ"); },     "lists.g4[0]", "must start with \" \""},
    {"a third verdict with !", [](Q& q) { set_entry(q, "g4", 0, " — великий философ!"); },   "lists.g4",    "3 entries ending with \"!\", want 2"},
    {"verdict ends with stop", [](Q& q) { set_entry(q, "g4", 0, " — великий философ."); },   "lists.g4[0]", "must end with a letter or with one \"!\""},
    {"address without comma",  [](Q& q) { set_entry(q, "b7", 0, "Эй "); },                   "lists.b7[0]", "must end with \", \""},
    {"exclamation without !",  [](Q& q) { set_entry(q, "g7", 0, ", верни немедленно"); },    "lists.g7[0]", "must end with \"!\""},
    {"a second ?!",            [](Q& q) { set_entry(q, "g7", 0, ", верни немедленно?!"); },  "lists.g7",    "2 entries ending with \"?!\", want 1"},
    {"exclamation !!",         [](Q& q) { set_entry(q, "g7", 0, ", верни немедленно!!"); },  "lists.g7[0]", "right after a letter"},
    {"predicate with a stop",  [](Q& q) { set_entry(q, "c4", 0, "жует галстук."); },         "lists.c4[0]", "must end with a letter, without any mark"},
    {"an ampersand",           [](Q& q) { set_entry(q, "c6", 0, "болвана & ко"); },          "lists.c6[0]", "\"&\", which would break the share link"},
    {"a plus",                 [](Q& q) { set_entry(q, "c5", 0, "съедает+"); },              "lists.c5[0]", "\"+\", which would break the share link"},
    {"a double quote",         [](Q& q) { set_entry(q, "c7", 0, "нос\"а\""); },              "lists.c7[0]", "double quotation mark"},
    {"a repeated entry",       [](Q& q) { set_entry(q, "c2", 1, q.lists.at("c2")[0]); },     "lists.c2[1]", "repeats entry 0"},
    {"torn UTF-8",             [](Q& q) { set_entry(q, "c1", 0, "холодильни\xD0"); },        "lists.c1[0]", "invalid UTF-8 at byte 20"},
    {"a line break",           [](Q& q) { set_entry(q, "c4", 0, "жует\nгалстук"); },         "lists.c4[0]", "line break (U+000A)"},
    {"an empty entry",         [](Q& q) { set_entry(q, "c7", 0, ""); },                      "lists.c7[0]", "is empty"},
    {"a piece missing",        [](Q& q) { q.pieces.erase("story_thought"); },                "pieces.story_thought", "is missing"},
    {"a hash in a piece",      [](Q& q) { q.pieces.at("story_cry") = ". Уходя, я крикнул #1: "; }, "pieces.story_cry", "\"#\""},
    {"mood without its stop",  [](Q& q) { q.pieces.at("stage4_mood") = " обиделся"; },      "pieces.stage4_mood", "must end with \".\""},
    {"boast in lower case",    [](Q& q) { q.pieces.at("boast_opening") = "да я тебе "; },    "pieces.boast_opening", "must start with a capital letter"},
    {"insult without !",       [](Q& q) { q.pieces.at("insult_closing") = " кусок"; },       "pieces.insult_closing", "must end with \"!\""},
    {"remark without comma",   [](Q& q) { q.pieces.at("remark_opening") = "Прощай "; },      "pieces.remark_opening", "must end with \", \""},
    {"thought without dash",   [](Q& q) { q.pieces.at("story_thought") = ", подумал я. Тут вошел "; }, "pieces.story_thought", "must start with \", — \""},
    {"sentence without stop",  [](Q& q) { q.pieces.at("story_address") = " Я заговорил "; }, "pieces.story_address", "must end with \". \""},
    {"stop, then lower case",  [](Q& q) { q.pieces.at("stage4_this") = ". этот "; },         "pieces.stage4_this", "capital letter after \". \""},
    {"a misspelt piece",       [](Q& q) { q.pieces["stage1_openin"] = "Вы "; },              "pieces.stage1_openin", "is not a piece the quest uses"},
    {"a list of no slot",      [](Q& q) { q.lists["b2"] = {"Хочу "}; },                      "lists.b2",    "is not a list the quest draws from"},
  };
  // clang-format on
  for (const BrokenCase& c : kCases) {
    SCOPED_TRACE(std::string(c.name));
    // A new copy for each case, so that the damage of one does not carry over to the next and the
    // shared content stays as loaded.
    content::Quest q = real_content().quest;
    c.harm(q);
    const std::vector<content::Fault> faults = validate(q);
    // One edit can break several rules at once, so the expected fault only has to be among those
    // found; further ones are accepted and show up in the message if the case fails.
    const bool found = std::any_of(faults.begin(), faults.end(), [&](const content::Fault& f) {
      // File and key must match exactly, the wording only in part, so a message can be extended
      // without touching the table.
      return f.file == "ru/quest.toml" && f.key == c.key && f.what.find(c.what) != std::string::npos;
    });
    EXPECT_TRUE(found) << "want " << c.key << ": ..." << c.what << "...\ngot:" << describe(faults);
  }
}

// With nothing filled in, each list and each piece must be reported as missing exactly once. The
// exact sum also fails if a missing list draws a second fault, say for its number of entries, or
// if a key is skipped.
TEST(QuestValidate, AnEmptyQuestNamesEveryListAndPiece) {
  const std::vector<content::Fault> faults = validate(content::Quest{});
  EXPECT_EQ(faults.size(), kListCount + kPieceCount) << describe(faults);
}

}  // namespace
}  // namespace tambrik::quest
