// The quest review: words that lose their ё are named with the spelling they need, words that
// may be written either way are left to the reader, and the g3 report pairs every verb with
// every place.
#include <gtest/gtest.h>

#include <sstream>

#include "quest_review.h"

namespace tambrik::tools {
namespace {

struct YoCase {
  const char* text;
  std::vector<std::string> faults;  // what each fault says, in order
};

const YoCase kYoCases[] = {
    {"жует галстук", {"\"жует галстук\": \"жует\" is written with ё: \"жуёт\""}},
    {"Елки-палки, ", {"\"Елки-палки, \": \"Елки-палки\" is written with ё: \"ёлки-палки\""}},
    {", это было мое!", {"\", это было мое!\": \"мое\" is written with ё: \"моё\""}},
    {" — обладатель черного пояса",
     {"\" — обладатель черного пояса\": \"черного\" is written with ё: \"чёрного\""}},
    {"Ученые доказали, что ", {"\"Ученые доказали, что \": \"Ученые\" is written with ё: \"учёные\""}},
    {"жуёт галстук", {}},            // already right
    {"Ёлки-палки, ", {}},            // a capital Ё too
    {", я все маме расскажу!", {}},  // "все" is a word of its own: the reader decides
    {"плюшевого ежа", {}},           // ёж, but ежа
    {"продает первому встречному",
     {"\"продает первому встречному\": \"продает\" is written with ё: \"продаёт\""}},
    {"съешь еще этих", {"\"съешь еще этих\": \"еще\" is written with ё: \"ещё\""}},
};

TEST(QuestReview, WordsWithoutTheirYoAreNamed) {
  for (const YoCase& c : kYoCases) {
    SCOPED_TRACE(c.text);
    content::Quest q;
    q.lists["c4"] = {"светится в темноте", c.text};
    std::vector<std::string> got;
    for (const content::Fault& f : yo_faults(q)) {
      EXPECT_EQ(f.file, "ru/quest.toml");
      EXPECT_EQ(f.key, "lists.c4[1]");
      got.push_back(f.what);
    }
    EXPECT_EQ(got, c.faults);
  }
}

TEST(QuestReview, PiecesAreReadToo) {
  content::Quest q;
  q.pieces["stage4_mood"] = " идет домой.";
  const std::vector<content::Fault> faults = yo_faults(q);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].key, "pieces.stage4_mood");
}

TEST(QuestReview, EveryG3IsListedWithEveryPlace) {
  content::Quest q;
  q.lists["g3"] = {"засунуть в", "поселить в"};
  q.lists["c1"] = {"шкаф", "лужу", "почтовый ящик"};
  std::ostringstream out;
  print_g3_places(q, out);
  EXPECT_EQ(out.str(),
            "custom quest, every g3 with every c1 place (2 x 3), for reading:\n"
            "  засунуть в: шкаф, лужу, почтовый ящик\n"
            "  поселить в: шкаф, лужу, почтовый ящик\n");
}

}  // namespace
}  // namespace tambrik::tools
