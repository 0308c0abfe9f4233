/*
 * Plays the custom quest to its end for fixed seeds and writes the results as Markdown. For each
 * seed play draws the slots, renders each stage before a choice moves the game on, and assembles
 * the story last. samples_markdown first lists whole runs with the chosen label in bold, then the
 * stories alone. Draws and answers share one generator, so a change in the order of picks changes
 * the output.
 */
#include "samples.h"

#include "quest/quest.h"
#include "quest_support.h"

namespace tambrik::quest::testing {
namespace {

struct Run {
  std::array<StageText, kStageCount> stages;
  std::array<int, kStageCount> chosen{};
  std::string story;
};

Run play(const content::Quest& quest, std::uint64_t seed) {
  PortableRandom random(seed);
  state::Game game;
  Run run;
  const Draws draws = start_quest(game, quest, random);
  for (int i = 0; i < kStageCount; ++i) {
    // Must come before the choice below, since stage_of then gives the next stage.
    run.stages[static_cast<std::size_t>(i)] = stage_text(quest, draws, stage_of(game));
    const int button = static_cast<int>(random.pick(3)) + 1;
    run.chosen[static_cast<std::size_t>(i)] = button;
    take_quest_choice(game, quest, draws, button);
  }
  run.story = assemble_story(quest, game);
  return run;
}

}  // namespace

std::string samples_markdown(const content::Quest& quest) {
  std::string out =
      "# Custom quest samples\n\n"
      "Runs of the custom quest with fixed seeds, made from `content/ru/quest.toml`, for reading the\n"
      "phrases in combination. The answer taken at each stage is drawn with the same seed.\n"
      "Written by the `quest_samples` tool (`quest_samples <source folder>`); the quest tests fail\n"
      "while this file differs from what the content gives.\n\n"
      "## Every stage of the first " +
      std::to_string(kSampleFullRuns) + " runs\n";
  for (int seed = 1; seed <= kSampleFullRuns; ++seed) {
    const Run run = play(quest, static_cast<std::uint64_t>(seed));
    out += "\n### Seed " + std::to_string(seed) + "\n\n";
    for (std::size_t i = 0; i < run.stages.size(); ++i) {
      out += std::to_string(i + 1) + ". " + run.stages[i].narration + "\n";
      for (std::size_t b = 0; b < 3; ++b) {
        const bool taken = run.chosen[i] == static_cast<int>(b + 1);
        out +=
            "   - " + std::string(taken ? "**" : "") + run.stages[i].labels[b] + (taken ? "**" : "") + "\n";
      }
    }
    out += "\n> " + run.story + "\n";
  }
  out += "\n## " + std::to_string(kSampleStories) + " stories\n\n";
  // Seeds start again at 1, so the first stories repeat those of the full runs above.
  for (int seed = 1; seed <= kSampleStories; ++seed) {
    out += std::to_string(seed) + ". " + play(quest, static_cast<std::uint64_t>(seed)).story + "\n";
  }
  return out;
}

}  // namespace tambrik::quest::testing
