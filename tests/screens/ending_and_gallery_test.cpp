// The ending screen and the two gallery pages, through the real runtime.
#include <gtest/gtest.h>

#include "controls/ending_tile.h"
#include "harness.h"

namespace tambrik::testing {
namespace {

using engine::DrawOp;

// Starts with no ending on record, so ending 3, reached from page 6c by its second button, counts
// as new. The tile must be there exactly once before its number, badge and caption are checked.
TEST(EndingScreen, ANewEndingShowsItsTileNumberAndBadge) {
  Harness h;
  h.story_at("6c");
  h.tap("button2");
  ASSERT_EQ(h.rt.screen(), "main_end");
  const auto tiles = h.named("ending_tile");
  ASSERT_EQ(tiles.size(), 1u);
  const auto* tile = dynamic_cast<const controls::EndingTile*>(tiles[0]);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->ending(), 3);
  EXPECT_EQ(tiles[0]->pos, (engine::Point{355, 840}));
  EXPECT_EQ(tiles[0]->look->name, "tile_reached");
  const DrawOp* number = h.text("3");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->font, engine::Font::number);
  // The number is placed by its own coordinates, 5 to the left of the tile's 355 and at the same
  // height.
  EXPECT_EQ(number->x, 350);
  EXPECT_EQ(number->y, 840);
  EXPECT_EQ(number->wrap, 200);
  EXPECT_EQ(number->colour, 0u);
  const auto pics = h.pictures();
  EXPECT_NE(std::find(pics.begin(), pics.end(), "badge_ru"), pics.end());
  const DrawOp* end = h.text("ru end text 3");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->colour, 1u);
  EXPECT_FLOAT_EQ(end->alpha, 0.8f);
  EXPECT_NE(h.text("ru common.main_menu"), nullptr);
  // Touching the tile only brings up the caption of ending 3; the player stays on the ending
  // screen.
  h.tap("ending_tile");
  EXPECT_EQ(h.fake.log.back(), "message ru caption 3");
  EXPECT_EQ(h.rt.screen(), "main_end");
}

TEST(EndingScreen, AKnownEndingShowsOnlyItsTextAndTheButton) {
  // Ending 3 is already in the record, so reaching it again is not new. The choice from 6c must go
  // on leading to ending 3, the only one listed here, or the tile would come back.
  Harness h(Harness::Files{{"game", "[data]\nlung=1\n"}, {"endings.ini", "[1]\n3=1\n"}});
  h.story_at("6c");
  h.tap("button1");
  ASSERT_EQ(h.rt.screen(), "main_end");
  EXPECT_TRUE(h.named("ending_tile").empty());
  // The two texts are the ending's own and the button's label; a tile number would make a third.
  EXPECT_EQ(h.texts().size(), 2u);
  const auto pics = h.pictures();
  EXPECT_EQ(std::find(pics.begin(), pics.end(), "badge_ru"), pics.end());
}

TEST(EndingScreen, TheRussianEndingWrapsAsItsRecordSays) {
  Harness h;
  h.story_at("6f");
  h.tap("button2");
  ASSERT_EQ(h.world.game.node(), "6k");
  EXPECT_EQ(h.text("ru end text 8")->wrap, 660);
}

TEST(EndingScreen, TheTrueWayOutIsEndingThirtyThree) {
  std::string all = "[1]\n";
  // Builds "1=1" to "32=1", leaving 33 as the one ending not yet found.
  for (int n = 1; n <= 32; ++n) all += std::to_string(n) + "=1\n";
  Harness h(Harness::Files{{"game", "[data]\nlung=0\n"}, {"endings.ini", all}});
  h.tap("start");
  h.tap("button3");
  EXPECT_EQ(h.world.game.node(), "xxx");
  ASSERT_EQ(h.named("ending_tile").size(), 1u);
  EXPECT_NE(h.text("33"), nullptr);
  const auto pics = h.pictures();
  EXPECT_NE(std::find(pics.begin(), pics.end(), "badge_en"), pics.end());
  // The first visit has recorded 33, so the same route through the same running game now shows no
  // tile.
  h.tap("back");
  h.tap("start");
  h.tap("button3");
  EXPECT_TRUE(h.named("ending_tile").empty()) << "the second time it is not new";
}

TEST(Gallery, PageButtonsOfTheShownPageAreDimmedAndDeaf) {
  // Endings 20 and 21 sit on either side of the page break: the first page holds 1 to 20, the
  // second 21 to 33.
  Harness h(Harness::Files{{"game", "[data]\nlung=1\n"}, {"endings.ini", "[1]\n4=1\nmsg=1\n20=1\n21=1\n"}});
  h.tap("endings");
  ASSERT_EQ(h.rt.screen(), "room_endings");
  EXPECT_EQ(h.rt.find("back1")->look->name, "small_button_inactive");
  const DrawOp* back = h.text("ru gallery.back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->colour, 1u);
  EXPECT_FLOAT_EQ(back->alpha, 0.6f);
  EXPECT_EQ(back->wrap, engine::kNoWrap);
  EXPECT_FLOAT_EQ(h.text("ru gallery.forward")->alpha, 1.0f);
  EXPECT_EQ(h.text("ru common.main_menu")->wrap, 2000);
  EXPECT_NE(h.text("4"), nullptr);
  EXPECT_NE(h.text("20"), nullptr);
  EXPECT_EQ(h.text("21"), nullptr);
  // With the log emptied first, an empty log after the tap shows that the dimmed button does not
  // even click.
  h.fake.log.clear();
  h.tap("back1");
  EXPECT_TRUE(h.fake.log.empty());
  EXPECT_EQ(h.rt.screen(), "room_endings");

  h.tap("forward");
  ASSERT_EQ(h.rt.screen(), "endings1");
  EXPECT_EQ(h.world.game.end1, 2);
  EXPECT_EQ(h.rt.find("forward")->look->name, "small_button_inactive");
  EXPECT_FLOAT_EQ(h.text("ru gallery.forward")->alpha, 0.6f);
  EXPECT_NE(h.text("21"), nullptr);
  // Endings 4 and 20 are reached, so their numbers would be drawn if tiles of the first page were
  // still showing.
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(h.text(std::to_string(n)), nullptr) << n;
  // 33 endings less the 20 on the first page.
  EXPECT_EQ(h.named("ending_tile").size(), 13u);

  // Emptied again so that the click count covers the back key alone, which leaves the gallery
  // silently.
  h.fake.log.clear();
  h.rt.back_key();
  EXPECT_EQ(h.rt.screen(), "menu");
  EXPECT_EQ(h.fake.count("click"), 0);
  // The gallery was left from its second page, yet it opens on the first, and end1 goes from 2
  // back to 1.
  h.tap("endings");
  EXPECT_EQ(h.rt.screen(), "room_endings");
  EXPECT_EQ(h.world.game.end1, 1);
}

TEST(Gallery, TilesOfUnreachedEndingsIgnoreTouchesAndReachedOnesShowCaptions) {
  Harness h(Harness::Files{{"game", "[data]\nlung=0\n"}, {"endings.ini", "[1]\n2=1\n"}});
  h.tap("endings");
  std::vector<engine::Object*> tiles = h.named("ending_tile");
  ASSERT_EQ(tiles.size(), 20u);
  // Tiles come in order of ending number from 1, so index 0 is ending 1 and index 1 is ending 2,
  // the only one on record.
  engine::Object* unreached = tiles[0];
  engine::Object* reached = tiles[1];
  EXPECT_EQ(unreached->look->name, "tile_unreached");
  EXPECT_EQ(reached->look->name, "tile_reached");
  h.fake.log.clear();
  h.tap_at(unreached->area().centre());
  EXPECT_TRUE(h.fake.log.empty());
  EXPECT_EQ(unreached->look->name, "tile_unreached");

  // A press let go away from the tile is called off: the look returns to normal and one click is
  // logged, but no caption message.
  h.rt.press(reached->area().centre());
  EXPECT_EQ(reached->look->name, "tile_pressed");
  h.rt.release({700, 1270});
  EXPECT_EQ(reached->look->name, "tile_reached");
  EXPECT_EQ(h.fake.log, std::vector<std::string>{"click"});

  // Pressed and released on the tile, the touch counts; lung=0 makes the caption English.
  h.tap_at(reached->area().centre());
  EXPECT_EQ(h.fake.log.back(), "message en caption 2");
  EXPECT_EQ(reached->look->name, "tile_reached");
}

}  // namespace
}  // namespace tambrik::testing
