// The runtime's game start, timers, layers and topmost touch, on objects that log them.
#include <gtest/gtest.h>

#include <array>

#include "../support/fake_services.h"
#include "controls/push_button.h"
#include "engine/runtime.h"

namespace tambrik {
namespace {

using engine::Look;

constexpr std::array kLooks = {
    Look{"menu_button", 100, 50, 50, 25},
    Look{"menu_button_pressed", 100, 50, 50, 25},
};

// Timers and game start, on objects that log them.
class Ticker final : public engine::Object {
 public:
  // The log is held by reference, so the services that own it must outlive the runtime and its
  // objects.
  Ticker(std::vector<std::string>& log, int frames) : Object("ticker"), log_(log), frames_(frames) {}
  void on_create(engine::Runtime&) override { timer = frames_; }
  void on_game_start(engine::Runtime& rt) override {
    log_.push_back("game start");
    // Only a request: this object must survive until its handler returns, which the log line after
    // it proves.
    rt.go_to("elsewhere");
    log_.push_back("after switch request");
  }
  void on_timer(engine::Runtime& rt) override {
    log_.push_back("timer at frame " + std::to_string(rt.frame()));
  }

 private:
  std::vector<std::string>& log_;
  int frames_;
};

TEST(Runtime, GameStartFollowsCreationAndItsSwitchWaits) {
  testing::FakeServices fake;
  engine::Runtime rt(fake.services(), kLooks);
  rt.add_screen({"start", {[&] { return std::make_unique<Ticker>(fake.log, 5); }}});
  rt.add_screen({"elsewhere", {}});
  rt.start("start");
  // No frame or event follows, so the switch asked for during game start must be applied before
  // start() returns.
  EXPECT_EQ(fake.log, (std::vector<std::string>{"screen start", "game start", "after switch request",
                                                "screen elsewhere"}));
}

// Set at frame 0, a timer of 30 runs out at frame 30; the ten frames beyond it show that it fires
// once.
TEST(Runtime, ATimerOfNFramesRunsOutNFramesLater) {
  testing::FakeServices fake;
  engine::Runtime rt(fake.services(), kLooks);
  rt.add_screen({"start", {[&] { return std::make_unique<Ticker>(fake.log, 30); }}});
  rt.add_screen({"elsewhere", {}});
  rt.add_screen({"timers", {[&] { return std::make_unique<Ticker>(fake.log, 30); }}});
  rt.start("start");  // game start leaves for "elsewhere" at once
  // Game start does not run again for this second ticker, or it would leave for "elsewhere" before
  // its timer ran out.
  rt.go_to("timers");
  rt.back_key();  // any event applies the pending switch
  // Drops the lines of the start and the switches, leaving the timer's alone to compare.
  fake.log.clear();
  for (int i = 0; i < 40; ++i) rt.finish_frame();
  EXPECT_EQ(fake.log, (std::vector<std::string>{"timer at frame 30"}));
}

TEST(Runtime, ObjectsDrawByLayerAndTouchGoesToTheTopmost) {
  testing::FakeServices fake;
  engine::Runtime rt(fake.services(), kLooks);
  std::vector<std::string> acts;
  auto at_layer = [&](const char* name, int layer) {
    // The name and layer are captured by value because the factory runs later, when the screen is
    // built, after at_layer has returned.
    return [&acts, name, layer]() -> std::unique_ptr<engine::Object> {
      auto b = std::make_unique<controls::ActionButton>(
          name, controls::kMenuButton, [&acts, name](engine::Runtime&) { acts.push_back(name); });
      // Both buttons stand on the same spot, so the layer alone decides which one is touched.
      b->pos = {100, 100};
      b->layer = layer;
      return b;
    };
  };
  // The top one is added first: in order of adding, "bottom" would come last and take the touch.
  rt.add_screen({"s", {at_layer("top", 5), at_layer("bottom", 1)}});
  rt.start("s");
  const auto& ops = rt.finish_frame().ops();
  ASSERT_EQ(ops.size(), 2u);
  std::vector<engine::Object*> order = rt.objects();
  EXPECT_EQ(order.front()->name(), "bottom");
  rt.press({100, 100});
  rt.release({100, 100});
  EXPECT_EQ(acts, std::vector<std::string>{"top"});
}

}  // namespace
}  // namespace tambrik
