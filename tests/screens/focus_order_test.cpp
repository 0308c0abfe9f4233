// The keyboard focus on every screen of the game: the order Tab walks, each button's
// label as speech and a screen reader read it, and where the focus starts.
#include <gtest/gtest.h>

#include <functional>

#include "../quest/quest_support.h"
#include "engine/focus.h"
#include "harness.h"
#include "screens/focus_style.h"

namespace tambrik::testing {
namespace {

struct Screen {
  const char* name;
  Harness::Files files;
  std::function<void(Harness&)> go;  // from the menu to the screen
  std::vector<std::string> order;    // "object: label" in Tab order; "*" for any label but none
  const char* starts_on;
};

// A tile names itself: found or not found yet, with its number.
std::vector<std::string> tiles(int first, int last, int found) {
  std::vector<std::string> out;
  for (int n = first; n <= last; ++n)
    out.push_back("ending_tile: ru " + std::string(n == found ? "found " : "locked ") + std::to_string(n));
  return out;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Harness::Files kRussian{{"game", "[data]\nlung=1\n"}};
const Harness::Files kEndingThreeFound{{"game", "[data]\nlung=1\n"}, {"endings.ini", "[1]\n3=1\n"}};

TEST(FocusOrder, EveryScreenInReadingOrder) {
  // The button to the page shown says it cannot act.
  const std::vector<std::string> first_page_buttons = {
      "back1: ru ru gallery.back unavailable", "forward: ru gallery.forward", "back: ru common.main_menu"};
  const std::vector<std::string> second_page_buttons = {
      "back1: ru gallery.back", "forward: ru ru gallery.forward unavailable", "back: ru common.main_menu"};
  const Screen screens[] = {
      {"menu",
       kRussian,
       [](Harness&) {},
       {"start: ru menu.start", "custom: ru menu.custom", "endings: ru menu.endings",
        "exit_obj: ru menu.rate", "vk: ru menu.group", "more: ru menu.more", "music: ru menu.music",
        "language_toggle: ru access.language"},
       "start"},
      {"lungu",
       {},
       [](Harness&) {},
       {"russian_button: ru language.russian", "english_button: ru language.english"},
       "russian_button"},
      {"main",
       kRussian,
       [](Harness& h) { h.story_at("2a"); },
       {"button1: ru label 1 2a", "button2: ru label 2 2a", "button3: ru label 3 2a"},
       "button1"},
      // The hidden text leads the page but is its secret: the focus starts on the first answer.
      {"main",
       kRussian,
       [](Harness& h) {
         h.story_at("8o");
         h.tap("button1");
       },
       {"text_button: ru access.hidden_text", "button1: ru label 1 8p", "button2: ru label 2 8p",
        "button3: ru label 3 8p"},
       "button1"},
      {"main_end",
       kRussian,
       [](Harness& h) {
         h.story_at("6c");
         h.tap("button2");
       },
       {"ending_tile: ru found 3", "back: ru common.main_menu"},
       "ending_tile"},
      {"room_endings", kEndingThreeFound, [](Harness& h) { h.tap("endings"); },
       joined(tiles(1, 20, 3), first_page_buttons), "ending_tile"},
      {"endings1", kEndingThreeFound,
       [](Harness& h) {
         h.tap("endings");
         h.tap("forward");
       },
       joined(tiles(21, 33, 3), second_page_buttons), "ending_tile"},
      {"room_custom",
       kRussian,
       [](Harness& h) { h.tap("custom"); },
       {"button1_custom: *", "button2_custom: *", "button3_custom: *"},
       "button1_custom"},
      {"room_custom_end",
       kRussian,
       [](Harness& h) {
         h.tap("custom");
         for (int stage = 1; stage <= 4; ++stage) h.tap("button1_custom");
       },
       {"share: Поделиться", "back: ru common.main_menu"},
       "share"},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    content::Content texts = fixture_content();
    texts.quest = quest::testing::real_content().quest;
    texts.ru.ui.texts["quest.share"] = "Поделиться";
    Harness h(s.files, std::move(texts));
    engine::Focus focus(h.rt, screens::focus_style());
    h.rt.finish_frame();
    s.go(h);
    h.settle();
    ASSERT_EQ(h.rt.screen(), s.name);
    std::vector<std::string> order;
    for (const engine::Object* o : engine::Focus::order(h.rt)) {
      const std::string label = engine::Focus::label(*o, h.rt.last_draw());
      std::string row = o->name() + ": ";
      auto want =
          std::find_if(s.order.begin(), s.order.end(), [&](const std::string& w) { return w == row + "*"; });
      order.push_back(want != s.order.end() && !label.empty() ? row + "*" : row + label);
    }
    EXPECT_EQ(order, s.order);
    // The first button of that name in the order: the first tile, not any tile.
    const std::vector<engine::Object*> buttons = engine::Focus::order(h.rt);
    auto start = std::find_if(buttons.begin(), buttons.end(),
                              [&](const engine::Object* o) { return o->name() == s.starts_on; });
    ASSERT_NE(start, buttons.end());
    EXPECT_EQ(focus.focused(), *start);
  }
}

}  // namespace
}  // namespace tambrik::testing
