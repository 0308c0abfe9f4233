// The real screens on the real runtime, with fixture content, records in memory and
// recording services: taps go in, draw lists and logs come out.
#pragma once

#include <algorithm>
#include <memory>

#include "../support/fake_services.h"
#include "content/content.h"
#include "engine/runtime.h"
#include "records/memory_records.h"
#include "screens/looks.h"
#include "screens/screens.h"
#include "story/story_graph.h"

namespace tambrik::testing {

// Every text names what it is: "ru narration 2a", "en label 3 7k sword", "ru caption 8".
inline content::Content fixture_content() {
  content::Content c;
  for (auto [lang, name] : {std::pair{&c.ru, "ru"}, std::pair{&c.en, "en"}}) {
    const std::string l = name;
    for (const story::Row& row : story::game_story().rows) {
      const std::string id(row.node);
      content::NodeRecord record;
      // Node 8p gets no narration, and the focus test finds the hidden text button there.
      if (id != "8p") record.plain.narration = l + " narration " + id;
      for (int k = 1; k <= 3; ++k) {
        // A label exists only where the story graph gives that button a way out, so a missing
        // button has an empty label. Buttons count from 1 and the arrays from 0.
        if (row.buttons[k - 1].pass.exists())
          record.plain.labels[k - 1] = l + " label " + std::to_string(k) + " " + id;
      }
      if (id == "7k") {
        content::NodeText sword{l + " narration 7k sword", {}};
        for (int k = 1; k <= 3; ++k) sword.labels[k - 1] = l + " label " + std::to_string(k) + " 7k sword";
        record.sword = sword;
      }
      if (id == "1a") record.all_endings_label = l + " all endings label";
      lang->nodes[id] = record;
    }
    for (int n = 1; n <= 33; ++n) {
      lang->endings[n].text = l + " end text " + std::to_string(n);
      lang->endings[n].caption = l + " caption " + std::to_string(n);
    }
    // Ending 8 has a different wrap in each language, so its drawn text also tells which
    // language's record was used.
    lang->endings[8].wrap = l == "ru" ? 660 : 640;
    for (const char* key :
         {"menu.start", "menu.custom", "menu.endings", "menu.rate", "menu.group", "menu.more", "menu.music",
          "common.main_menu", "gallery.back", "gallery.forward", "language.russian", "language.english",
          "messages.rate_prompt", "messages.custom_unavailable"}) {
      lang->ui.texts[key] = l + " " + key;
    }
    for (const char* key : {"access.speech_on", "access.speech_off", "access.language", "access.not_found",
                            "access.hidden_text"})
      lang->ui.texts[key] = l + " " + key;
    // The screens fill the braces. With the label "ru gallery.back" this reads "ru ru gallery.back
    // unavailable", which is why the focus test expects "ru" twice.
    lang->ui.texts["access.unavailable"] = l + " {label} unavailable";
    lang->ui.texts["access.tile_found"] = l + " found {n}";
    lang->ui.texts["access.tile_locked"] = l + " locked {n}";
    lang->ui.texts["access.gallery_heading"] = l + " page {page} found {found}";
    lang->ui.texts["access.new_ending"] = l + " new {n}";
    lang->ui.texts["access.old_ending"] = l + " old {n}";
  }
  c.settings.store_link = "market://details?id=test";
  c.settings.analytics_property = "7";
  return c;
}

struct Harness {
  using Files = records::MemoryRecords::Texts;
  // A stored lung=1 opens the menu in Russian. With empty Files the game counts as a first launch
  // and stands on "lungu" once construction is done.
  Harness() : Harness(Files{{"game", "[data]\nlung=1\n"}}) {}
  // The parameters are not called records and content, so those names in world's initialiser mean
  // the members, which are already filled by then.
  explicit Harness(Files files, content::Content texts = fixture_content())
      : records(std::move(files)), content(std::move(texts)), world{{}, content, records} {
    // The screens must be added before one is started by name. The finished frame gives draws()
    // something to read at once.
    screens::add_screens(rt, world);
    rt.start("menu");
    rt.finish_frame();
  }

  // The assertion leaves only this function: after a missing name the test fails but its next
  // lines still run.
  void tap(std::string_view name) {
    engine::Object* object = rt.find(name);
    ASSERT_NE(object, nullptr) << "no " << name << " on " << rt.screen();
    tap_at(object->area().centre());
  }
  // Runs frames until the screen takes touches again after a switch.
  void settle() {
    while (rt.guarding()) rt.finish_frame();
  }
  // A deliberate tap: it waits out the guard after a screen switch, as a player's finger does.
  void tap_at(engine::Point at) {
    settle();
    // Press and release fall in separate frames, and the last frame lets draws() show what the tap
    // did.
    rt.press(at);
    rt.finish_frame();
    rt.release(at);
    rt.finish_frame();
  }
  // Puts the story at `node` as if the player had walked there, then draws.
  void story_at(std::string_view node) {
    // Away from "main" this needs a screen with a "start" button, such as the menu. The node is
    // then set directly, so no answer on the way to it is pressed.
    if (rt.screen() != "main") tap("start");
    world.game.set_node(std::string(node));
    rt.finish_frame();
  }
  const std::vector<engine::DrawOp>& draws() const { return rt.last_draw().ops(); }
  std::vector<engine::DrawOp> texts() const {
    std::vector<engine::DrawOp> out;
    std::copy_if(draws().begin(), draws().end(), std::back_inserter(out),
                 [](const engine::DrawOp& op) { return op.kind == engine::DrawOp::Kind::text; });
    return out;
  }
  // Matches the whole string and returns the first hit, or null when the last frame did not draw
  // it. Don't keep the pointer past the next frame.
  const engine::DrawOp* text(std::string_view wanted) const {
    for (const auto& op : draws()) {
      if (op.kind == engine::DrawOp::Kind::text && op.content == wanted) return &op;
    }
    return nullptr;
  }
  std::vector<std::string> pictures() const {
    std::vector<std::string> out;
    for (const auto& op : draws()) {
      if (op.kind == engine::DrawOp::Kind::picture) out.push_back(op.content);
    }
    return out;
  }
  // Names can repeat, as "ending_tile" does in the gallery, so this returns every match.
  std::vector<engine::Object*> named(std::string_view name) const {
    std::vector<engine::Object*> out;
    for (engine::Object* o : rt.objects()) {
      if (o->name() == name) out.push_back(o);
    }
    return out;
  }

  FakeServices fake;
  records::MemoryRecords records;
  content::Content content;
  screens::World world;
  // Members are built in this order and destroyed in reverse: the runtime comes last because it
  // needs the fake services, and goes first while the world its screens were given still exists.
  engine::Runtime rt{fake.services(), screens::looks()};
};

}  // namespace tambrik::testing
