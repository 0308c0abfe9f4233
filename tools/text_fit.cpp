/*
 * Checks that the texts fit their places on the screen, using the real fonts, the engine's own
 * line breaking and the game's layout. FontMeasure opens the fonts and answers how wide a piece is
 * and how many lines a height holds. From the layout, small functions work out the room at each
 * place, and Checker compares it with the lines a text breaks into. check_fit drives this over
 * both languages and then the quest, gathering faults and the fullest text of each kind in one
 * report. The fonts must stay open until it returns.
 */
#include "text_fit.h"

#include <algorithm>

#include "engine/line_break.h"
#include "engine/look.h"
#include "quest/quest.h"
#include "screens/fonts.h"
#include "screens/layout.h"
#include "screens/looks.h"
#include "screens/story_presentation.h"
#include "screens/style.h"

namespace tambrik::tools {
namespace {

// Returns a reference, so the fallback is static; an ordinary local would be gone by the time the
// caller used it.
const engine::Look& look(std::string_view name) {
  const engine::Look* l = engine::find_look(screens::looks(), name);
  // The looks table is the game's own; a missing entry is a programmer's mistake there.
  static const engine::Look kNone{};
  return l ? *l : kNone;
}

struct Place {
  std::string file;
  std::string key;
};

class Checker {
 public:
  Checker(const FontMeasure& fonts, FitReport& report) : fonts_(fonts), report_(report) {}

  // `holder` names the place in the fault: "the card", "the button", "the ending screen".
  void text(const Place& at, std::string_view text, std::string_view kind, engine::Font role, int wrap,
            int lines_held, std::string_view holder) {
    if (text.empty()) return;  // missing texts are the loader's faults
    const auto measure = [&](std::string_view piece) { return fonts_.width(role, piece); };
    const engine::LayoutCheck layout = engine::check_layout(text, wrap, measure);
    // Noted before the comparison, so texts that are too long also count among the fullest.
    note(at, kind, layout.lines, lines_held);
    if (layout.lines > lines_held) {
      fault(at, std::to_string(layout.lines) + " lines, " + std::string(holder) + " holds " +
                    std::to_string(lines_held));
    }
    // Separate from the line count: a text can have few enough lines and still hold a word wider
    // than the wrap, and both faults can be reported for one text.
    if (layout.overflow) {
      // Only a line of one word (or of a word and its dash) can be wider than the wrap.
      for (std::string_view line : engine::break_lines(text, wrap, measure)) {
        if (const int w = measure(line); w > wrap) {
          fault(at, "the word \"" + std::string(line) + "\" is " + std::to_string(w) + " wide, the wrap is " +
                        std::to_string(wrap));
        }
      }
    }
  }

 private:
  void fault(const Place& at, std::string what) {
    report_.faults.push_back({at.file, at.key, std::move(what)});
  }

  // Keeps one entry per kind, the text with the most lines; on a tie the earlier one stays. The
  // room is stored with it because it differs between places, so 5 lines of 8 win over 4 of 4.
  void note(const Place& at, std::string_view kind, int lines, int held) {
    for (Fullest& f : report_.fullest) {
      if (f.kind != kind) continue;
      if (lines > f.lines) f = {kind, lines, held, at.file + ": " + at.key};
      return;
    }
    report_.fullest.push_back({kind, lines, held, at.file + ": " + at.key});
  }

  // Both are borrowed and must outlive the checker.
  const FontMeasure& fonts_;
  FitReport& report_;
};

// `node` decides the geometry and `prefix` only names the place in the report, so a sword variant
// is measured at its plain node but reported under its own key. Label keys count from 0.
void check_node_text(Checker& check, const FontMeasure& fonts, const std::string& file,
                     const std::string& node, const std::string& prefix, const content::NodeText& texts) {
  const bool call = screens::presentation(node).call_picture;
  check.text({file, prefix + ".text"}, texts.narration, call ? "narration at a call node" : "narration",
             engine::Font::narration, screens::kNarrationWrap, narration_lines(fonts, node), "the card");
  for (std::size_t k = 0; k < texts.labels.size(); ++k) {
    check.text({file, prefix + ".labels[" + std::to_string(k) + "]"}, texts.labels[k], "label",
               engine::Font::label, screens::kLabelWrap, label_lines(fonts), "the button");
  }
}

// Picks, for each slot in drawing order, the entry of its list that is widest in the label
// font: the quest's texts at their fullest, through the quest's own drawing and assembly.
class WidestDraws final : public engine::Random {
 public:
  WidestDraws(const content::Quest& quest, const FontMeasure& fonts) {
    for (const quest::SlotDef& slot : quest::kSlots) {
      const auto it = quest.lists.find(quest::name(slot.list));
      // A slot without entries adds no pick. The picks line up with the slots only if the drawing
      // asks in the order of kSlots and skips such slots too.
      if (it == quest.lists.end() || it->second.empty()) continue;
      const std::vector<std::string>& entries = it->second;
      const auto widest = std::max_element(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
        return fonts.width(engine::Font::label, a) < fonts.width(engine::Font::label, b);
      });
      picks_.push_back(static_cast<std::size_t>(widest - entries.begin()));
    }
  }
  void reseed() override { next_ = 0; }
  double uniform() override { return 0.0; }
  // Draws past the stored picks, or a stored index outside `count`, fall back to the first entry.
  std::size_t pick(std::size_t count) override {
    const std::size_t i = next_ < picks_.size() ? picks_[next_] : 0;
    ++next_;
    return i < count ? i : 0;
  }

 private:
  std::vector<std::size_t> picks_;
  std::size_t next_ = 0;
};

int quest_narration_lines(const FontMeasure& fonts) {
  const engine::Point at = screens::place("room_custom", "text_custom");
  const engine::Rect card = look("custom_narrator").area_at(at);
  // The text is centred on its point, so the nearer edge limits both halves. For a card from 200
  // to 380 and a point at 300, the lower edge is 80 away, and the block gets twice 80 less the
  // margin.
  const int half = std::min(at.y - card.top, card.bottom - at.y) - kTextMargin;
  return fonts.lines_in(engine::Font::narration, 2 * half);
}

// The retold story sits on its narrator's look, above the share button.
int quest_story_lines(const FontMeasure& fonts) {
  const engine::Point at = screens::place("room_custom_end", "text_custom_end");
  const int anchor = at.y + screens::kQuestStoryDrop;
  const engine::Rect card = look("custom_end_narrator").area_at(at);
  const int share_top = look("menu_button").area_at(screens::place("room_custom_end", "share")).top;
  // Below the anchor the limit is the card's edge or the top of the share button, whichever comes
  // first. The room is counted in the label font, the one the story is measured in.
  const int half = std::min(anchor - card.top, std::min(card.bottom, share_top) - anchor) - kTextMargin;
  return fonts.lines_in(engine::Font::label, 2 * half);
}

// The quest with the widest entry in every slot: each stage, and the story after the run of
// answers that makes it longest.
void check_quest(Checker& check, const FontMeasure& fonts, const content::Quest& q) {
  if (q.lists.empty() && q.pieces.empty()) return;  // no quest to measure (its absence is a fault elsewhere)
  const std::string file = "ru/quest.toml";
  const std::string widest = " (with the widest entries)";
  WidestDraws random(q, fonts);
  state::Game game;
  const quest::Draws draws = quest::start_quest(game, q, random);
  for (int stage = 1; stage <= quest::kStageCount; ++stage) {
    // Built from the draws without any answers, so one pass over the stages is enough; only the
    // story depends on what was chosen.
    const quest::StageText t = quest::stage_text(q, draws, stage);
    const std::string at = "stage " + std::to_string(stage);
    check.text({file, at + " narration" + widest}, t.narration, "quest narration", engine::Font::narration,
               screens::kQuestWrap, quest_narration_lines(fonts), "the quest's card");
    for (std::size_t b = 0; b < t.labels.size(); ++b) {
      check.text({file, at + " label " + std::to_string(b + 1) + widest}, t.labels[b], "quest label",
                 engine::Font::label, screens::kQuestWrap, label_lines(fonts), "the button");
    }
  }
  const auto measure = [&](std::string_view piece) { return fonts.width(engine::Font::label, piece); };
  std::string longest;
  std::string answers;
  // Below any line count, so the first run is always taken.
  int most = -1;
  // The run number is read in base 3, lowest digit first: run 5 has digits 2 1 0 0 and gives the
  // answers 3 2 1 1. The bound is 3 to the power of the stage count and must change with it.
  for (int run = 0; run < 81; ++run) {  // three answers at each of the four stages
    // A fresh copy for every run, so that answers from the previous one do not pile up.
    state::Game g = game;
    std::string these;
    for (int stage = 0, rest = run; stage < quest::kStageCount; ++stage, rest /= 3) {
      quest::take_quest_choice(g, q, draws, rest % 3 + 1);
      these += " " + std::to_string(rest % 3 + 1);
    }
    std::string story = quest::assemble_story(q, g);
    const int lines = engine::check_layout(story, screens::kQuestWrap, measure).lines;
    // Longest means most lines, not most characters, and the first such story is kept. The move
    // empties `story`, so its lines are counted beforehand.
    if (lines > most) most = lines, longest = std::move(story), answers = these;
  }
  check.text({file, "story" + widest + ", answers" + answers}, longest, "quest story", engine::Font::label,
             screens::kQuestWrap, quest_story_lines(fonts), "the result screen");
}

}  // namespace

// Returns null with `error` set on any failure. Fonts opened before the failure are closed when
// the unique_ptr goes out of scope.
std::unique_ptr<FontMeasure> FontMeasure::open(const std::filesystem::path& folder, std::string& error) {
  if (TTF_Init() != 0) {
    error = std::string("cannot start the font library: ") + TTF_GetError();
    return nullptr;
  }
  std::unique_ptr<FontMeasure> m(new FontMeasure());  // from here its destructor balances TTF_Init
  for (const screens::FontSpec& wanted : screens::kFonts) {
    const std::filesystem::path file = folder / wanted.file;
    std::error_code ec;
    // The overload with an error code does not throw, so an unreadable path ends in the same
    // message as a missing file.
    if (!std::filesystem::is_regular_file(file, ec)) {
      error = "missing font " + file.string() + ": install the Debian package " +
              std::string(wanted.package) + " and build, or pass --fonts DIR";
      return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(file.c_str(), wanted.size);
    if (!f) {
      error = "cannot open font " + file.string() + ": " + TTF_GetError();
      return nullptr;
    }
    // Indexed by role, as font() reads it back; the order of kFonts does not matter.
    m->fonts_[static_cast<std::size_t>(wanted.role)] = f;
  }
  return m;
}

// The fonts have to be closed while the library is still running, so TTF_Quit comes last. Slots
// are null when open gave up early.
FontMeasure::~FontMeasure() {
  for (TTF_Font* f : fonts_) {
    if (f) TTF_CloseFont(f);
  }
  TTF_Quit();
}

TTF_Font* FontMeasure::font(engine::Font role) const { return fonts_[static_cast<std::size_t>(role)]; }

// An empty text and a failed measurement both give 0.
int FontMeasure::width(engine::Font role, std::string_view text) const {
  if (text.empty()) return 0;
  const std::string copy(text);  // SDL_ttf wants a terminated string
  int w = 0;
  if (TTF_SizeUTF8(font(role), copy.c_str(), &w, nullptr) != 0) return 0;
  return w;
}

int FontMeasure::line_skip(engine::Font role) const { return TTF_FontLineSkip(font(role)); }
int FontMeasure::height(engine::Font role) const { return TTF_FontHeight(font(role)); }

// The first line needs the full font height, each further one only the line skip. With height 20,
// skip 24 and room 70, the result is 50 / 24 + 1 = 3 lines, taking 68. Room below one height,
// negative room included, gives 0, and the lower bound on the skip prevents a division by zero.
int FontMeasure::lines_in(engine::Font role, int room) const {
  const int skip = std::max(1, line_skip(role));
  return room < height(role) ? 0 : (room - height(role)) / skip + 1;
}

int narration_lines(const FontMeasure& fonts, std::string_view node) {
  const screens::Presentation& p = screens::presentation(node);
  const engine::Point at = screens::place("main", "text");
  const engine::Rect card = look("backdrop").area_at(at);
  const int anchor = at.y + p.narration_offset;
  // At a call node the picture covers the upper part of the card, so the room starts at its lower
  // edge.
  const int top = p.call_picture ? look("call").area_at(at).bottom : card.top;
  // The block is centred on its anchor, so the nearer edge decides.
  const int half = std::min(anchor - top, card.bottom - anchor) - kTextMargin;
  return fonts.lines_in(engine::Font::narration, 2 * half);
}

// The margin is taken off at both the top and the bottom; the room is the same for every button of
// this look.
int label_lines(const FontMeasure& fonts) {
  return fonts.lines_in(engine::Font::label, look("choice_button").height - 2 * kTextMargin);
}

FitReport check_fit(const content::Content& content, const FontMeasure& fonts) {
  FitReport report;
  Checker check(fonts, report);
  // The pairs hold pointers, so neither language is copied.
  for (const auto& [code, language] : {std::pair{"ru", &content.ru}, std::pair{"en", &content.en}}) {
    const std::string story_file = std::string(code) + "/story.toml";
    for (const auto& [id, record] : language->nodes) {
      check_node_text(check, fonts, story_file, id, id, record.plain);
      if (record.sword) check_node_text(check, fonts, story_file, id, id + ".sword", *record.sword);
      check.text({story_file, id + ".all_endings_label"}, record.all_endings_label, "label",
                 engine::Font::label, screens::kLabelWrap, label_lines(fonts), "the button");
    }
    const std::string endings_file = std::string(code) + "/endings.toml";
    for (int n = 1; n <= content::kEndingCount; ++n) {
      // Endings are indexed by their own number, so entry 0 is not measured.
      const content::EndingText& ending = language->endings[static_cast<std::size_t>(n)];
      check.text({endings_file, std::to_string(n) + ".text"}, ending.text, "end text",
                 engine::Font::narration, ending.wrap, kEndTextLines, "the ending screen");
    }
  }
  // Outside the language loop because there is one quest, reported under the Russian folder.
  check_quest(check, fonts, content.quest);
  return report;
}

}  // namespace tambrik::tools
