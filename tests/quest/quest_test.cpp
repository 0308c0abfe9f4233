// The quest's texts over many seeds of the real content, the draw order against a scripted
// random source, and the run of the four stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/random.h"
#include "quest/quest.h"
#include "quest_support.h"

namespace tambrik::quest {
namespace {

using testing::real_content;
using testing::ScriptedRandom;

// The quest's texts are built twice from the same draws, once by the code under test and once from
// a table of joints kept here, and must agree for every seed. The same draws then go through
// stored_line, take_quest_choice and assemble_story, following a visit from its first stage to the
// finished story. start_quest comes first in such a run: it resets the stage and returns the draws
// that the later choices must be given. Where the order of drawing matters, a scripted source
// replaces the seeded one and records the sizes asked for.
constexpr int kSeeds = 400;

// One joint of a text: a fixed piece, a slot's draw, or literal punctuation.
struct Joint {
  char kind;  // 'P' piece, 'S' slot, 'N' slot as a nickname (first letter capital), 'T' text
  // A key into the pieces for 'P', a slot's name for 'S' and 'N', and the text itself for 'T'.
  std::string_view what;
};
using Joints = std::vector<Joint>;

// labels[0] belongs to button 1, as in StageText.
struct StageShape {
  int stage;
  Joints narration;
  std::array<Joints, 3> labels;
};

// The stages as the design lays them out, joint by joint.
const std::vector<StageShape>& stage_shapes() {
  // Built once and returned by reference; its views point at string literals, so they stay valid.
  // Where two joints meet with no 'T' blank between them, as b1 and g1 do, the space has to come
  // from the phrases themselves, which joint_faults then checks.
  static const std::vector<StageShape> kShapes = {
      {1,
       {{'P', "stage1_opening"}, {'S', "c1"}, {'P', "stage1_holding"}, {'S', "c2"}, {'T', "."}},
       {Joints{{'S', "b1"}, {'S', "g1"}, {'T', " "}, {'S', "c2"}},
        Joints{{'S', "b2"}, {'S', "g2"}, {'T', " "}, {'S', "c2"}},
        Joints{{'S', "b3"}, {'S', "c2"}, {'T', " "}, {'S', "g3"}, {'T', " "}, {'S', "c1"}}}},
      {2,
       {{'P', "stage2_opening"}, {'S', "c3"}, {'P', "relative"}, {'S', "c4"}, {'T', "."}},
       {Joints{{'S', "b4"}, {'S', "c3"}, {'S', "g4"}}, Joints{{'S', "b5"}, {'S', "c3"}, {'S', "g5"}},
        Joints{{'S', "b6"}, {'S', "c3"}, {'S', "g6"}}}},
      {3,
       {{'P', "stage3_opening"},
        {'S', "c3"},
        {'P', "stage3_taking"},
        {'S', "c2"},
        {'P', "stage3_then"},
        {'S', "c5"},
        {'T', "."}},
       {Joints{{'S', "b7"}, {'S', "c3"}, {'P', "fondness_link"}, {'S', "c2"}, {'T', "!"}},
        Joints{{'S', "b8"}, {'S', "c3"}, {'S', "g7"}}, Joints{{'S', "b9"}, {'S', "c3"}, {'S', "g8"}}}},
      {4,
       {{'P', "stage4_opening"},
        {'S', "c6"},
        {'P', "stage4_body"},
        {'S', "c7"},
        {'P', "stage4_throw"},
        {'S', "c1"},
        {'P', "stage4_this"},
        {'S', "c3"},
        {'P', "stage4_mood"}},
       {Joints{{'P', "boast_opening"}, {'N', "c3"}, {'T', " "}, {'S', "c7"}, {'P', "boast_closing"}},
        Joints{{'S', "b7"}, {'S', "c3"}, {'P', "insult_link"}, {'S', "c6"}, {'P', "insult_closing"}},
        Joints{{'P', "remark_opening"}, {'S', "c3"}, {'T', "."}}}},
  };
  return kShapes;
}

const std::string& slot_text(const Draws& d, std::string_view slot_name) {
  for (const SlotDef& s : kSlots) {
    if (s.name == slot_name) return d[s.slot];
  }
  // A misspelt slot name in the table fails the test instead of quietly shortening the expected
  // text. The empty string is static because the caller receives a reference.
  ADD_FAILURE() << "no slot " << slot_name;
  static const std::string kNone;
  return kNone;
}

std::string build(const Joints& joints, const content::Quest& q, const Draws& d) {
  std::string out;
  for (const Joint& j : joints) {
    // `at` throws on an unknown key, so a piece missing from the content cannot pass as an empty
    // joint.
    if (j.kind == 'P') out += q.pieces.at(std::string(j.what));
    if (j.kind == 'S') out += slot_text(d, j.what);
    if (j.kind == 'N') out += upper_first(slot_text(d, j.what));
    if (j.kind == 'T') out += j.what;
  }
  return out;
}

// Faults of a finished text that no single phrase shows: they appear only at the joints.
std::vector<std::string> joint_faults(std::string_view text) {
  std::vector<std::string> faults;
  // A quoted line that ends in "!" or "?" takes no comma after its closing quote.
  for (std::string_view bad :
       {"  ", " .", " ,", " !", " ?", " :", ",,", "..", "!!", "!.", ".!", ",.", ".,", "!\",", "?\","}) {
    // Each pattern is reported once, however often it occurs. Three dots count as a fault because
    // they contain "..", while the single ellipsis sign and "?!" pass.
    if (text.find(bad) != std::string_view::npos) faults.push_back("holds \"" + std::string(bad) + "\"");
  }
  if (text.starts_with(' ') || text.ends_with(' ')) faults.push_back("blank at an end");
  return faults;
}

TEST(QuestStages, EveryTextIsBuiltFromItsJointsAndReadsCleanly) {
  const content::Quest& q = real_content().quest;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    engine::StdRandom random(seed);
    // One set of draws serves all four stages, as in a real visit: c3 comes back in stages 2, 3
    // and 4 and must be the same text each time.
    const Draws d = draw_slots(q, random);
    for (const StageShape& shape : stage_shapes()) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", stage " + std::to_string(shape.stage));
      const StageText got = stage_text(q, d, shape.stage);
      EXPECT_EQ(got.narration, build(shape.narration, q, d));
      EXPECT_EQ(joint_faults(got.narration), std::vector<std::string>{}) << got.narration;
      // This also catches an empty narration, in which joint_faults finds nothing.
      EXPECT_TRUE(got.narration.ends_with(".")) << got.narration;
      for (std::size_t b = 0; b < 3; ++b) {
        EXPECT_EQ(got.labels[b], build(shape.labels[b], q, d)) << "button " << b + 1;
        EXPECT_EQ(joint_faults(got.labels[b]), std::vector<std::string>{}) << got.labels[b];
      }
    }
  }
}

TEST(QuestStages, OutsideTheFourStagesNothingIsShown) {
  const content::Quest& q = real_content().quest;
  engine::StdRandom random(7);
  const Draws d = draw_slots(q, random);
  // The neighbours 0 and 5 catch a bound that is off by one; -1 and 100 lie well outside.
  for (int stage : {0, 5, -1, 100}) {
    SCOPED_TRACE(stage);
    const StageText t = stage_text(q, d, stage);
    EXPECT_EQ(t.narration, "");
    EXPECT_EQ(t.labels, (std::array<std::string, 3>{}));
    EXPECT_EQ(stored_line(q, d, stage, 1), "");
  }
  // Buttons count from 1 to 3, so 0 and 4 are the first numbers outside on either side.
  EXPECT_EQ(stored_line(q, d, 1, 0), "");
  EXPECT_EQ(stored_line(q, d, 1, 4), "");
}

TEST(QuestStoredLines, StagesOneToThreeStoreTheLabel) {
  const content::Quest& q = real_content().quest;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    engine::StdRandom random(seed);
    const Draws d = draw_slots(q, random);
    for (int stage = 1; stage <= 3; ++stage) {
      const StageText t = stage_text(q, d, stage);
      for (int b = 1; b <= 3; ++b) {
        // Buttons count from 1 and labels from 0.
        EXPECT_EQ(stored_line(q, d, stage, b), t.labels[static_cast<std::size_t>(b - 1)])
            << "seed " << seed << ", stage " << stage << ", button " << b;
      }
    }
  }
}

TEST(QuestStoredLines, StageFourStoresEveryLineWithoutFinalPunctuation) {
  const content::Quest& q = real_content().quest;
  const std::string& boast = q.pieces.at("boast_opening");
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    engine::StdRandom random(seed);
    const Draws d = draw_slots(q, random);
    const StageText t = stage_text(q, d, 4);

    // Button 1: the address in front, then the label with a lower-case start.
    const std::string first = stored_line(q, d, 4, 1);
    // The line is the b7 draw followed by the lowered label. The draw is cut off by its length, so
    // this must hold before the substr.
    ASSERT_TRUE(first.starts_with(d[Slot::b7])) << first;
    const std::string rest = first.substr(d[Slot::b7].size());
    EXPECT_EQ(rest, lower_first(t.labels[0]));
    // Had lower_first done nothing, the comparison above would still agree; this one shows that
    // the opening letter really changed.
    EXPECT_NE(rest.substr(0, boast.size()), boast) << "the boast keeps its capital: " << rest;

    // Buttons 2 and 3: the label less its "!" and its full stop.
    ASSERT_TRUE(t.labels[1].ends_with("!")) << t.labels[1];
    // Both marks are one byte in UTF-8, so dropping the last byte leaves the Cyrillic before it
    // whole.
    EXPECT_EQ(stored_line(q, d, 4, 2), t.labels[1].substr(0, t.labels[1].size() - 1));
    ASSERT_TRUE(t.labels[2].ends_with(".")) << t.labels[2];
    EXPECT_EQ(stored_line(q, d, 4, 3), t.labels[2].substr(0, t.labels[2].size() - 1));

    // The story puts its own "!" after the stored line, so a mark left here would be doubled.
    // Checking one byte is enough: the last byte of a Cyrillic letter is above the ASCII range and
    // cannot match.
    for (int b = 1; b <= 3; ++b) {
      const std::string line = stored_line(q, d, 4, b);
      EXPECT_TRUE(std::string_view(".!?,:").find(line.back()) == std::string_view::npos)
          << "button " << b << ": " << line;
    }
  }
}

// Serves both directions: lowering in the next test, raising in the one after it.
struct LowerCase {
  std::string_view in;
  std::string_view want;
};

// One fixed step on the second byte would not do. Д (D0 94) becomes д (D0 B4) under the same lead
// byte, but Я (D0 AF) becomes я (D1 8F) and Ё (D0 81) becomes ё (D1 91), where the lead byte
// changes as well.
TEST(QuestStoredLines, LowerFirstLowersOneCapitalInUtf8) {
  // clang-format off
  const LowerCase kCases[] = {
    {"Да я",   "да я"},     // two-byte Cyrillic, the common run
    {"Ёлки",   "ёлки"},     // Ё lies outside А..Я
    {"Я",      "я"},        // the last of the run
    {"Ять",    "ять"},
    {"Apple",  "apple"},
    {"уже",    "уже"},      // already lower case
    {"— Да",   "— Да"},     // not a letter: unchanged, and nothing further is touched
    {"",       ""},
    {"\xD0",   "\xD0"},     // a torn sequence stays as it was
  };
  // clang-format on
  for (const LowerCase& c : kCases) EXPECT_EQ(lower_first(c.in), c.want) << "in: " << c.in;
}

// The way back crosses lead bytes too: я (D1 8F) becomes Я (D0 AF), while п (D0 BF) stays under D0
// as П (D0 9F). Only the first character counts, so a leading quote is not skipped to reach the
// letter behind it.
TEST(QuestStoredLines, UpperFirstRaisesOneSmallLetterInUtf8) {
  // clang-format off
  const LowerCase kCases[] = {
    {"пингвин", "Пингвин"},   // the common run а..я
    {"ёж",      "Ёж"},        // ё lies outside а..я
    {"яма",     "Яма"},
    {"élan",    "Élan"},
    {"Вася",    "Вася"},      // already a capital
    {"ßtraße",  "ßtraße"},    // no capital of its own here: unchanged
    {"\"гном",  "\"гном"},    // not a letter first: unchanged
    {"",        ""},
    {"\xD0",    "\xD0"},
  };
  // clang-format on
  for (const LowerCase& c : kCases) EXPECT_EQ(upper_first(c.in), c.want) << "in: " << c.in;
}

TEST(QuestStoredLines, TheGrandfathersNicknameIsCapitalisedWhereverTheBoastGoes) {
  const content::Quest& q = real_content().quest;
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    engine::StdRandom random(seed);
    Draws d = draw_slots(q, random);
    // Overwritten after the draw, which works because stage_text and stored_line read the slot
    // from `d`. Two lower-case words show that only the first of them gains a capital.
    d.text[index(Slot::c3)] = "говорящий енот";
    const StageText t = stage_text(q, d, 4);
    EXPECT_NE(t.labels[0].find(" Говорящий енот "), std::string::npos) << t.labels[0];
    // Storing the line lowers only the label's first letter; the nickname stands further in and
    // keeps its capital.
    EXPECT_NE(stored_line(q, d, 4, 1).find(" Говорящий енот "), std::string::npos);
    // Everywhere else he stays a common noun.
    EXPECT_NE(t.narration.find("Этот говорящий енот "), std::string::npos) << t.narration;
    EXPECT_NE(t.labels[2].find("говорящий енот."), std::string::npos) << t.labels[2];
  }
}

std::size_t occurrences(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  // The search resumes after the whole match, so overlaps are not counted: "aa" occurs once in
  // "aaa". `what` must not be empty, or the search would not move on.
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
    ++n;
  return n;
}

// The four quoted speeches, in order.
std::vector<std::string> speeches(std::string_view story) {
  std::vector<std::string> out;
  // Quotes are taken in pairs, so a "b" c "d" gives b and d. An opening quote with no partner ends
  // the search and adds nothing.
  for (std::size_t open = story.find('"'); open != std::string_view::npos;) {
    const std::size_t close = story.find('"', open + 1);
    if (close == std::string_view::npos) break;
    out.emplace_back(story.substr(open + 1, close - open - 1));
    open = story.find('"', close + 1);
  }
  return out;
}

std::string without_speeches(std::string_view story) {
  std::string out;
  bool inside = false;
  for (char c : story) {
    // Going byte by byte is sound in UTF-8, where the quote's byte does not occur inside a longer
    // character. The quotes themselves are left out as well.
    if (c == '"') inside = !inside;
    if (!inside && c != '"') out.push_back(c);
  }
  return out;
}

TEST(QuestStory, HoldsFourSpeechesThePlaceTwiceAndOneClosingMark) {
  const content::Quest& q = real_content().quest;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    engine::StdRandom random(seed);
    state::Game g;
    // The same source goes on to choose the buttons below, so one seed fixes both the texts and
    // the path through them.
    const Draws d = start_quest(g, q, random);
    std::vector<int> buttons;
    // Each choice moves the stage on by one, so the loop ends after the fourth, and `buttons` has
    // a last entry for the message below.
    while (stage_of(g) >= 1 && stage_of(g) <= kStageCount) {
      buttons.push_back(static_cast<int>(random.pick(3)) + 1);
      take_quest_choice(g, q, d, buttons.back());
    }
    const std::string story = assemble_story(q, g);
    SCOPED_TRACE(story);

    EXPECT_EQ(occurrences(story, "\""), 8u);
    // The choices of stages 1 to 4 are stored in s[3], s[5], s[7] and s[10]; only the last gains a
    // mark on its way into the story.
    EXPECT_EQ(speeches(story), (std::vector<std::string>{g.s[3], g.s[5], g.s[7], g.s[10] + "!"}));
    // The first speech may name the place too; the narration names it exactly twice.
    EXPECT_EQ(occurrences(without_speeches(story), g.s[1]), 2u) << "place: " << g.s[1];
    EXPECT_TRUE(story.starts_with(q.pieces.at("story_opening") + g.s[1]));
    EXPECT_TRUE(story.ends_with(g.s[1] + q.pieces.at("story_cry") + "\"" + g.s[10] + "!\""));
    ASSERT_TRUE(story.ends_with("!\""));
    // The story ends in an exclamation mark and a quote, so the third byte from the end is the
    // last one of s[10]. The assertion above makes sure of those two before the index is used.
    EXPECT_EQ(std::string_view(".!?,:; ").find(story[story.size() - 3]), std::string_view::npos)
        << "two marks close the last speech (button " << buttons.back() << ")";
    EXPECT_EQ(joint_faults(story), std::vector<std::string>{});
  }
}

// `joint` is put in as the text of the story piece that follows the quote, and `what` only names
// the case in a failure.
struct AttributionCase {
  const char* what;
  const char* quoted;
  const char* joint;
  const char* want;  // the quote and its attribution as the story shows them
};

// After "!", "?", "?!" or an ellipsis the comma of the joint goes; after a bare line it stays,
// and a joint that opens without a comma is left as it is.
// clang-format off
const AttributionCase kAttributions[] = {
    // what                quoted line                joint            want
    {"no mark of its own", "Вася ест суп вилкой",     ", — сказал я.", "\"Вася ест суп вилкой\", — сказал я."},
    {"exclamation",        "Вася — настоящий герой!", ", — сказал я.", "\"Вася — настоящий герой!\" — сказал я."},
    {"question",           "Ты кто?",                 ", — сказал я.", "\"Ты кто?\" — сказал я."},
    {"question and cry",   "Ты что творишь?!",        ", — сказал я.", "\"Ты что творишь?!\" — сказал я."},
    {"three dots",         "Ну...",                   ", — сказал я.", "\"Ну...\" — сказал я."},
    {"ellipsis sign",      "Ну\u2026",                ", — сказал я.", "\"Ну\u2026\" — сказал я."},
    {"no comma to drop",   "Караул!",                 " — заорал я.",  "\"Караул!\" — заорал я."},
};
// clang-format on

TEST(QuestStory, TheAttributionAfterAQuoteEndingInItsOwnMarkHasNoComma) {
  for (const AttributionCase& c : kAttributions) {
    SCOPED_TRACE(c.what);
    for (const char* joint_piece : {"story_thought", "story_speech", "story_shout"}) {
      // Only the piece under test is filled in, so the expected text can come from nowhere else.
      content::Quest q;
      q.pieces[joint_piece] = c.joint;
      state::Game g;
      // The other speeches get a plain dash: not empty, and without a closing mark that would set
      // off the same rule.
      for (std::size_t s : {3u, 5u, 7u}) g.s[s] = "-";
      // The thought follows the line of stage 1, the speech that of stage 2 and the shout that of
      // stage 3.
      const std::size_t quoted = std::string_view(joint_piece) == "story_thought"  ? 3
                                 : std::string_view(joint_piece) == "story_speech" ? 5
                                                                                   : 7;
      g.s[quoted] = c.quoted;
      EXPECT_NE(assemble_story(q, g).find(c.want), std::string::npos)
          << joint_piece << ": " << assemble_story(q, g);
    }
  }
}

TEST(QuestDraws, SlotsAreDrawnInOrderEachFromItsOwnList) {
  // Every list of its own size, so that the size asked for tells which list was drawn from.
  content::Quest q;
  for (std::size_t i = 0; i < kListCount; ++i) {
    std::vector<std::string>& entries = q.lists[std::string(kLists[i].name)];
    // Sizes run 20, 21, 22 and so on, and each entry carries its list's name and its number, such
    // as "b1/3", so both the request and the result show which list was used.
    for (std::size_t k = 0; k < 20 + i; ++k)
      entries.push_back(std::string(kLists[i].name) + "/" + std::to_string(k));
  }
  // One pick for each of the 24 draws. All are below 20, the smallest size, so none is changed by
  // the modulo.
  const std::vector<std::size_t> script = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8,
                                           9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6, 4};
  ScriptedRandom random(script);
  const Draws d = draw_slots(q, random);

  // clang-format off
  struct Expected { std::string_view slot; std::string_view list; };
  // Several slots share a list: b1, b2 and b3 all draw from b1. With the script above, the first
  // pick of 3 gives slot b1 the text "b1/3" and the second pick of 1 gives slot b2 "b1/1".
  const Expected kOrder[] = {
    {"b1", "b1"}, {"b2", "b1"}, {"b3", "b1"}, {"c1", "c1"}, {"c2", "c2"}, {"g1", "g1"}, {"g2", "g1"},
    {"g3", "g3"}, {"c3", "c3"}, {"c4", "c4"}, {"b4", "b4"}, {"b5", "b4"}, {"b6", "b4"}, {"g4", "g4"},
    {"g5", "g4"}, {"g6", "g4"}, {"c5", "c5"}, {"b7", "b7"}, {"b8", "b7"}, {"b9", "b7"}, {"g7", "g7"},
    {"g8", "g7"}, {"c6", "c6"}, {"c7", "c7"},
  };
  // clang-format on
  ASSERT_EQ(random.counts.size(), std::size(kOrder));
  for (std::size_t i = 0; i < std::size(kOrder); ++i) {
    SCOPED_TRACE("draw " + std::to_string(i + 1) + ", slot " + std::string(kOrder[i].slot));
    const std::size_t size = q.lists.at(std::string(kOrder[i].list)).size();
    EXPECT_EQ(random.counts[i], size)
        << "asked a list of " << random.counts[i] << ", want " << kOrder[i].list;
    EXPECT_EQ(slot_text(d, kOrder[i].slot),
              std::string(kOrder[i].list) + "/" + std::to_string(script[i] % size));
  }
}

TEST(QuestDraws, RealListsAreAskedForInDrawOrder) {
  ScriptedRandom random({0});
  draw_slots(real_content().quest, random);
  // The sizes of the real lists in draw order: the fourth, 14, is c1 and the eighth, 6, is g3.
  // Adding a phrase to a list, or removing one, changes its number at every slot that draws from
  // it.
  const std::vector<std::size_t> want = {16, 16, 16, 14, 16, 16, 16, 6,  16, 16, 15, 15,
                                         15, 15, 15, 15, 16, 15, 15, 15, 16, 16, 15, 16};
  EXPECT_EQ(random.counts, want);
}

TEST(QuestDraws, AMissingOrEmptyListGivesAnEmptyTextAndNoPick) {
  // A copy, because the real content is shared by the other tests and is about to be damaged.
  content::Quest q = real_content().quest;
  q.lists.erase("c1");
  q.lists["g3"].clear();
  ScriptedRandom random({1});
  const Draws d = draw_slots(q, random);
  // The two slots are passed over without asking the source at all; a pick from zero entries would
  // divide by zero in ScriptedRandom.
  EXPECT_EQ(random.counts.size(), kSlotCount - 2);
  EXPECT_EQ(d[Slot::c1], "");
  EXPECT_EQ(d[Slot::g3], "");
  // The gap does not upset the slots after it: c2 still gets entry 1 of its own list.
  EXPECT_EQ(d[Slot::c2], q.lists.at("c2")[1]);
}

TEST(QuestRun, StartStoresTheKnownTextsAndEachChoiceItsLine) {
  const content::Quest& q = real_content().quest;
  state::Game g;
  // The level can hold text as well as a number. Leaving a story node in it shows that start_quest
  // replaces it whatever it held.
  g.level = std::string("5r");
  g.s[3] = "left over from an earlier visit";
  // The three picks repeat in turn over all the draws.
  ScriptedRandom random({2, 7, 11});
  const Draws d = start_quest(g, q, random);

  EXPECT_EQ(stage_of(g), 1);
  // These texts depend on the draws alone, so they are stored at the start; 3, 5, 7 and 10 wait
  // for the choices.
  EXPECT_EQ(g.s[1], d[Slot::c1]);
  EXPECT_EQ(g.s[2], d[Slot::c2]);
  EXPECT_EQ(g.s[4], d[Slot::c3] + q.pieces.at("relative") + d[Slot::c4] + ".");
  EXPECT_EQ(g.s[6], d[Slot::c2] + q.pieces.at("conjunction") + d[Slot::c5] + ".");
  EXPECT_EQ(g.s[8], d[Slot::c6]);
  EXPECT_EQ(g.s[9], d[Slot::c7]);

  // clang-format off
  struct Step { int button; std::size_t into; bool over; };
  // `into` is the entry of g.s that the stage's line goes to, and `over` is what the choice must
  // return: true for the fourth only.
  const Step kSteps[] = {
    {3, 3, false},
    {1, 5, false},
    {2, 7, false},
    {1, 10, true},
  };
  // clang-format on
  for (const Step& step : kSteps) {
    const int stage = stage_of(g);
    SCOPED_TRACE("stage " + std::to_string(stage));
    // Worked out before the choice is taken, since taking it moves the stage on.
    const std::string want = stored_line(q, d, stage, step.button);
    EXPECT_EQ(take_quest_choice(g, q, d, step.button), step.over);
    EXPECT_EQ(g.s[step.into], want);
    EXPECT_EQ(stage_of(g), stage + 1);
  }
  EXPECT_EQ(g.level, state::Level(kFinished));

  // Once over, a stray release changes nothing.
  const state::Game before = g;
  EXPECT_FALSE(take_quest_choice(g, q, d, 1));
  EXPECT_EQ(g.s, before.s);
  EXPECT_EQ(g.level, before.level);
}

TEST(QuestRun, NoChoiceIsTakenWhileLevelHoldsAStoryNode) {
  const content::Quest& q = real_content().quest;
  engine::StdRandom random(3);
  const Draws d = draw_slots(q, random);
  state::Game g;
  // A level holding text is a node of the main story, so it counts as stage 0 and no choice
  // applies.
  g.level = std::string("1a");
  EXPECT_EQ(stage_of(g), 0);
  EXPECT_FALSE(take_quest_choice(g, q, d, 1));
  // The line of stage 1 would have gone here.
  EXPECT_EQ(g.s[3], "");
  EXPECT_EQ(g.level, state::Level(std::string("1a")));
}

TEST(QuestRun, EnteringAgainDrawsAnewAndStartsAtStageOne) {
  const content::Quest& q = real_content().quest;
  engine::StdRandom random(11);
  state::Game g;
  const Draws first = start_quest(g, q, random);
  // Two choices bring the first visit to stage 3, so finding stage 1 afterwards shows a real
  // restart.
  take_quest_choice(g, q, first, 1);
  take_quest_choice(g, q, first, 2);
  // The source runs on from where the first visit left it, without a reseed, so the second draw
  // differs.
  const Draws second = start_quest(g, q, random);
  EXPECT_EQ(stage_of(g), 1);
  // All the slots are compared together, because a single one may draw the same phrase twice by
  // chance.
  EXPECT_NE(first.text, second.text);
  EXPECT_EQ(g.s[1], second[Slot::c1]);
}

}  // namespace
}  // namespace tambrik::quest
