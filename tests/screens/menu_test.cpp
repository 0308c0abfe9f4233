// The menu's entry work and start-up, through the real runtime.
#include <gtest/gtest.h>

#include "harness.h"

namespace tambrik::testing {
namespace {

TEST(Menu, EntryWorkRunsInOrderThenGameStartOnce) {
  Harness h(Harness::Files{});
  EXPECT_EQ(h.fake.log,
            (std::vector<std::string>{"screen menu", "reseed", "analytics start 7",
                                      "analytics view Gamestart", "music playing", "screen lungu"}));
  h.tap("russian_button");
  EXPECT_EQ(h.rt.screen(), "menu");
  EXPECT_EQ(h.fake.count("analytics view Gamestart"), 1);
  EXPECT_EQ(h.fake.count("reseed"), 2);
}

TEST(Menu, LabelsAndTitleFollowTheLanguageInTheSameFrame) {
  Harness h;
  EXPECT_NE(h.text("ru menu.start"), nullptr);
  h.rt.press(h.rt.find("language_toggle")->area().centre());
  h.rt.release(h.rt.find("language_toggle")->area().centre());
  h.rt.finish_frame();
  for (const char* key :
       {"menu.start", "menu.custom", "menu.endings", "menu.rate", "menu.group", "menu.more", "menu.music"}) {
    EXPECT_NE(h.text("en " + std::string(key)), nullptr) << key;
    EXPECT_EQ(h.text("ru " + std::string(key)), nullptr) << key;
  }
  const auto pics = h.pictures();
  EXPECT_NE(std::find(pics.begin(), pics.end(), "title_en"), pics.end());
  EXPECT_EQ(std::find(pics.begin(), pics.end(), "title_ru"), pics.end());
  EXPECT_EQ(h.text("en menu.more")->wrap, engine::kNoWrap);
  EXPECT_EQ(h.text("en menu.group")->wrap, 620);
  EXPECT_NE(h.records.files["game"].find("lung=0"), std::string::npos);
}

// Every way of choosing the language stores it at once: a launch killed right after the
// choice opens in that language, and the menu's entry (which reads the file) agrees.
TEST(Menu, EveryLanguageChoiceIsStoredAtOnce) {
  struct Case {
    const char* lung;  // the stored file before; null: the first launch
    const char* tap;
    int rus;
  };
  for (const Case& c : {Case{nullptr, "russian_button", 1}, Case{nullptr, "english_button", 0},
                        Case{"1", "language_toggle", 0}, Case{"0", "language_toggle", 1}}) {
    SCOPED_TRACE(c.tap + std::string(" ") + std::to_string(c.rus));
    Harness h(c.lung ? Harness::Files{{"game", "[data]\nlung=" + std::string(c.lung) + "\n"}}
                     : Harness::Files{});
    h.tap(c.tap);
    EXPECT_EQ(h.world.game.rus, c.rus);
    EXPECT_NE(h.records.files["game"].find("lung=" + std::to_string(c.rus)), std::string::npos)
        << h.records.files["game"];
    h.tap("endings");
    h.tap("back");
    EXPECT_EQ(h.rt.screen(), "menu");
    EXPECT_EQ(h.world.game.rus, c.rus);
  }
}

TEST(Menu, AHandEditedLanguageReadsAsRussian) {
  Harness h(Harness::Files{{"game", "[data]\nlung=7\n"}});
  EXPECT_EQ(h.world.game.rus, 1);
  EXPECT_EQ(h.rt.find("language_toggle")->look->name, "toggle_ru");
}

}  // namespace
}  // namespace tambrik::testing
