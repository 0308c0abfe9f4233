// Each command of tambrik-story through its command line: on the real content, and on a copy
// of it broken in one place whose faults must be named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

#include "records/operations.h"
#include "records/record_files.h"
#include "story/story_graph.h"
#include "story_check.h"
#include "story_dot.h"
#include "story_texts.h"
#include "story_tool.h"
#include "story_walkthrough.h"
#include "tools_fixture.h"

namespace tambrik::tools {
namespace {

using namespace testing_support;

// The two streams are kept apart because the tests tell them apart: the faults that check finds
// are printed to out, while bad arguments and an output that cannot be written are reported on
// err.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Runs the tool inside the test process, with string streams in place of the console. The
// arguments start at the command, without a program name. The input is finite, so a game that
// reads past its last line meets the end of the input.
Result run(std::vector<std::string> args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = run_story_tool(args, nullptr, in, out, err);
  return {status, out.str(), err.str()};
}

// A plain search with no notion of lines. Tests that mean a whole line put "\n" at both ends of
// the piece; without it "1 fault" would also be found inside "11 faults".
bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// A basic TOML string as the writers write one.
std::string toml_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Only the quote and the backslash are escaped, so a say "no" becomes "a say \"no\"". Other
    // bytes, UTF-8 ones too, pass through as they are. The result has to match the content file
    // byte for byte, because it is used as the text to replace.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Story nodes and end nodes together, since the graph must have a box for both kinds.
std::vector<std::string> all_ids() {
  std::vector<std::string> ids;
  for (const story::Row& r : game_story().rows) ids.emplace_back(r.node);
  for (const story::EndNode& e : game_story().ends) ids.emplace_back(e.node);
  return ids;
}

// The ids Graphviz wrote as lines of text (each box's first line is its id).
std::set<std::string> svg_text_lines(const std::string& svg) {
  // A set, because only the presence of an id matters, not how often or in what order its text was
  // written.
  std::set<std::string> lines;
  // Static, so the pattern is compiled once. It takes the text between the tags up to the next "<"
  // and leaves entities as they are written, which does no harm to ids made of letters and digits.
  static const std::regex kText(R"(<text[^>]*>([^<]*)</text>)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kText); it != std::sregex_iterator(); ++it) {
    lines.insert((*it)[1]);
  }
  return lines;
}

// --- usage -----------------------------------------------------------------

TEST(StoryToolUsage, BadArgumentsNameTheProblemAndExitWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // "both" is refused for graph although walkthrough takes it, so the allowed languages depend on
  // the command. "12x" shows that a number must be the whole value and not just its beginning.
  const Case cases[] = {
      {{}, "a command is needed"},
      {{"draw"}, "unknown command \"draw\""},
      {{"check", "--out", "x.dot"}, "\"--out\" is not an option of check"},
      {{"graph", "--lang", "fr"}, "--lang takes ru or en, not \"fr\""},
      {{"graph", "--lang", "both"}, "--lang takes ru or en, not \"both\""},
      {{"walkthrough", "--lang"}, "--lang needs a value"},
      {{"play", "--seed", "12x"}, "--seed takes a whole number, not \"12x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Result r = run(c.args);
    EXPECT_EQ(r.status, kToolUsage);
    // The newline after the message pins its end, so extra words after the expected ones would
    // fail.
    EXPECT_TRUE(has(r.err, "tambrik-story: " + c.message + "\n")) << r.err;
    EXPECT_TRUE(has(r.err, "usage: tambrik-story check")) << r.err;
  }
}

// Usage that was asked for is a success and goes to out; the same usage after a bad argument goes
// to err with status kToolUsage.
TEST(StoryToolUsage, HelpPrintsTheUsage) {
  const Result r = run({"--help"});
  EXPECT_EQ(r.status, kToolOk);
  EXPECT_EQ(r.out, kStoryToolUsage);
}

// --- check -----------------------------------------------------------------

TEST(StoryToolCheck, TheRealContentHasNoFaults) {
  SKIP_WITHOUT_STORY_TEXTS();
  const Result r = run({"check", "--content", real_content().string(), "--fonts", real_fonts().string()});
  EXPECT_EQ(r.status, kToolOk) << r.out;
  // These figures describe the story's design: the number of ids, the three cycles with their
  // sizes and the one counted stay. A deliberate change to the story table has to be carried over
  // to them.
  EXPECT_TRUE(has(r.out, "131 of 131 ids reachable from 1a")) << r.out;
  EXPECT_TRUE(has(r.out, "dead ends: none")) << r.out;
  EXPECT_TRUE(has(r.out, "cycles: 3\n  50 nodes, back to 1a through 6z: 1a ")) << r.out;
  EXPECT_TRUE(has(r.out, "  2 nodes: 1z 6h\n  4 nodes: 5r 7r 7t 7u\ncounted stays: 5v\n")) << r.out;
  EXPECT_TRUE(
      has(r.out, "  7 (6i): 1z 1 (iup >= 10); 1z 2 (idown >= 10); 6h 1 (iup >= 10); 6h 2 (idown >= 10)\n"));
  EXPECT_TRUE(has(r.out, "fit with the fonts (fullest text of each kind):\n")) << r.out;
  EXPECT_TRUE(has(r.out, "\ncustom quest, every g3 with every c1 place (6 x 14), for reading:\n  ")) << r.out;
  // The line counts are left open because they depend on the texts and the fonts. What is fixed is
  // the form: which file was measured and the four answers that gave the fullest story.
  EXPECT_TRUE(
      std::regex_search(r.out, std::regex("\n  quest story: [0-9]+ of [0-9]+ lines \\(ru/quest.toml: story "
                                          "\\(with the widest entries\\), answers( [123]){4}\\)\n")))
      << r.out;
  EXPECT_TRUE(has(r.out, "check: no faults\n")) << r.out;
}

TEST(StoryToolCheck, TheQuestIsCheckedForItsYoAndItsFullestStory) {
  SKIP_WITHOUT_STORY_TEXTS();
  ContentCopy copy;
  // This edit and the next bring one fault each: a spelling without its ё and a story too long for
  // the screen.
  copy.replace("ru/quest.toml", "\"жуёт галстук\"", "\"жует галстук\"");
  // A frame piece long enough to push the longest story past the result screen.
  copy.replace(
      "ru/quest.toml", "story_address = \" Я решил завязать светскую беседу. \"",
      "story_address = \" Я долго думал, с чего бы начать, перебрал в уме всю погоду за неделю, цены на "
      "картошку и здоровье всех знакомых бабушек, и наконец решил завязать светскую беседу. \"");
  const Result r = run({"check", "--content", copy.path().string(), "--fonts", real_fonts().string()});
  EXPECT_EQ(r.status, kToolFaults);
  EXPECT_TRUE(
      has(r.out, "\nru/quest.toml: lists.c4[0]: \"жует галстук\": \"жует\" is written with ё: \"жуёт\"\n"))
      << r.out;
  EXPECT_TRUE(
      std::regex_search(r.out, std::regex("\nru/quest.toml: story \\(with the widest entries\\), answers( "
                                          "[123]){4}: [0-9]+ lines, the result screen holds [0-9]+\n")))
      << r.out;
  // The exact total shows that the edits caused nothing else; the searches above would not notice
  // a further fault.
  EXPECT_TRUE(has(r.out, "\ncheck: 2 faults\n")) << r.out;
}

TEST(StoryToolCheck, ABrokenCopyOfTheContentHasEachFaultNamed) {
  SKIP_WITHOUT_STORY_TEXTS();
  ContentCopy copy;
  // The two edits are opposite mistakes: here the story has a node without texts, below the texts
  // have a node that the story does not know. Each is made in one language only, and the fault
  // must name that language's file.
  copy.remove_table("en/story.toml", "5v");  // a node without its English texts
  copy.replace(
      "ru/story.toml", "\n[9x]",
      "\n[9z]\ntext = \"Узел, которого нет в истории.\"\nlabels = [\"Один\", \"Два\", \"Три\"]\n\n[9x]");
  const Result r = run({"check", "--content", copy.path().string(), "--fonts", real_fonts().string()});
  EXPECT_EQ(r.status, kToolFaults);
  EXPECT_TRUE(has(r.out, "\nen/story.toml: 5v: node is missing\n")) << r.out;
  EXPECT_TRUE(has(r.out, "\nru/story.toml: 9z: unknown node id\n")) << r.out;
  EXPECT_TRUE(has(r.out, "\ncheck: 2 faults\n")) << r.out;
}

TEST(StoryToolCheck, TooLongALabelIsNamedWithTheLinesItTakes) {
  SKIP_WITHOUT_STORY_TEXTS();
  // The present labels are read from the real content, so the edit below still finds its place
  // after the writers reword them.
  const content::LoadResult real = content::load_content(real_content(), shapes_of(game_story()));
  const content::NodeText& v = real.content.en.node("5v")->plain;
  ContentCopy copy;
  // Far more than a button holds, and more than the writers' longest label too.
  const std::string long_label =
      "Wait a bit longer, and then a bit longer again, and then some more, and more, just to be sure that "
      "nothing at all is going to happen on this page, not even a single comma";
  // The second and third labels are matched together, which ties the edit to this pair and not to
  // another node that happens to share one label. Labels count from 0 in the fault, so the second
  // is labels[1].
  copy.replace("en/story.toml", toml_string(v.labels[1]) + ", " + toml_string(v.labels[2]),
               toml_string(long_label) + ", " + toml_string(v.labels[2]));
  const Result r = run({"check", "--content", copy.path().string(), "--fonts", real_fonts().string()});
  EXPECT_EQ(r.status, kToolFaults);
  // The number of lines is given as a range, because wrapping depends on the font. This one label
  // earns two faults: it takes more lines than the button holds, and its 170 characters are over
  // the limit of 62.
  EXPECT_TRUE(std::regex_search(
      r.out, std::regex("\nen/story.toml: 5v.labels\\[1\\]: [3-9] lines, the button holds [12]\n")))
      << r.out;
  EXPECT_TRUE(has(r.out, "\nen/story.toml: 5v.labels[1]: label has 170 characters (2 to 62 expected)\n"))
      << r.out;
  EXPECT_TRUE(has(r.out, "\ncheck: 2 faults\n")) << r.out;
}

// The writers' tool refuses what the game's own check refuses: a caption that is two sentences.
TEST(StoryToolCheck, ACaptionOfTwoSentencesIsAFault) {
  SKIP_WITHOUT_STORY_TEXTS();
  ContentCopy copy;
  copy.replace("ru/endings.toml", "'Выход выигран\u00A0— осталось только его собрать.'",
               "'Выход выигран. Требуется сборка.'");
  const Result r = run({"check", "--content", copy.path().string(), "--fonts", real_fonts().string()});
  EXPECT_EQ(r.status, kToolFaults);
  EXPECT_TRUE(
      has(r.out,
          "\nru/endings.toml: 23.caption: caption is more than one sentence (\"Выход выигран.\" ends one); "
          "a caption is a single sentence\n"))
      << r.out;
  EXPECT_TRUE(has(r.out, "\ncheck: 1 fault\n")) << r.out;
}

// And the custom quest's own check: a text that would break the share link.
TEST(StoryToolCheck, AQuestTextThatWouldBreakTheShareLinkIsAFault) {
  SKIP_WITHOUT_STORY_TEXTS();
  ContentCopy copy;
  // In a URL's query "&" separates one parameter from the next, so a text that holds it would be
  // cut in two. The entry is the second of its list, hence lists.c1[1] below.
  copy.replace("ru/quest.toml", "\"болото\"", "\"болото&ко\"");
  const Result r = run({"check", "--content", copy.path().string(), "--fonts", real_fonts().string()});
  EXPECT_EQ(r.status, kToolFaults);
  const std::string want =
      "\nru/quest.toml: lists.c1[1]: \"болото&ко\": contains \"&\", which would break the share link\n";
  EXPECT_TRUE(has(r.out, want)) << r.out;
  EXPECT_TRUE(has(r.out, "\ncheck: 1 fault\n")) << r.out;
}

// Without fonts no text can be measured, and that must not pass for "everything fits": the status
// is kToolFaults and the output says that nothing was measured.
TEST(StoryToolCheck, MissingFontsAreAFault) {
  SKIP_WITHOUT_STORY_TEXTS();
  TempFolder empty;
  const Result r = run({"check", "--content", real_content().string(), "--fonts", empty.path().string()});
  EXPECT_EQ(r.status, kToolFaults);
  EXPECT_TRUE(has(r.out, "fonts: missing font ")) << r.out;
  EXPECT_TRUE(has(r.out, "nothing was measured")) << r.out;
}

// Needs no story texts and so does not skip: the folder it names was never created inside the
// empty one.
TEST(StoryToolCheck, AMissingContentFolderIsNamed) {
  TempFolder empty;
  const Result r =
      run({"check", "--content", (empty.path() / "nowhere").string(), "--fonts", real_fonts().string()});
  EXPECT_EQ(r.status, kToolFaults);
  EXPECT_TRUE(has(r.out, "ru/story.toml: missing file")) << r.out;
}

// --- graph -----------------------------------------------------------------

TEST(StoryToolGraph, TheDotNamesEveryIdWithItsWordsAndColoursTheCycles) {
  SKIP_WITHOUT_STORY_TEXTS();
  TempFolder folder;
  const fs::path dot = folder.path() / "story.dot";
  const Result r =
      run({"graph", "--lang", "en", "--content", real_content().string(), "--out", dot.string()});
  ASSERT_EQ(r.status, kToolOk) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string text = read_file(dot);
  for (const std::string& id : all_ids()) {
    SCOPED_TRACE(id);
    // The line start, the indent and "[shape=" together pick out the statement that declares the
    // box. An id alone would also be found in the arrows.
    EXPECT_TRUE(has(text, "\n  \"" + id + "\" [shape=")) << "no node statement";
  }
  const content::LoadResult real = content::load_content(real_content(), shapes_of(game_story()));
  // The expected word is taken from the content, so rewording the start does not break the test.
  // It is the narration up to its first blank, and the check below asks for a blank after it too,
  // so the box must show more than one word.
  const std::string& start = real.content.en.node("1a")->plain.narration;
  EXPECT_TRUE(has(text,
                  "\"1a\" [shape=box, style=\"rounded\", color=\"#1f6fd1\", penwidth=2, peripheries=2, "
                  "label=\"1a\\n" +
                      start.substr(0, start.find(' ')) + " "))
      << "the start, in the colour of its cycle, with its first English words";
  // An end node is a filled ellipse that carries the number of its ending, while the start above
  // is a box with words.
  EXPECT_TRUE(
      has(text, "\"8s\" [shape=ellipse, style=filled, fillcolor=\"#f6d7a7\", label=\"8s\\nending 25\"]"));
  // One arrow per way, conditions on it, each cycle in its colour.
  EXPECT_TRUE(has(text, "\"6z\" -> \"1a\" [label=\"1, 2, 3\", color=\"#1f6fd1\""));
  // The label gives the condition first and then, in brackets, what the answer does to the
  // counters: this one raises iup and sets idown to 0.
  EXPECT_TRUE(has(text, "\"6h\" -> \"1z\" [label=\"1: iup < 10\\n[iup+1, idown:=0]\", color=\"#1e9a3a\""));
  EXPECT_TRUE(has(text, "\"7u\" -> \"5r\" [label=\"3\", color=\"#d1401f\""));
  // This arrow and the next two are dashed: they need the other endings found, a lucky draw with
  // the sword, or a tap on the hidden text.
  EXPECT_TRUE(has(text, "\"1a\" -> \"xxx\" [label=\"3: endings 1-32 found\", style=dashed]"));
  EXPECT_TRUE(has(text, "\"7k\" -> \"7o\" [label=\"3: sword = 1, r >= 0.85\", style=dashed]"));
  EXPECT_TRUE(has(text, "\"8p\" -> \"8s\" [label=\"tap the hidden text\", style=dashed]"));
  EXPECT_TRUE(has(text, "\"5v\" -> \"5v\" [label=\"2: z5 < 20\\n[z5+1]\""));
}

TEST(StoryToolGraph, RussianFirstWordsInRussian) {
  SKIP_WITHOUT_STORY_TEXTS();
  // Without --out the graph is printed to out, where the checks below read it.
  const Result r = run({"graph", "--lang", "ru", "--content", real_content().string()});
  ASSERT_EQ(r.status, kToolOk) << r.err;
  const content::LoadResult real = content::load_content(real_content(), shapes_of(game_story()));
  const std::string& ru = real.content.ru.node("1a")->plain.narration;
  const std::string& en = real.content.en.node("1a")->plain.narration;
  EXPECT_TRUE(has(r.out, "label=\"1a\\n" + ru.substr(0, ru.find(' ')) + " ")) << r.out.substr(0, 2000);
  // The English word must be absent as well, or a graph that fell back to English for this box
  // could go unnoticed.
  EXPECT_FALSE(has(r.out, "label=\"1a\\n" + en.substr(0, en.find(' ')) + " "));
}

TEST(StoryToolGraph, AnUnreachableNodeOfABrokenStoryIsDrawnGreyAndDashed) {
  const std::vector<story::Row> rows =
      with_row(fixture_rows(), {"9z", {just(end(1, "3e")), just(end(1, "3e")), just(end(1, "3e"))}});
  const StoryTable table{rows, fixture_ends(), "1a"};
  const Exploration ex = explore(table);
  std::ostringstream out;
  // Called directly, not through run(), because the story drawn here is the broken fixture and not
  // the game's own.
  write_dot(table, ex, properties(table, ex), nullptr, out);
  EXPECT_TRUE(has(out.str(), "\"9z\" [shape=box, style=\"rounded,dashed\", color=\"#999999\""));
  // Arrows come from what the runs did and not from the rows, so "9z" has none although its row
  // has three answers.
  EXPECT_FALSE(has(out.str(), "\"9z\" ->")) << "no run takes its answers";
}

TEST(StoryToolGraph, GraphvizDrawsAllIdsIntoTheSvg) {
  SKIP_WITHOUT_STORY_TEXTS();
  if (std::string(TAMBRIK_TEST_DOT).empty())
    GTEST_SKIP() << "Graphviz is not installed (apt-get install graphviz)";
  TempFolder folder;
  const fs::path dot = folder.path() / "story.dot";
  const fs::path svg = folder.path() / "story.svg";
  ASSERT_EQ(
      run({"graph", "--lang", "en", "--content", real_content().string(), "--out", dot.string()}).status,
      kToolOk);
  // The quotes keep each path one argument for the shell, even with blanks in the temporary
  // folder's name.
  const std::string command =
      std::string(TAMBRIK_TEST_DOT) + " -Tsvg '" + dot.string() + "' -o '" + svg.string() + "'";
  // A result of 0 means that Graphviz ran and succeeded. The test stops here otherwise, since
  // there would be no picture to search.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::set<std::string> lines = svg_text_lines(read_file(svg));
  for (const std::string& id : all_ids()) EXPECT_TRUE(lines.count(id)) << id;
}

TEST(StoryToolGraph, TheCommittedSvgShowsAllIds) {
  const std::string svg = read_file(docs() / "story-graph.svg");
  // read_file() gives an empty string for a missing file, so this one check covers both a missing
  // picture and an empty one.
  ASSERT_FALSE(svg.empty()) << "docs/story-graph.svg is missing: build the story_graph target";
  const std::set<std::string> lines = svg_text_lines(svg);
  for (const std::string& id : all_ids()) EXPECT_TRUE(lines.count(id)) << id;
}

// The committed picture is the story's own: a changed row of the story table (a typo
// sending an answer to the wrong node) shows up here as a changed arrow, to be reviewed.
TEST(StoryToolGraph, TheCommittedDotIsTheOneTheStoryDraws) {
  SKIP_WITHOUT_STORY_TEXTS();
  TempFolder folder;
  const fs::path dot = folder.path() / "story.dot";
  ASSERT_EQ(
      run({"graph", "--lang", "en", "--content", real_content().string(), "--out", dot.string()}).status,
      kToolOk);
  // Compared inside EXPECT_TRUE, so a difference prints the short message and not both files in
  // full. The boxes carry the first English words of their nodes, so rewording the start of a
  // narration changes this file as much as a changed arrow does. A missing committed file reads as
  // empty and fails too.
  EXPECT_TRUE(read_file(dot) == read_file(docs() / "story-graph.dot"))
      << "docs/story-graph.dot differs from the story: build the story_graph target and review the diff";
}

// None of the folders on the way exists. The tool must name the failure on err and leave nothing
// behind at that path.
TEST(StoryToolGraph, AnUnwritableOutputIsNamed) {
  TempFolder folder;
  const fs::path out = folder.path() / "no" / "such" / "folder" / "story.dot";
  const Result r = run({"graph", "--content", real_content().string(), "--out", out.string()});
  EXPECT_EQ(r.status, kToolFaults);
  EXPECT_TRUE(has(r.err, "tambrik-story: cannot write ")) << r.err;
  EXPECT_FALSE(fs::exists(out));
}

// --- walkthrough -------------------------------------------------------------

TEST(StoryToolWalkthrough, EveryEndingHasItsShortestRunWithTheLabelsThePlayerSees) {
  SKIP_WITHOUT_STORY_TEXTS();
  const Result r = run({"walkthrough", "--lang", "en", "--content", real_content().string()});
  ASSERT_EQ(r.status, kToolOk) << r.err;
  const std::string& md = r.out;
  // Each ending is looked for twice: the heading of its section with its end node, and its row in
  // the summary, which links to that section.
  for (int n = 1; n <= 33; ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(
        has(md, "\n## Ending " + std::to_string(n) + " (" + std::string(game_story().end_node(n)) + ")\n"));
    EXPECT_TRUE(has(md, "| [" + std::to_string(n) + "](#en-ending-" + std::to_string(n) + ") | "));
  }
  EXPECT_FALSE(has(md, "no run reaches this ending"));
  // The counted endings fold their presses; the special ones say what they need.
  EXPECT_TRUE(std::regex_search(md, std::regex("\\| 9–29 \\| 5v \\| [^|]+ \\| 2 × 21 \\| ")));
  EXPECT_TRUE(std::regex_search(md, std::regex("\\| 8–18 \\| 6h / 1z \\| [^|]+ \\| 1 × 11 \\| ")));
  // The first twenty presses raise z5 from 0 to 20, and the next one finds the limit reached:
  // hence the 21st. With the eight answers before "5v" that makes 29.
  EXPECT_TRUE(has(md, "| [6](#en-ending-6) | 5z | 29 | z5 = 20: the 21st press of 2 at 5v |"));
  // The chance is what lies above the limit of a draw between 0 and 1: 1 - 0.85 is 15% here, and 1
  // - 0.86 is 14% for ending 23.
  EXPECT_TRUE(has(md, "the sword (taken at 6g); a draw r >= 0.85 (chance 15%)"));
  EXPECT_TRUE(has(md, "| [23](#en-ending-23) | 8l | 14 | a draw r >= 0.86 (chance 14%) |"));
  EXPECT_TRUE(has(md, "tap the hidden text at 8p"));
  EXPECT_TRUE(has(md, "| [33](#en-ending-33) | xxx | 1 | endings 1–32 found |"));
}

TEST(StoryToolWalkthrough, TheAnswersAreTheContentsLabels) {
  SKIP_WITHOUT_STORY_TEXTS();
  const content::LoadResult loaded = content::load_content(real_content(), shapes_of(game_story()));
  // The same number picks the option for the tool and the language of the expected labels: 0 is
  // English, 1 Russian.
  for (int rus : {0, 1}) {
    SCOPED_TRACE(rus);
    const Result r = run({"walkthrough", "--lang", rus ? "ru" : "en", "--content", real_content().string()});
    ASSERT_EQ(r.status, kToolOk);
    const content::Language& lang = loaded.content.language(rus);
    // Ending 33 is one press of the all-endings label; ending 1 starts with the usual third answer.
    EXPECT_TRUE(has(r.out, "| 1 | 1a | ") &&
                has(r.out, " | 3 | " + lang.node("1a")->all_endings_label + " |"));
    // Buttons count from 1 and labels from 0, so press 3 shows labels[2].
    EXPECT_TRUE(has(r.out, " | 3 | " + lang.node("2c")->plain.labels[2] + " |"));
  }
}

TEST(StoryToolWalkthrough, BothLanguagesInOneDocument) {
  SKIP_WITHOUT_STORY_TEXTS();
  const Result r = run({"walkthrough", "--lang", "both", "--content", real_content().string()});
  ASSERT_EQ(r.status, kToolOk);
  const auto en = r.out.find("(en)\n");
  const auto ru = r.out.find("(ru)\n");
  // Both headings must be found before their order is compared: npos is the largest value of its
  // type, so a missing Russian part would pass the comparison below.
  ASSERT_NE(en, std::string::npos);
  ASSERT_NE(ru, std::string::npos);
  EXPECT_LT(en, ru);
  EXPECT_TRUE(has(r.out, "\n## Концовка 33 (xxx)\n"));
}

TEST(StoryToolWalkthrough, ABrokenStoryNamesTheEndingNoRunReaches) {
  // "2a" loses its third answer, the way to "6a", so ending 2 can no longer be reached while
  // ending 1 stays one press away.
  const std::vector<story::Row> rows =
      with_row(fixture_rows(), {"2a", {just(go("1a")), just(go("1a")), none}});
  const StoryTable table{rows, fixture_ends(), "1a"};
  const Exploration ex = explore(table);
  std::ostringstream out;
  // The content is empty, so the summary must be written without any labels to show; the 0 asks
  // for English, as the "en" in the links confirms.
  write_walkthrough(table, ex, content::Content{}, 0, out);
  EXPECT_TRUE(has(out.str(), "| [2](#en-ending-2) | 6a | — | no run reaches this ending |")) << out.str();
  EXPECT_TRUE(has(out.str(), "| [1](#en-ending-1) | 3e | 1 |")) << out.str();
}

TEST(StoryToolWalkthrough, FoldsRepeatsOnlyWhereTheyRepeat) {
  const Exploration ex = explore(game_story());
  // This run has 18 presses: seven that lead to "6h", then button 1 eleven times, going back and
  // forth between "6h" and "1z".
  const std::vector<WalkStep> steps = fold_steps(ex, shortest_run(ex, 7, false));
  ASSERT_FALSE(steps.empty());
  const WalkStep& last = steps.back();
  EXPECT_EQ(last.nodes, (std::vector<std::string>{"6h", "1z"}));
  // The repeat is folded over a pair of nodes, not only over one node that leads to itself:
  // presses 8 to 18 become a single step with 11 times.
  EXPECT_EQ(std::tie(last.first, last.last, last.button, last.times), std::make_tuple(8, 18, 1, 11));
  // The last step is left out as the folded one; those before it must each stand for one press, or
  // the walkthrough would hide answers that differ.
  for (std::size_t i = 0; i + 1 < steps.size(); ++i)
    EXPECT_EQ(steps[i].times, 1) << "step " << steps[i].first;
}

// --- play ------------------------------------------------------------------

class StoryToolPlay : public ::testing::Test {
 protected:
  // A skip raised in SetUp keeps GoogleTest from running the test's body, so the play tests need
  // no such line of their own.
  void SetUp() override { SKIP_WITHOUT_STORY_TEXTS(); }
  // The fixed seed makes the draws the same on every run. Each call within a test uses the same
  // storage folder, so a second game finds what the first one recorded.
  Result play(const std::string& input, const std::string& lang = "en") {
    return run({"play", "--lang", lang, "--content", real_content().string(), "--storage",
                storage.path().string(), "--seed", "7"},
               input);
  }
  // Opens the folder anew on each call, so the tests see what really reached the disk.
  records::LoadedEndings endings() {
    auto files = records::make_folder_records(storage.path());
    return records::load_endings(*files);
  }
  // Loaded while the fixture is constructed, which is before SetUp runs, so this happens even for
  // a test that is then skipped.
  content::Content texts = content::load_content(real_content(), shapes_of(game_story())).content;
  // GoogleTest builds a new fixture for each test, so every test starts with no endings found and
  // cannot disturb another's records.
  TempFolder storage;
};

TEST_F(StoryToolPlay, AnEndingIsShownRecordedAndNewOnlyTheFirstTime) {
  const content::Language& en = texts.en;
  // Answer 3 at "1a" and again at "2c" records ending 1. The empty line is the Enter that plays
  // again, the same two answers reach the ending a second time, and q quits.
  const Result first = play("3\n3\n\n3\n3\nq\n");
  EXPECT_EQ(first.status, kToolOk) << first.err;
  const std::string& out = first.out;
  // The start: narration, then the numbered answers as plain lines.
  EXPECT_TRUE(has(out, "\n" + en.node("1a")->plain.narration + "\n1. " + en.node("1a")->plain.labels[0] +
                           "\n2. " + en.node("1a")->plain.labels[1] + "\n3. " +
                           en.node("1a")->plain.labels[2] + "\n> "));
  EXPECT_TRUE(has(out, "\n" + en.endings[1].text +
                           "\nEnding 1. New ending!\nCaption: " + en.endings[1].caption +
                           "\nEndings found: 1 of 33.\nPress Enter to play again, or q to quit.\n"))
      << out;
  // The second visit reads the flags back: the same ending is no longer new.
  EXPECT_TRUE(has(out, "\nEnding 1, found before.\n")) << out;
  EXPECT_EQ(endings().reached[1], 1);
  // Checks the other 32 flags, so that an ending stored under the wrong number would be caught.
  for (int n = 2; n <= 33; ++n) EXPECT_EQ(endings().reached[static_cast<std::size_t>(n)], 0) << n;
  // No colours or cursor movement for a screen reader to stumble on.
  EXPECT_FALSE(has(out, "\x1b"));
}

TEST_F(StoryToolPlay, OnlyTheAnswersTheNodeHasAreTaken) {
  // "2a" 3 leads to "3b", where only the third answer exists.
  const Result r = play("1\n3\n1\nx\n3\n");
  EXPECT_TRUE(has(r.out, "\n3. " + texts.en.node("3b")->plain.labels[2] + "\n> Choose 3 or q to quit.\n> "))
      << r.out;
  // The input is not echoed, so what follows the prompt directly is the tool's next output, here
  // the line break before the next node.
  EXPECT_TRUE(has(r.out, "\n> Choose 3 or q to quit.\n> \n"))
      << "the second wrong answer, then the next node";
  EXPECT_TRUE(has(r.out, texts.en.node("4d")->plain.narration)) << r.out;
  EXPECT_TRUE(has(r.out, "> \n")) << "the end of the input quits";
}

TEST_F(StoryToolPlay, TheHiddenTextIsAFourthAnswerAt8p) {
  // The shortest way to "8p", then the hidden text.
  const Result r = play("2\n2\n1\n2\n1\n2\n1\n1\n1\n4\nq\n");
  EXPECT_TRUE(has(r.out, "\n4. Tap the text\n> ")) << r.out;
  EXPECT_TRUE(has(r.out, "\n" + texts.en.endings[25].text + "\nEnding 25. New ending!\n")) << r.out;
  EXPECT_EQ(endings().reached[25], 1);
}

TEST_F(StoryToolPlay, WithEndingsOneTo32FoundTheStartOffersTheLastOne) {
  {
    // The inner block ends the life of this records object before the tool opens the same folder.
    auto files = records::make_folder_records(storage.path());
    for (int n = 1; n <= 32; ++n) records::record_ending(*files, n);
  }
  // One press is enough now: with the 32 endings found, the third answer of the start leads to
  // ending 33 and not to its usual node.
  const Result r = play("3\nq\n");
  EXPECT_TRUE(has(r.out, "\n3. " + texts.en.node("1a")->all_endings_label + "\n> ")) << r.out;
  EXPECT_TRUE(has(r.out, "\nEnding 33. New ending!\n")) << r.out;
  EXPECT_TRUE(has(r.out, "\nEndings found: 33 of 33.\n")) << r.out;
  EXPECT_EQ(endings().reached[33], 1);
}

TEST_F(StoryToolPlay, TheLanguageIsThePlayersChoiceUnlessAsked) {
  {
    auto files = records::make_folder_records(storage.path());
    // Saves English, language 0, as the choice an earlier game would have left in the storage.
    records::save_language(*files, 0);
  }
  // Uses run() and not play(), because play() passes --lang each time and the saved choice would
  // never be consulted.
  const Result r =
      run({"play", "--content", real_content().string(), "--storage", storage.path().string()}, "q\n");
  EXPECT_TRUE(has(r.out, texts.en.node("1a")->plain.narration)) << r.out;
  // The saved choice is still English, so Russian here shows that the option wins over it.
  const Result ru = play("q\n", "ru");
  EXPECT_TRUE(has(ru.out, texts.ru.node("1a")->plain.narration)) << ru.out;
}

}  // namespace
}  // namespace tambrik::tools
