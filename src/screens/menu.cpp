// The main menu and start-up: the controller's entry work at every entry, the
// game-start work once per launch, the one-time rate prompt, and the seven buttons.
#include <array>

#include "controls/language_toggle.h"
#include "records/operations.h"
#include "screens/common.h"
#include "screens/screens.h"

namespace tambrik::screens {
namespace {

// Brings up the main menu and, through its controller, prepares state that other screens rely on:
// the gallery page, the language, the random seed and the endings. The controller draws the title
// and the buttons' labels, while the buttons supply the actions; both read the language from the
// shared World, which the toggle changes through set_language. first_frame_looks stands apart and
// works from the stored records, without a World.
constexpr int kRatePromptFrames = 30;

// The menu's buttons with their labels' UI keys and wrap widths.
struct MenuLabel {
  // Has to match the name given to the button in menu_screen, since label_at finds the place by
  // it. Go by the key, not the name: exit_obj is labelled with menu.rate and opens the store link.
  std::string_view object;
  std::string_view ui_key;
  int wrap;
};
// clang-format off
constexpr std::array kMenuLabels = {
  //        object      ui key          wrap
  MenuLabel{"start",    "menu.start",   kLabelWrap},
  MenuLabel{"custom",   "menu.custom",  kLabelWrap},
  MenuLabel{"endings",  "menu.endings", kLabelWrap},
  MenuLabel{"exit_obj", "menu.rate",    kLabelWrap},
  MenuLabel{"vk",       "menu.group",   kLabelWrap},
  MenuLabel{"more",     "menu.more",    engine::kNoWrap},
  MenuLabel{"music",    "menu.music",   engine::kNoWrap},
};
// clang-format on

std::string_view title_look(int rus) { return rus == 0 ? "title_en" : "title_ru"; }

class MenuController final : public engine::Object {
 public:
  explicit MenuController(World& world) : Object("menu_controller"), world_(world) {}

  // Entry work, at every entry to the menu, in this order.
  void on_create(engine::Runtime& rt) override {
    // The endings button opens page 1's screen, while the gallery drawer goes by end1. Without
    // this reset, leaving from page 2 and coming back would put page 2's numbers over tiles 1 to
    // 20.
    world_.game.show_page(1);
    world_.load_language();
    rt.services().random.reseed();
    // A true result starts a 30-frame wait, after which on_timer shows the prompt.
    if (world_.load_endings()) timer = kRatePromptFrames;
  }

  void on_game_start(engine::Runtime& rt) override {
    engine::Services& s = rt.services();
    s.analytics.start(world_.content.settings.analytics_property);
    s.analytics.screen_view("Gamestart");
    // No return follows, so on a first run the text alignment and the music are still set up here.
    if (records::first_run(world_.records)) rt.go_to("lungu");
    rt.set_text_valign(engine::VAlign::middle);
    s.audio.start_music_loop();
  }

  void on_timer(engine::Runtime& rt) override {
    // Fetched when the timer fires, so the prompt is in the language in use by then.
    rt.services().messages.show(world_.ui("messages.rate_prompt"));
  }

  void on_draw(engine::Runtime& rt, engine::DrawList& draw) override {
    draw.picture(title_look(world_.game.rus), pos.x, pos.y);
    draw.select_font(engine::Font::label, engine::HAlign::centre);
    for (const MenuLabel& label : kMenuLabels)
      label_at(rt, draw, label.object, world_.ui(label.ui_key), label.wrap);
  }

  void on_back(engine::Runtime& rt) override {
    rt.services().audio.play_click();
    rt.end_game();
  }

 private:
  World& world_;
};

void open_setting(engine::Runtime& rt, const std::string& link) { rt.services().links.open(link, "_blank"); }

}  // namespace

std::vector<std::string> first_frame_looks(records::RecordFiles& records) {
  // The first run opens on the language screen, whose pictures are small.
  if (records::first_run(records)) return {};
  // Picks the title and toggle in the stored language: with 0 stored, title_en and the toggle's
  // look for 0. The buttons' pressed looks are left out.
  const int rus = records::load_settings(records);
  return {std::string(title_look(rus)), std::string(controls::kMenuButton.normal),
          std::string(controls::kSmallButton.normal), std::string(controls::language_toggle_look(rus))};
}

engine::ScreenDef menu_screen(World& world) {
  using controls::kMenuButton;
  using controls::kSmallButton;
  // The link buttons capture this reference. It names a part of world, so it stays good after this
  // function returns, for as long as world lives.
  const content::Settings& settings = world.content.settings;
  engine::ScreenDef screen{"menu", {}};
  screen.objects = {
      placed<MenuController>("menu", kLayerDrawer, std::ref(world)),
      action_button("menu", "start", kMenuButton, [](engine::Runtime& rt) { rt.go_to("main"); }),
      action_button("menu", "custom", kMenuButton,
                    [&world](engine::Runtime& rt) {
                      // The quest exists in Russian only, so with another language the tap shows a
                      // message and stays on the menu.
                      if (world.game.rus == 1) {
                        rt.go_to("room_custom");
                      } else {
                        rt.services().messages.show(world.ui("messages.custom_unavailable"));
                      }
                    }),
      action_button("menu", "endings", kMenuButton, [](engine::Runtime& rt) { rt.go_to("room_endings"); }),
      action_button("menu", "exit_obj", kMenuButton,
                    [&settings](engine::Runtime& rt) { open_setting(rt, settings.store_link); }),
      action_button("menu", "vk", kMenuButton,
                    [&settings](engine::Runtime& rt) { open_setting(rt, settings.group_page); }),
      action_button("menu", "more", kSmallButton,
                    [&settings](engine::Runtime& rt) { open_setting(rt, settings.more_games_page); }),
      action_button("menu", "music", kSmallButton,
                    [](engine::Runtime& rt) {
                      engine::Audio& audio = rt.services().audio;
                      // The audio service is asked at each tap, so there is no separate flag here
                      // to keep in step with it.
                      if (audio.music_paused()) {
                        audio.resume_music();
                      } else {
                        audio.pause_music();
                      }
                    }),
      placed<controls::LanguageToggle>(
          "menu", kLayerControls, controls::LanguageToggle::Current([&world] { return world.game.rus; }),
          controls::LanguageToggle::Choose([&world](int rus) { world.set_language(rus); }),
          controls::LanguageToggle::Name([&world] { return std::string(world.ui("access.language")); })),
  };
  return screen;
}

}  // namespace tambrik::screens
