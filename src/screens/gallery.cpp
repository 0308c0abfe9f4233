// The endings gallery, two pages of numbered tiles: page 1 holds endings 1 to 20,
// page 2 endings 21 to 33. Numbers only on reached tiles; captions on tap.
#include "controls/page_button.h"
#include "screens/common.h"

namespace tambrik::screens {
namespace {

// Serves both gallery pages with the same classes, told apart by a row of kPages. The row gives
// each screen its tiles, but what the drawer shows follows world.game.end1, so that value and the
// open screen have to agree; the page buttons are therefore given both a call to show_page and the
// target's screen name. Tiles are objects of their own, and the drawer only lays numbers and
// labels over them.
struct Page {
  int number;
  std::string_view screen;
  int first;
  int last;
};
// Rows are found by page number minus 1, so they must stay in order, and their ranges must meet
// without gap or overlap: 20 tiles and 13 make the 33.
constexpr Page kPages[] = {{1, "room_endings", 1, 20}, {2, "endings1", 21, 33}};

class GalleryDrawer final : public engine::Object {
 public:
  explicit GalleryDrawer(World& world) : Object("endings_drawer"), world_(world) {}

  void on_draw(engine::Runtime& rt, engine::DrawList& draw) override {
    const state::Game& g = world_.game;
    draw.select_font(engine::Font::label, engine::HAlign::centre);
    label_at(rt, draw, "back", world_.ui("common.main_menu"), kGalleryMenuWrap);
    // The label of the button leading to the page already shown is dimmed.
    const std::string_view back = world_.ui("gallery.back");
    const std::string_view forward = world_.ui("gallery.forward");
    if (g.end1 == 1) {
      label_at(rt, draw, "back1", back, engine::kNoWrap, kStoryColour, kDimmedAlpha);
      label_at(rt, draw, "forward", forward, engine::kNoWrap);
    }
    // At 2 the dimmed and the plain label swap; a value other than 1 or 2 draws neither.
    if (g.end1 == 2) {
      label_at(rt, draw, "forward", forward, engine::kNoWrap, kStoryColour, kDimmedAlpha);
      label_at(rt, draw, "back1", back, engine::kNoWrap);
    }

    draw.select_font(engine::Font::number, engine::HAlign::centre);
    for (const Page& page : kPages) {
      if (g.end1 != page.number) continue;
      for (int n = page.first; n <= page.last; ++n) {
        if (g.ending[static_cast<std::size_t>(n)] != 1) continue;
        const engine::Point at = tile_place(n);
        tile_number(rt, draw, n, {at.x - 5, at.y});
      }
    }
  }

  // The gallery's back key is silent, unlike the story's.
  void on_back(engine::Runtime& rt) override { rt.go_to("menu"); }

  // "Endings, page 1 of 2: 5 of 33 found", for those who cannot see the tiles.
  std::string page_heading() const override {
    const state::Game& g = world_.game;
    int found = 0;
    // The count runs over both pages: with 5 endings reached, page 2 reports 5 as well, wherever
    // their tiles are.
    for (int n = 1; n <= state::kEndingCount; ++n)
      found += g.ending[static_cast<std::size_t>(n)] == 1 ? 1 : 0;
    const std::string page = std::to_string(g.end1);
    const std::string count = std::to_string(found);
    return filled(world_.ui("access.gallery_heading"), {{"page", page}, {"found", count}});
  }

 private:
  World& world_;
};

engine::ObjectFactory page_button(World& world, std::string_view screen, std::string name, int target) {
  return placed<controls::PageButton>(
      std::string(screen), kLayerControls, std::move(name),
      controls::PageButton::Shown([&world] { return world.game.end1; }),
      controls::PageButton::Turn([&world](int page) { world.game.show_page(page); }), target,
      std::string(kPages[target - 1].screen), controls::PageButton::Name([&world, target] {
        // Looked up when the name is asked for, so the text follows a change of language.
        const std::string_view label = world.ui(target == 1 ? "gallery.back" : "gallery.forward");
        return filled(world.ui("access.unavailable"), {{"label", label}});
      }));
}

}  // namespace

engine::ScreenDef gallery_screen(World& world, int page_number) {
  const Page& page = kPages[page_number - 1];
  const std::string screen_name(page.screen);
  engine::ScreenDef screen{screen_name, {}};
  screen.objects = {
      placed<GalleryDrawer>(screen_name, kLayerDrawer, std::ref(world)),
      back_to_menu_button(world, page.screen),
      page_button(world, page.screen, "back1", 1),
      page_button(world, page.screen, "forward", 2),
  };
  // Unreached endings get tiles too, since a tile reads its flag itself. With the drawer and three
  // buttons, page 1 has 24 objects and page 2 has 17.
  for (int n = page.first; n <= page.last; ++n)
    screen.objects.push_back(tile_factory(world, n, tile_place(n)));
  return screen;
}

}  // namespace tambrik::screens
