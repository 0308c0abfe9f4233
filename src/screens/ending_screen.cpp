// The ending screen: the end text of the node the run stopped at, the main-menu
// button, and for an ending found for the first time its tile, number and badge.
#include "controls/ending_tile.h"
#include "screens/common.h"
#include "story/story_graph.h"

namespace tambrik::screens {
namespace {

// Turns the node a run stopped at into an ending page. The story graph maps the node to an ending
// number, which picks the text, while the ending_new flags alone decide whether a tile, its number
// and the badge appear. The narrator adds the tiles when it is created and draws the rest in each
// frame.
constexpr std::string_view kScreen = "main_end";

// The tile of ending n, placed at `at`; the same kind serves the gallery.
std::unique_ptr<engine::Object> make_tile(World& world, int n, engine::Point at) {
  const auto i = static_cast<std::size_t>(n);
  // The tile gets callbacks instead of values, so flag, caption and language are read when it
  // asks. They hold world by reference, so world has to outlive the tile.
  auto tile = std::make_unique<controls::EndingTile>(
      n, [&world, i] { return world.game.ending[i] == 1; },
      [&world, i]() -> std::string_view { return world.language().endings[i].caption; },
      [&world](int ending, bool reached) {
        return filled(world.ui(reached ? "access.tile_found" : "access.tile_locked"),
                      {{"n", number_text(ending)}});
      },
      [&world] { return std::string(world.ui("access.not_found")); });
  tile->pos = at;
  // Layer 0 lies under the narrator's layer 10, so the number drawn there stays visible on the
  // tile.
  tile->layer = kLayerControls;
  return tile;
}

class EndNarrator final : public engine::Object {
 public:
  explicit EndNarrator(World& world) : Object("text_end"), world_(world) {}

  void on_create(engine::Runtime& rt) override {
    for (int n = 1; n <= state::kEndingCount; ++n) {
      if (world_.game.ending_new[n] == 1) rt.add(make_tile(world_, n, kNewTilePlace));
    }
  }

  void on_draw(engine::Runtime& rt, engine::DrawList& draw) override {
    const state::Game& g = world_.game;
    const engine::Look& backdrop = rt.look("backdrop");
    const int frame = animation_frame(rt, backdrop);
    draw.picture(backdrop.name, pos.x, pos.y, frame);

    draw.select_font(engine::Font::narration, engine::HAlign::centre);
    // Zero means the current node is no ending: the text is left out, but the button's label is
    // still drawn.
    if (int n = story::game_story().ending_of(g.node())) {
      const content::EndingText& end = world_.language().endings[static_cast<std::size_t>(n)];
      draw.text(end.text, pos.x, pos.y, end.wrap, kStoryColour, kStoryAlpha);
    }

    draw.select_font(engine::Font::label, engine::HAlign::centre);
    label_at(rt, draw, "back", world_.ui("common.main_menu"), kLabelWrap);

    draw.select_font(engine::Font::number, engine::HAlign::centre);
    for (int n = 1; n <= state::kEndingCount; ++n) {
      if (g.ending_new[n] != 1) continue;
      // The number goes 5 left of the tile's point: 355 - 5 = 350, at the same height, 840.
      tile_number(rt, draw, n, {kNewTilePlace.x - 5, kNewTilePlace.y});
      picture_in_frame(rt, draw, g.rus == 0 ? "badge_en" : "badge_ru", kBadgePlace, frame);
    }
  }

  void on_back(engine::Runtime& rt) override {
    rt.services().audio.play_click();
    rt.go_to("menu");
  }

  // After the end text: the news of a new ending, or the number of one found before.
  std::string page_news() const override {
    const state::Game& g = world_.game;
    const int n = story::game_story().ending_of(g.node());
    // A number of zero or below must not reach the array index.
    if (n <= 0) return {};
    const bool fresh = g.ending_new[static_cast<std::size_t>(n)] == 1;
    return filled(world_.ui(fresh ? "access.new_ending" : "access.old_ending"), {{"n", number_text(n)}});
  }

 private:
  World& world_;
};

}  // namespace

// The strings are built on the first call and kept, so the returned view stays valid. The extra
// entry for 0 lets n index the array directly; n has to be within 0 to kEndingCount.
std::string_view number_text(int n) {
  static const std::array<std::string, state::kEndingCount + 1> kNumbers = [] {
    std::array<std::string, state::kEndingCount + 1> numbers;
    for (int i = 0; i <= state::kEndingCount; ++i) numbers[static_cast<std::size_t>(i)] = std::to_string(i);
    return numbers;
  }();
  return kNumbers[static_cast<std::size_t>(n)];
}

engine::ObjectFactory tile_factory(World& world, int n, engine::Point at) {
  return [&world, n, at]() { return make_tile(world, n, at); };
}

// The narrator's factory keeps copies of its arguments, so world is passed through std::ref to
// remain the shared one.
engine::ScreenDef ending_screen(World& world) {
  engine::ScreenDef screen{std::string(kScreen), {}};
  screen.objects = {
      placed<EndNarrator>(std::string(kScreen), kLayerDrawer, std::ref(world)),
      back_to_menu_button(world, kScreen),
  };
  return screen;
}

}  // namespace tambrik::screens
