// The keyboard focus over real push buttons on a tiny screen: its reading order, its
// moves, the look it draws, and presses that follow each button's own rules.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "../support/fake_services.h"
#include "../support/logging_button.h"
#include "controls/push_button.h"
#include "engine/focus.h"
#include "engine/runtime.h"
#include "engine/speech.h"

namespace tambrik {
namespace {

using engine::Look;
using engine::Point;

constexpr std::array kLooks = {
    Look{"menu_button", 100, 50, 50, 25},
    Look{"menu_button_pressed", 100, 50, 50, 25},
    Look{"ring", 120, 70, 60, 35},
};

using Labelled = testing::LoggingButton;

// Draws the page's own text, which the test changes as a story moves on.
class Page final : public engine::Object {
 public:
  explicit Page(const std::string& text) : Object("page"), text_(text) {}
  void on_draw(engine::Runtime&, engine::DrawList& draw) override { draw.text(text_, 0, 0, engine::kNoWrap); }

 private:
  const std::string& text_;
};

class Heard final : public engine::FocusWatcher {
 public:
  void page_shown(std::string_view page, std::string_view label) override {
    log.push_back("page '" + std::string(page) + "' at " + std::string(label));
  }
  void focus_moved(std::string_view label) override { log.push_back("moved to " + std::string(label)); }
  std::vector<std::string> log;
};

struct Focus : ::testing::Test {
  testing::FakeServices fake;
  engine::Runtime rt{fake.services(), kLooks};
  std::vector<std::string>& log = fake.log;
  std::string page = "first page";
  std::optional<engine::Focus> focus;
  Heard heard;

  engine::ObjectFactory button(std::string name, Point at, bool accept = true, std::string go_to = {}) {
    return [this, name, at, accept, go_to]() -> std::unique_ptr<engine::Object> {
      auto b = std::make_unique<Labelled>(name, log, accept, go_to);
      b->pos = at;
      return b;
    };
  }
  void SetUp() override {
    // Added out of order: the focus follows where they stand, rows from the top, each from the left.
    rt.add_screen(
        {"first",
         {button("row2 right", {400, 300}), button("row1 right", {400, 100}), button("row2 left", {100, 310}),
          button("refuses", {100, 500}, false), button("row1 left", {150, 110}),
          button("leaves", {400, 500}, true, "second"), [this] { return std::make_unique<Page>(page); }}});
    rt.add_screen({"second", {button("only", {300, 300})}});
    engine::FocusStyle style;
    style.ring = [](const engine::Runtime& r, const engine::Object&) { return &r.look("ring"); };
    style.may_start = [](const engine::Object& o) { return o.name() != "row1 left"; };
    focus.emplace(rt, style);
    focus->add_watcher(heard);
    rt.start("first");
    rt.finish_frame();
    log.clear();
  }
  std::string focused() const { return focus->focused() ? focus->focused()->name() : "none"; }
  const controls::PushButton& get(const char* name) {
    return dynamic_cast<const controls::PushButton&>(*rt.find(name));
  }
  std::vector<std::string> rings() const {
    std::vector<std::string> out;
    for (const engine::DrawOp& op : rt.last_draw().ops()) {
      if (op.content == "ring") out.push_back(std::to_string(op.x) + "," + std::to_string(op.y));
    }
    return out;
  }
  void focus_on(const char* name) {
    for (int i = 0; i < 8 && focused() != name; ++i) focus->move(+1);
    ASSERT_EQ(focused(), name);
  }
};

TEST_F(Focus, ReadingOrderIsRowsFromTheTopEachFromTheLeft) {
  std::vector<std::string> names;
  for (const engine::Object* o : engine::Focus::order(rt)) names.push_back(o->name());
  EXPECT_EQ(names, (std::vector<std::string>{"row1 left", "row1 right", "row2 left", "row2 right", "refuses",
                                             "leaves"}));
}

TEST_F(Focus, KeysMoveInReadingOrderAndWrapRound) {
  struct Case {
    const char* name;
    std::vector<int> steps;
    const char* focused;
  };
  // Focus starts on the first button it may start on; the first move only shows it there.
  const Case cases[] = {
      {"no key", {}, "row1 right"},
      {"the first key shows", {+1}, "row1 right"},
      {"then moves", {+1, +1}, "row2 left"},
      {"back to the one before", {-1, -1}, "row1 left"},
      {"past the first, the last", {-1, -1, -1}, "leaves"},
      {"past the last, the first", {+1, +1, +1, +1, +1, +1}, "row1 left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt.press({700, 700});  // a touch hides the focus again
    rt.release({700, 700});
    focus->move(+1);
    focus_on("row1 right");
    rt.press({700, 700});
    rt.release({700, 700});
    for (int step : c.steps) focus->move(step);
    EXPECT_EQ(focused(), std::string(c.focused));
  }
}

TEST_F(Focus, TheRingShowsOnlyAfterAKeyAndGoesAtATouch) {
  const std::vector<engine::DrawOp> untouched = rt.last_draw().ops();
  rt.press({700, 700});
  rt.release({700, 700});
  rt.finish_frame();
  EXPECT_EQ(rt.last_draw().ops(), untouched);  // a touch player's frame, ring or no ring
  focus->move(+1);
  rt.finish_frame();
  EXPECT_EQ(rings(), std::vector<std::string>{"400,100"});
  EXPECT_EQ(rt.last_draw().ops().back().content, "ring");  // over everything else
  rt.press({700, 700});
  rt.finish_frame();
  EXPECT_TRUE(rings().empty());
  EXPECT_EQ(focused(), "row1 right");  // hidden, not lost
}

TEST_F(Focus, AKeyPressIsAPressThenAReleaseUnderTheButtonsRules) {
  focus_on("row2 left");
  focus->press();
  EXPECT_EQ(log, std::vector<std::string>{"click"});
  EXPECT_EQ(get("row2 left").pressed, 1);
  EXPECT_EQ(rt.find("row2 left")->look->name, "menu_button_pressed");
  focus->move(+1);  // the focus may move; the release still belongs to the button pressed
  focus->release();
  EXPECT_EQ(log, (std::vector<std::string>{"click", "act row2 left"}));
  EXPECT_EQ(get("row2 left").pressed, 0);
  EXPECT_EQ(rt.find("row2 left")->look->name, "menu_button");
}

TEST_F(Focus, ARefusedPressStaysRefused) {
  focus_on("refuses");
  focus->press();
  focus->release();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(get("refuses").pressed, 0);
  EXPECT_EQ(rt.find("refuses")->look->name, "menu_button");
}

TEST_F(Focus, APressRightAfterASwitchIsIgnoredWithItsRelease) {
  focus_on("leaves");
  focus->press();
  focus->release();
  ASSERT_EQ(rt.screen(), "second");
  rt.finish_frame();
  EXPECT_EQ(focused(), "only");
  log.clear();
  focus->press();
  focus->release();
  EXPECT_TRUE(log.empty());
  for (int i = 0; i < 15; ++i) rt.finish_frame();  // 250 ms of frames
  focus->press();
  focus->release();
  EXPECT_EQ(log, (std::vector<std::string>{"click", "act only"}));
}

TEST_F(Focus, AScreenReadersFocusMovesTheGamesSilentlyAndOnlyToAButton) {
  heard.log.clear();
  focus->focus_on(*rt.find("row2 right"));
  EXPECT_EQ(focused(), "row2 right");
  EXPECT_TRUE(focus->shown());
  rt.finish_frame();
  EXPECT_EQ(rings(), std::vector<std::string>{"400,300"});
  EXPECT_TRUE(heard.log.empty());     // the reader has said it; the game's voice would say it twice
  focus->focus_on(*rt.find("page"));  // no push button: the focus stays
  EXPECT_EQ(focused(), "row2 right");
  focus->press();
  focus->release();
  EXPECT_EQ(log, (std::vector<std::string>{"click", "act row2 right"}));
}

TEST_F(Focus, EachNewPageStartsTheFocusAgainAndIsHeard) {
  EXPECT_EQ(heard.log, std::vector<std::string>{"page 'first page' at row1 right"});
  focus->move(+1);
  focus->move(+1);
  EXPECT_EQ(focused(), "row2 left");
  rt.finish_frame();
  EXPECT_EQ(focused(), "row2 left");  // the same page: the focus stays
  page = "second page";
  rt.finish_frame();
  EXPECT_EQ(focused(), "row1 right");
  EXPECT_EQ(rings(), std::vector<std::string>{"400,100"});  // still shown: keys were used
  EXPECT_EQ(heard.log, (std::vector<std::string>{"page 'first page' at row1 right", "moved to row1 right",
                                                 "moved to row2 left", "page 'second page' at row1 right"}));
}

// What self-voicing says, as a speech service hears it: "!" marks a text that cuts what
// is being said, "+" one queued after it.
class Spoken final : public engine::Speech {
 public:
  void say(std::string_view text, std::string_view language, bool interrupt) override {
    log.push_back(std::string(interrupt ? "! " : "+ ") + std::string(language) + ": " + std::string(text));
  }
  void silence() override { log.push_back("silence"); }
  std::vector<std::string> log;
};

struct Voice : Focus {
  Spoken spoken;
  engine::SelfVoicing voice{
      spoken, [] { return std::string_view("en"); },
      [](engine::VoiceWord w) { return std::string_view(w == engine::VoiceWord::speech_on ? "on" : "off"); },
      false};
  void SetUp() override {
    Focus::SetUp();
    voice.listen_to(*focus);
  }
  // A key as the game's keyboard hands it over: the player acted, then what the key does.
  void key(const std::function<void()>& does) {
    voice.player_acted();
    does();
  }
};

TEST_F(Voice, APageIsHeardToItsEndAndOnlyThePlayersOwnActionsCutIt) {
  key([&] { voice.toggle(); });
  // A new page that comes by itself waits for what is being said; so does its label.
  page = "second page";
  rt.finish_frame();
  // A key's answer cuts; a frame later, with no action in between, nothing cuts.
  key([&] { focus->move(+1); });
  rt.finish_frame();
  focus->move(+1);
  // A touch cuts what its answer says (here the new page drawn in its frame).
  rt.press({700, 700});
  page = "third page";
  rt.finish_frame();
  key([&] { voice.reread(); });
  key([&] { voice.toggle(); });
  focus->move(+1);  // off: nothing more
  EXPECT_EQ(spoken.log, (std::vector<std::string>{"! en: on", "+ en: first page", "+ en: row1 right",
                                                  "+ en: second page", "+ en: row1 right", "! en: row1 right",
                                                  "+ en: row2 left", "! en: third page", "+ en: row1 right",
                                                  "! en: third page", "+ en: row1 right", "! en: off"}));
}

// A button that names itself in a language of its own over what is drawn on it (a tile's
// number), and refuses presses with a word.
class Own final : public controls::PushButton {
 public:
  Own() : PushButton("own", controls::kMenuButton) {}
  void on_draw(engine::Runtime&, engine::DrawList& draw) override {
    draw.label(*this, "7", pos.x, pos.y, 100);
  }
  std::string own_name() const override { return "Русский"; }
  std::string_view own_language() const override { return "ru"; }
  bool unavailable() const override { return true; }
  std::string refusal() const override { return "нет"; }

 protected:
  bool press_accepted(engine::Runtime&) const override { return false; }
  void act(engine::Runtime&) override {}
};

TEST_F(Voice, AButtonsOwnNameIsSaidInItsOwnLanguageAndARefusedPressIsAnswered) {
  rt.add_screen({"own", {[] {
                   auto b = std::make_unique<Own>();
                   b->pos = {300, 300};
                   return b;
                 }}});
  key([&] { voice.toggle(); });
  rt.go_to("own");
  rt.back_key();  // lets the switch happen
  rt.finish_frame();
  for (int i = 0; i < 15; ++i) rt.finish_frame();  // past the touch guard; the name is said once
  log.clear();
  key([&] { focus->press(); });
  focus->release();
  rt.finish_frame();
  EXPECT_EQ(spoken.log, (std::vector<std::string>{"! en: on", "+ en: first page", "+ en: row1 right",
                                                  "+ ru: Русский", "! en: нет"}));
  EXPECT_EQ(log, std::vector<std::string>{});  // refused: no click, no action
}

}  // namespace
}  // namespace tambrik
