/*
 * Plays the game's story in a terminal, through the same engine calls the explorer uses. Session
 * runs visit after visit; within one, it draws the node, reads an answer and hands it to the
 * engine, until TextHost is asked for the ending screen. The engine changes the game, sword and
 * z5, while the host keeps the hidden texts and writes endings to the record files. Texts are
 * looked up by a RunState built from these parts, so the state must be up to date before a node is
 * shown.
 */
#include "story_play.h"

#include <charconv>
#include <string>
#include <vector>

#include "records/operations.h"
#include "story/story.h"
#include "story_explorer.h"
#include "story_texts.h"

namespace tambrik::tools {
namespace {

// What the story asks of its screen, answered in text.
class TextHost final : public story::StoryHost {
 public:
  TextHost(records::RecordFiles& files, engine::Random& random) : files_(files), random_(random) {}
  double draw() override { return random_.uniform(); }
  // Goes to the record files during the release itself, so an ending is kept even if the player
  // stops right after it.
  void record_ending(int ending) override { records::record_ending(files_, ending); }
  // Ends the loop in visit, which looks at this after each answer; visit has to clear it before
  // the next round.
  void show_ending_screen() override { ended = true; }
  void create_hidden_text() override { ++hidden; }
  void remove_hidden_text() override { hidden = 0; }

  bool ended = false;
  int hidden = 0;

 private:
  records::RecordFiles& files_;
  engine::Random& random_;
};

// Also drops the carriage return that a Windows line ending leaves at the end. The result points
// into the caller's string, which must outlive it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Holds references to the content, files, settings and streams, so the caller has to keep them
// alive while run is going.
class Session {
 public:
  Session(const content::Content& content, records::RecordFiles& files, engine::Random& random,
          const PlaySettings& settings, std::istream& in, std::ostream& out)
      : language_(content.language(settings.rus)),
        words_(words(settings.rus)),
        settings_(settings),
        files_(files),
        random_(random),
        host_(files, random),
        in_(in),
        out_(out) {}

  void run() {
    out_ << words_.intro << "\n";
    while (visit()) {
    }
  }

 private:
  // One visit to the story, from entering it to an ending. False: the player quit.
  bool visit() {
    // Entering the menu reseeds the draws and reads the reached flags back from the file.
    random_.reseed();
    game_.ending = records::load_endings(files_).reached;
    story::enter_story(story_, game_);
    sword_ = story::kNoSword;
    z5_ = 0;
    host_.hidden = 0;
    host_.ended = false;
    story::Run run{game_, sword_, z5_, host_};

    bool show = true;
    while (!host_.ended) {
      if (show) {
        // Drawn before the text is chosen, since this call can change the sword and show_node
        // looks the words up by it.
        story::node_drawn(story_, game_, sword_);
        show_node();
      }
      std::optional<int> answer = read_answer();
      if (!answer) return false;
      // An answer of 0 was refused, so the node is neither drawn nor printed again; the player
      // just gets a new prompt.
      show = *answer != 0;
      if (*answer == kTapTextAnswer) {
        story::take_hidden_text(story_, run);
      } else if (*answer > 0) {
        story::take_choice(story_, run, *answer);
      }
    }
    show_ending();
    out_ << words_.again << "\n";
    std::string line;
    // An empty line starts another visit; "q" or the end of the input stops the session.
    return std::getline(in_, line) && trimmed(line) != "q";
  }

  RunState state() const {
    return {game_.node(), game_.iup, game_.idown, z5_, sword_, host_.hidden, story::all_endings_found(game_)};
  }

  // Offers a button when its entry has a pass outcome, without testing whether the condition holds
  // now. The same list serves the printed menu and the check of what was typed, so the two cannot
  // differ.
  std::vector<int> answers() const {
    std::vector<int> out;
    if (const story::Row* row = story_.row(game_.node())) {
      for (int k = 1; k <= story::kButtons; ++k) {
        if (row->buttons[static_cast<std::size_t>(k - 1)].pass.exists()) out.push_back(k);
      }
    }
    if (host_.hidden > 0) out.push_back(kTapTextAnswer);
    return out;
  }

  void show_node() {
    out_ << "\n";
    if (settings_.show_ids) out_ << "[" << game_.node() << "]\n";
    const RunState at = state();
    const content::NodeText* texts = shown_texts(language_, at);
    if (!texts) {
      out_ << words_.nothing_here << "\n";
    } else if (!texts->narration.empty()) {
      out_ << texts->narration << "\n";
    }
    for (int k : answers()) {
      if (k == kTapTextAnswer) {
        out_ << k << ". " << words_.tap_text << "\n";
        continue;
      }
      const std::string_view label = shown_label(language_, at, k);
      // A button without a label is still listed, with a stand-by text, because its number can be
      // chosen.
      out_ << k << ". " << (label.empty() ? words_.no_text : label) << "\n";
    }
  }

  // The answer typed: a listed number, 0 for anything else (after saying what to type), or none
  // when the player quits or the input ends.
  std::optional<int> read_answer() {
    out_ << "> " << std::flush;
    std::string line;
    if (!std::getline(in_, line)) {
      out_ << "\n";
      return std::nullopt;
    }
    const std::string_view typed = trimmed(line);
    if (typed == "q" || typed == "Q") return std::nullopt;
    const std::vector<int> allowed = answers();
    int k = 0;
    // The whole text must be a number: "2x" parses as 2 but stops at the x, so it is refused, and
    // an empty line is an error. A number outside the list falls through to the hint as well.
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), k);
    if (error == std::errc() && end == typed.data() + typed.size()) {
      for (int a : allowed) {
        if (a == k) return k;
      }
    }
    out_ << words_.choose;
    for (std::size_t i = 0; i < allowed.size(); ++i) out_ << (i ? ", " : " ") << allowed[i];
    out_ << " " << words_.quits << "\n";
    return 0;
  }

  void show_ending() {
    // Relies on the game still standing on the end node; the number found there also indexes the
    // ending texts and flags directly.
    const int n = story_.ending_of(game_.node());
    const content::EndingText& ending = language_.endings[static_cast<std::size_t>(n)];
    out_ << "\n" << (ending.text.empty() ? words_.no_text : std::string_view(ending.text)) << "\n";
    out_ << words_.ending_word << " " << n;
    if (game_.ending_new[static_cast<std::size_t>(n)] == 1) {
      out_ << ". " << words_.new_ending << "\n";
    } else {
      out_ << ", " << words_.found_before << ".\n";
    }
    if (!ending.caption.empty()) out_ << words_.caption << " " << ending.caption << "\n";
    int found = 0;
    // Each comparison adds 1 or 0. Counting starts at 1 because slot 0 belongs to no ending.
    for (int e = 1; e <= story::kEndingCount; ++e) found += game_.ending[static_cast<std::size_t>(e)] == 1;
    out_ << words_.found << " " << found << " " << words_.of << " " << story::kEndingCount << ".\n";
  }

  const story::StoryTable& story_ = story::game_story();
  const content::Language& language_;
  const ToolWords& words_;
  const PlaySettings& settings_;
  records::RecordFiles& files_;
  engine::Random& random_;
  TextHost host_;
  std::istream& in_;
  std::ostream& out_;
  state::Game game_;
  int sword_ = story::kNoSword;
  int z5_ = 0;
};

}  // namespace

// Returns once the player quits or the input ends.
void play(const content::Content& content, records::RecordFiles& files, engine::Random& random,
          const PlaySettings& settings, std::istream& in, std::ostream& out) {
  Session(content, files, random, settings, in, out).run();
}

}  // namespace tambrik::tools
