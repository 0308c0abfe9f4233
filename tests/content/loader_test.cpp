// The content loader on a tiny valid set and on that set broken one way at a time: every
// fault is named by file and key, all of them are collected, nothing crashes.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "content/loader.h"
#include "content_fixture.h"

namespace tambrik::content {
namespace {

using testing_support::ContentCopy;
using testing_support::expect_lines;
using testing_support::lines_of;

// This is the baseline for the tables below. The untouched copy gives neither load faults nor
// length faults, so whatever a broken case reports comes from its own edit.
TEST(ContentLoader, ValidSetLoadsEveryText) {
  ContentCopy copy;
  const LoadResult r = copy.load();
  expect_lines(lines_of(r.faults), {});
  expect_lines(lines_of(length_faults(r.content)), {});
  const Content& c = r.content;

  const NodeRecord* first = c.ru.node("1a");
  ASSERT_NE(first, nullptr);
  // The file holds the quotes as TOML escapes, and the loaded label has them as plain characters.
  EXPECT_EQ(first->plain.labels[1], "Крикнуть \"Эй!\"");
  EXPECT_EQ(first->all_endings_label, "Открыть дверь, которой раньше не было");
  EXPECT_FALSE(first->sword.has_value());

  const NodeRecord* hidden = c.en.node("2b");
  ASSERT_NE(hidden, nullptr);
  // The story says 2b has no narration, so its absence loads as an empty string and is no fault.
  // Unused label slots stay as empty strings too, which keeps a label's index equal to its
  // answer's index.
  EXPECT_EQ(hidden->plain.narration, "");
  EXPECT_EQ(hidden->plain.labels, (std::array<std::string, 3>{"", "", "Onwards"}));

  const NodeRecord* sword = c.en.node("7k");
  ASSERT_NE(sword, nullptr);
  ASSERT_TRUE(sword->sword.has_value());
  EXPECT_EQ(sword->plain.narration, "The dragon looks at the hero's empty hands and laughs.");
  EXPECT_EQ(sword->sword->narration, "The dragon looks at the sword in the hero's hands and stops laughing.");
  EXPECT_EQ(sword->sword->labels[2], "Hide the sword");
  EXPECT_EQ(c.en.node("9z"), nullptr);

  // Ending 8 sets its own wrap in Russian and none in English, where the default applies. Endings
  // are indexed by their own number, so 33 is a valid index here.
  EXPECT_EQ(c.ru.endings[8].wrap, 660);
  EXPECT_EQ(c.en.endings[8].wrap, kDefaultWrap);
  EXPECT_EQ(c.ru.endings[33].text, "Концовка 33: герой вернулся домой.");
  EXPECT_EQ(c.en.endings[1].caption, "Caption of ending 1.");

  EXPECT_EQ(c.ru.ui.get("menu.start"), "Начать игру");
  EXPECT_EQ(c.en.ui.get("gallery.forward"), "Forward");
  // This text belongs to English alone. Its absence in Russian is no load fault, and get gives an
  // empty string for it, just as it does for a key that no language has.
  EXPECT_EQ(c.ru.ui.get("messages.custom_unavailable"), "");
  EXPECT_EQ(c.en.ui.get("no.such_key"), "");
  // Comparing addresses shows that language() hands out the members themselves, not copies: 1 is
  // Russian and 0 is English.
  EXPECT_EQ(&c.language(1), &c.ru);
  EXPECT_EQ(&c.language(0), &c.en);

  EXPECT_EQ(c.quest.list("b1"), (std::vector<std::string>{"жил-был рыцарь", "жила-была принцесса"}));
  EXPECT_EQ(c.quest.piece("intro"), "Однажды");

  EXPECT_EQ(c.settings.store_link, "market://details?id=org.example.quest");
  EXPECT_EQ(c.settings.more_games_page, "https://play.google.com/store/apps/dev?id=1");
  EXPECT_EQ(c.settings.share_base, "https://vk.com");
  // An empty endpoint is accepted, unlike an empty share_base, which a case below expects to be a
  // fault.
  EXPECT_EQ(c.settings.analytics_endpoint, "");
  EXPECT_EQ(c.settings.analytics_property, "1");
}

// One way to break the set. The edit may change the copied files or the copy's story, and expected
// lists every resulting fault line in order, where a trailing '*' leaves the rest of the line
// open.
struct BrokenCase {
  const char* name;
  std::function<void(ContentCopy&)> edit;
  std::vector<std::string> expected;
};

// 1024 * 1024 is the 1048576 bytes quoted in the fault of the case that uses it. That is far over
// the 4096 allowed for a text but under the file limit of 2097152, so the text's own check is the
// one that answers.
const std::string k1MbString(1024 * 1024, 'a');

// The expected lines are the full list, so a second fault caused by the first one would fail the
// case. Columns in the UTF-8 cases count characters, not bytes: in text = "Ге the bad byte follows
// ten characters, twelve bytes, and is reported at column 11.
const BrokenCase kBroken[] = {
    // Story nodes against the story's shapes.
    {"node missing in both languages",
     [](ContentCopy& c) {
       // The story grows here and the files stay as they are, so both languages lack the node and
       // each file gets its own fault.
       NodeShape extra;
       extra.id = "5a";
       extra.answers = {true, true, true};
       c.story.push_back(extra);
     },
     {"ru/story.toml: 5a: node is missing", "en/story.toml: 5a: node is missing"}},
    {"node the story does not have",
     [](ContentCopy& c) { c.story.erase(c.story.begin() + 1); },
     {"ru/story.toml: 2b: unknown node id", "en/story.toml: 2b: unknown node id"}},
    {"translation missing",
     [](ContentCopy& c) { c.replace("en/story.toml", "[2b]", "[2c]"); },
     {"en/story.toml: 2b: node is missing", "en/story.toml: 2c: unknown node id"}},
    {"node that is not a table",
     [](ContentCopy& c) {
       // The table has to go first, because TOML refuses a key defined both as a table and as a
       // value. The number then goes in above the table headers, since a key written below one
       // would belong to that table and not to the root.
       c.replace("en/story.toml", "[2b]\nlabels = [\"\", \"\", \"Onwards\"]\n", "");
       c.replace("en/story.toml", "# A tiny", "2b = 5\n# A tiny");
     },
     {"en/story.toml: 2b: expected a table, found an integer"}},
    {"narration of the wrong type",
     [](ContentCopy& c) {
       // A value of the wrong type gives a single fault naming the type found, with no second one
       // saying that the narration is missing.
       c.replace("ru/story.toml", "text = \"Герой стоит у ворот замка и думает, не зря ли он сюда пришёл.\"",
                 "text = 42");
     },
     {"ru/story.toml: 1a.text: expected a string, found an integer"}},
    {"label of the wrong type",
     [](ContentCopy& c) { c.replace("en/story.toml", "\"Bow\"", "true"); },
     {"en/story.toml: 7k.sword.labels[1]: expected a string, found a boolean"}},
    {"labels that are not an array",
     [](ContentCopy& c) {
       // A lone string is not taken as a list of one label. The array itself is at fault, so the
       // line names labels without an index.
       c.replace("en/story.toml", "[\"Run\", \"Beg for mercy\", \"Sing a song\"]", "\"Run\"");
     },
     {"en/story.toml: 7k.labels: expected an array of 3 strings, found a string"}},
    {"two labels instead of three",
     [](ContentCopy& c) {
       // With "Shout" gone the last label moves from slot 2 to slot 1. The count is reported and
       // the slots are not judged one by one, as they no longer match the answers.
       c.replace("en/story.toml", "[\"Knock\", \"Shout \\\"Hey!\\\"\", ", "[\"Knock\", ");
     },
     {"en/story.toml: 1a.labels: expected 3 labels, found 2"}},
    {"labels missing",
     [](ContentCopy& c) {
       // A misspelled key gives two faults, one for the key that is now missing and one for the
       // key nobody knows. Together they point the translator to the typing error.
       c.replace("ru/story.toml", "labels = [\"\", \"\", \"Дальше\"]", "label = \"Дальше\"");
     },
     {"ru/story.toml: 2b.labels: labels are missing", "ru/story.toml: 2b.label: unknown key"}},
    {"empty label where the story has an answer",
     [](ContentCopy& c) { c.replace("ru/story.toml", "\"Спрятать меч\"", "\"\""); },
     {"ru/story.toml: 7k.sword.labels[2]: label is empty where the story has an answer"}},
    {"label of spaces counts as empty",
     [](ContentCopy& c) { c.replace("en/story.toml", "\"Go home\"", "\"   \""); },
     {"en/story.toml: 1a.labels[2]: label is empty where the story has an answer"}},
    {"filled slot where the story has no answer",
     [](ContentCopy& c) {
       // Node 2b has just its third answer, so text in slot 0 could never be shown as a choice.
       // Indexes in fault lines count from 0.
       c.replace("ru/story.toml", "[\"\", \"\", \"Дальше\"]", "[\"Лишняя\", \"\", \"Дальше\"]");
     },
     {"ru/story.toml: 2b.labels[0]: label is filled where the story has no answer"}},
    {"narration where the node has none",
     [](ContentCopy& c) { c.replace("en/story.toml", "[2b]\n", "[2b]\ntext = \"Something.\"\n"); },
     {"en/story.toml: 2b.text: narration must be absent at this node"}},
    {"narration missing",
     [](ContentCopy& c) {
       // The whole line goes, key included, which is reported as missing. The next case keeps the
       // key with an empty value and expects "is empty" instead.
       c.replace("en/story.toml", "text = \"The dragon looks at the hero's empty hands and laughs.\"\n", "");
     },
     {"en/story.toml: 7k.text: narration is missing"}},
    {"narration empty",
     [](ContentCopy& c) {
       // The path 7k.sword.text shows that the variant's narration is held to the same rule as the
       // plain one, under its own key.
       c.replace("en/story.toml", "\"The dragon looks at the sword in the hero's hands and stops laughing.\"",
                 "\"\"");
     },
     {"en/story.toml: 7k.sword.text: narration is empty"}},
    {"sword variant missing",
     [](ContentCopy& c) { c.replace("ru/story.toml", "[7k.sword]", "[7k.sabre]"); },
     {"ru/story.toml: 7k.sabre: unknown key", "ru/story.toml: 7k.sword: sword variant is missing"}},
    {"sword variant where none belongs",
     [](ContentCopy& c) { c.append("en/story.toml", "\n[2b.sword]\nlabels = [\"\", \"\", \"On\"]\n"); },
     {"en/story.toml: 2b.sword: no sword variant belongs to this node"}},
    {"sword variant that is not a table",
     [](ContentCopy& c) {
       // The [7k.sword] table is taken out with all its keys, because leaving it beside a sword
       // value would define the key twice and end in a syntax error before any type is checked.
       c.replace(
           "en/story.toml",
           "[7k.sword]\ntext = \"The dragon looks at the sword in the hero's hands and stops laughing.\"\n"
           "labels = [\"Strike\", \"Bow\", \"Hide the sword\"]\n",
           "");
       // Placed right under the [7k] header, the new key belongs to that node. The search text
       // matches once, because "[7k.sword]" does not contain "[7k]".
       c.replace("en/story.toml", "[7k]\n", "[7k]\nsword = \"yes\"\n");
     },
     {"en/story.toml: 7k.sword: expected a table, found a string"}},
    {"unknown key in the sword variant",
     [](ContentCopy& c) { c.append("ru/story.toml", "picture = \"меч\"\n"); },
     {"ru/story.toml: 7k.sword.picture: unknown key"}},
    {"all-endings label missing",
     [](ContentCopy& c) {
       // The tiny story marks 1a as having this label, so dropping the line is a fault there. The
       // next case shows the reverse, the label given to a node without the mark.
       c.replace("ru/story.toml", "all_endings_label = \"Открыть дверь, которой раньше не было\"\n", "");
     },
     {"ru/story.toml: 1a.all_endings_label: all-endings label is missing"}},
    {"all-endings label where none belongs",
     [](ContentCopy& c) { c.replace("en/story.toml", "[7k]\n", "[7k]\nall_endings_label = \"Open it\"\n"); },
     {"en/story.toml: 7k.all_endings_label: no all-endings label belongs to this node"}},

    // The form of a text.
    {"invalid UTF-8 in a text",
     [](ContentCopy& c) { c.replace("ru/story.toml", "Герой", "Ге\xD1ой"); },
     {"ru/story.toml: 1a.text: invalid UTF-8 at line 4, column 11"}},
    {"invalid UTF-8 in a label of the second line of an array",
     [](ContentCopy& c) {
       // The array is split over two lines to show that the position is that of the bad byte, not
       // of the key or the array's start. Two blanks, a quote and "Beg " fill seven columns, so
       // the byte 0xC0 stands at column 8, and the index [1] still names the label.
       c.replace("en/story.toml", "labels = [\"Run\", \"Beg for mercy\",",
                 "labels = [\"Run\",\n  \"Beg \xC0\xAF mercy\",");
     },
     {"en/story.toml: 7k.labels[1]: invalid UTF-8 at line 14, column 8"}},
    {"invalid UTF-8 in a comment",
     [](ContentCopy& c) { c.replace("ru/story.toml", "A tiny", "A ti\xFFny"); },
     {"ru/story.toml: invalid UTF-8 at line 1, column 7"}},
    {"a 1 MB string",
     [](ContentCopy& c) { c.replace("en/story.toml", "\"Knock\"", '"' + k1MbString + '"'); },
     {"en/story.toml: 1a.labels[0]: text is 1048576 bytes long (at most 4096)"}},
    {"escaped line break in a text",
     [](ContentCopy& c) { c.replace("en/story.toml", "gate, ", "gate,\\n"); },
     {"en/story.toml: 1a.text: line break (U+000A) in a text"}},
    {"line break in a multi-line string",
     [](ContentCopy& c) {
       // A multi-line string may hold a real line break, so the parser accepts this and the
       // loader's own rule for texts has to refuse it. A raw break in a one-line string, tested
       // further down, is a syntax error instead.
       c.replace("ru/endings.toml", "text = \"Концовка 5: герой вернулся домой.\"",
                 "text = \"\"\"Концовка 5:\nгерой вернулся домой.\"\"\"");
     },
     {"ru/endings.toml: 5.text: line break (U+000A) in a text"}},
    {"line separator in a text",
     [](ContentCopy& c) { c.replace("en/story.toml", "Onwards", "On\\u2028wards"); },
     {"en/story.toml: 2b.labels[2]: line break (U+2028) in a text"}},
    {"tab in a caption",
     [](ContentCopy& c) { c.replace("en/endings.toml", "Caption of ending 3.", "Caption\\tof 3."); },
     {"en/endings.toml: 3.caption: control character U+0009 in a text"}},
    {"raw line break inside a one-line string",
     [](ContentCopy& c) { c.replace("ru/story.toml", "\"Уйти домой\"", "\"Уйти\nдомой\""); },
     {"ru/story.toml: syntax error at line 5, column *"}},
    {"syntax error",
     [](ContentCopy& c) { c.replace("en/story.toml", "\"Sing a song\"]", "\"Sing a song\""); },
     {"en/story.toml: syntax error at line 15, column 1: *"}},

    // Files.
    {"missing file", [](ContentCopy& c) { c.remove("en/endings.toml"); }, {"en/endings.toml: missing file"}},
    {"missing quest file",
     [](ContentCopy& c) { c.remove("ru/quest.toml"); },
     {"ru/quest.toml: missing file"}},
    {"a folder where a file belongs",
     [](ContentCopy& c) {
       // The file is removed first, as a folder cannot be created under a name that is taken. The
       // path then exists but cannot be read as a file, which is told apart from a missing file.
       c.remove("settings.toml");
       std::filesystem::create_directory(c.root() / "settings.toml");
     },
     {"settings.toml: not a regular file"}},
    {"file too large",
     [](ContentCopy& c) { c.write("ru/endings.toml", "# " + std::string(kMaxFileBytes, 'x') + "\n"); },
     {"ru/endings.toml: file is 2097155 bytes (at most 2097152)"}},
    {"keys nested too deeply",
     [](ContentCopy& c) {
       // The key has 100001 parts against a limit of 64. The line break put before it gives it a
       // line of its own, so the reported line number is that of the key.
       std::string key;
       for (int i = 0; i < 100000; ++i) key += "a.";
       c.append("ru/ui.toml", "\n" + key + "b = \"x\"\n");
     },
     {"ru/ui.toml: keys nested more than 64 levels deep at line 52"}},

    // Endings.
    {"ending missing",
     [](ContentCopy& c) {
       // The whole table is removed, and the one fault names the ending; its text and caption are
       // not reported as missing on top of that.
       c.replace(
           "en/endings.toml",
           "[12]\ntext = \"Ending 12: the hero went back home.\"\ncaption = \"Caption of ending 12.\"\n", "");
     },
     {"en/endings.toml: 12: ending is missing"}},
    {"caption missing and text empty",
     [](ContentCopy& c) {
       // Two faults in one ending are both reported, text before caption, whatever the order of
       // these edits. A text of one blank counts as empty, as a label of spaces does.
       c.replace("ru/endings.toml", "caption = \"Подпись к концовке номер 7.\"\n", "");
       c.replace("ru/endings.toml", "\"Концовка 7: герой вернулся домой.\"", "\" \"");
     },
     {"ru/endings.toml: 7.text: end text is empty", "ru/endings.toml: 7.caption: caption is missing"}},
    {"wrap out of range",
     [](ContentCopy& c) { c.replace("ru/endings.toml", "wrap = 660", "wrap = 0"); },
     {"ru/endings.toml: 8.wrap: wrap must be from 1 to 2000, found 0"}},
    {"wrap too wide",
     [](ContentCopy& c) { c.replace("ru/endings.toml", "wrap = 660", "wrap = 2001"); },
     {"ru/endings.toml: 8.wrap: wrap must be from 1 to 2000, found 2001"}},
    {"wrap not whole",
     [](ContentCopy& c) { c.replace("ru/endings.toml", "wrap = 660", "wrap = 660.5"); },
     {"ru/endings.toml: 8.wrap: expected an integer, found a floating-point number"}},
    {"unknown ending and unknown key",
     [](ContentCopy& c) {
       // The first appended key lands in the table that ends the file, ending 33. "07" is not
       // taken as another spelling of 7, and 34 lies past the last ending. Their faults come in
       // key order, 07 before 34, although the file has them the other way round.
       c.append("en/endings.toml", "colour = 1\n\n[34]\ntext = \"x\"\n\n[07]\ntext = \"y\"\n");
     },
     {"en/endings.toml: 33.colour: unknown key", "en/endings.toml: 07: unknown ending number",
      "en/endings.toml: 34: unknown ending number"}},

    // Interface texts.
    {"UI text missing in one language",
     [](ContentCopy& c) { c.replace("en/ui.toml", "music = \"Music\"\n", ""); },
     {"en/ui.toml: menu.music: text is missing"}},
    {"UI text only in one language",
     [](ContentCopy& c) { c.replace("ru/ui.toml", "[common]\n", "[common]\nback = \"Назад\"\n"); },
     {"en/ui.toml: common.back: text is missing"}},
    {"UI text both languages lack",
     [](ContentCopy& c) {
       // Comparing the two languages with each other would not notice a key that both lack. The
       // expected faults, one per file, need a list of required keys that does not depend on
       // either file.
       c.replace("ru/ui.toml", "music = \"Музыка\"\n", "");
       c.replace("en/ui.toml", "music = \"Music\"\n", "");
     },
     {"ru/ui.toml: menu.music: text is missing", "en/ui.toml: menu.music: text is missing"}},
    {"custom quest texts are Russian only",
     [](ContentCopy& c) { c.replace("ru/ui.toml", "share = \"Поделиться\"\n", ""); },
     {"ru/ui.toml: quest.share: text is missing"}},
    {"English-only UI text missing in English",
     [](ContentCopy& c) {
       // The Russian file lacks this text in the valid set without a fault, but English must have
       // it. This is the mirror of the case above, where a custom quest text is needed in Russian
       // alone.
       c.replace(
           "en/ui.toml",
           "custom_unavailable = \"Sorry, but Custom Quest is unavailable in English. Do not worry, you are "
           "not missing out.\"",
           "");
     },
     {"en/ui.toml: messages.custom_unavailable: text is missing"}},
    {"UI text of the wrong type",
     [](ContentCopy& c) { c.replace("ru/ui.toml", "\"Концовки\"", "true"); },
     {"ru/ui.toml: menu.endings: expected a string, found a boolean"}},
    {"UI table that is a text",
     [](ContentCopy& c) {
       // As with node 2b, the table must go before a plain value can take its name.
       c.replace("en/ui.toml", "[common]\nmain_menu = \"Main menu\"\n", "");
       // The value goes above the table headers so that it is a root key. One fault covers the
       // whole table, and main_menu is not reported as missing as well.
       c.replace("en/ui.toml", "# Fixed", "common = \"Main menu\"\n# Fixed");
     },
     {"en/ui.toml: common: expected a table, found a string"}},
    {"UI text empty",
     [](ContentCopy& c) { c.replace("ru/ui.toml", "\"Музыка\"", "\"\""); },
     {"ru/ui.toml: menu.music: text is empty"}},

    // The quest's texts and the settings.
    {"quest list that is not an array",
     [](ContentCopy& c) { c.replace("ru/quest.toml", "[\"в замке\", \"в лесу\"]", "\"в замке\""); },
     {"ru/quest.toml: lists.c1: expected an array of strings, found a string"}},
    {"quest tables missing",
     [](ContentCopy& c) { c.write("ru/quest.toml", "[phrases]\n"); },
     {"ru/quest.toml: phrases: unknown key", "ru/quest.toml: lists: table is missing",
      "ru/quest.toml: pieces: table is missing"}},
    {"setting missing, empty and unknown",
     [](ContentCopy& c) {
       // The misspelled key counts twice, as a missing group and as an unknown groop. The unknown
       // key is listed last, after the empty share_base, so the known settings are judged before
       // the leftovers.
       c.replace("settings.toml", "group = \"https://vk.com/example\"\n", "groop = \"x\"\n");
       c.replace("settings.toml", "share_base = \"https://vk.com\"", "share_base = \"\"");
     },
     {"settings.toml: links.group: setting is missing", "settings.toml: links.share_base: setting is empty",
      "settings.toml: links.groop: unknown key"}},
    {"links that are not what their setting names",
     [](ContentCopy& c) {
       // The store link must use the market scheme, so even a well-formed web address is refused
       // here. The other links take https or http.
       c.replace("settings.toml", "\"market://details?id=org.example.quest\"", "\"https://example.org/app\"");
       // This value has no scheme at all, while the next one has a scheme that is not among those
       // allowed.
       c.replace("settings.toml", "\"https://vk.com/example\"", "\"--manual\"");
       c.replace("settings.toml", "\"https://play.google.com/store/apps/dev?id=1\"",
                 "\"file:///etc/passwd\"");
       // The scheme is right but a slash follows it at once, so the address names no host and is
       // not absolute.
       c.replace("settings.toml", "share_base = \"https://vk.com\"", "share_base = \"https:///etc\"");
       // The endpoint may be left empty, but once filled it has to pass the same test as the web
       // links.
       c.replace("settings.toml", "endpoint = \"\"", "endpoint = \"gopher://stats.example.org/m\"");
     },
     {"settings.toml: links.store: must be an absolute address starting \"market://\"",
      "settings.toml: links.group: must be an absolute address starting \"https://\" or \"http://\"",
      "settings.toml: links.more_games: must be an absolute address starting \"https://\" or \"http://\"",
      "settings.toml: links.share_base: must be an absolute address starting \"https://\" or \"http://\"",
      "settings.toml: analytics.endpoint: must be an absolute address starting \"https://\" or \"http://\""}},
    {"a link with a blank in it",
     [](ContentCopy& c) {
       // The start of this address is fine, so it fails on the blank alone, and the message is the
       // longer one that says so.
       c.replace("settings.toml", "\"https://vk.com/example\"", "\"https://vk.com/example -x\"");
     },
     {"settings.toml: links.group: must be an absolute address starting \"https://\" or \"http://\", with no "
      "blank or control character"}},
    {"analytics table missing",
     [](ContentCopy& c) {
       // A missing table is one fault, not one for each setting it should hold.
       c.replace("settings.toml", "[analytics]\nendpoint = \"\"\nproperty = \"1\"\n", "");
     },
     {"settings.toml: analytics: table is missing"}},

    // Everything is collected, listed file by file.
    {"faults in several files at once",
     [](ContentCopy& c) {
       // The edits run from the last file to the first, while the expected faults run Russian,
       // English, settings. The order of the report thus comes from the loader and not from the
       // order in which things broke.
       c.remove("settings.toml");
       c.replace("en/ui.toml", "\"Play\"", "1");
       c.replace("en/story.toml", "Onwards", "On\\u0007wards");
       c.replace("ru/story.toml", "\"Бежать\"", "\"\"");
     },
     {"ru/story.toml: 7k.labels[0]: label is empty where the story has an answer",
      "en/story.toml: 2b.labels[2]: control character U+0007 in a text",
      "en/ui.toml: menu.start: expected a string, found an integer", "settings.toml: missing file"}},
};

// Every case gets a fresh copy, so edits never add up. An edit whose search text is not found
// exactly once fails the test by itself, which keeps a changed fixture from quietly turning a case
// into a check of nothing.
TEST(ContentLoader, EachBreakageIsNamedByFileAndKey) {
  for (const BrokenCase& c : kBroken) {
    SCOPED_TRACE(c.name);
    ContentCopy copy;
    c.edit(copy);
    expect_lines(lines_of(copy.load().faults), c.expected);
  }
}

TEST(ContentLoader, KeysInFaultLinesArePrintable) {
  ContentCopy copy;
  copy.append("ru/story.toml", "\n[\"bad\\u0007id\"]\n[\"" + std::string(200, 'z') + "\"]\n");
  expect_lines(lines_of(copy.load().faults),
               {"ru/story.toml: badU+0007id: unknown node id",
                "ru/story.toml: " + std::string(64, 'z') + "…: unknown node id"});
}

// Four Russian files, three English ones and the settings make eight faults; the quest has no
// English file. A missing file is reported once, without a fault for each text it would have held,
// and the files after it are still looked at.
TEST(ContentLoader, EverythingMissingGivesOneFaultPerFile) {
  ContentCopy copy;
  std::filesystem::remove_all(copy.root() / "ru");
  std::filesystem::remove_all(copy.root() / "en");
  std::filesystem::remove(copy.root() / "settings.toml");
  expect_lines(lines_of(copy.load().faults),
               {"ru/story.toml: missing file", "ru/endings.toml: missing file", "ru/ui.toml: missing file",
                "ru/quest.toml: missing file", "en/story.toml: missing file", "en/endings.toml: missing file",
                "en/ui.toml: missing file", "settings.toml: missing file"});
}

// The in-memory entry point sees exactly what the folder one sees.
TEST(ContentLoader, FilesInMemoryLoadLikeAFolder) {
  ContentCopy copy;
  // One wrong value and one missing file make the two faults expected below, so both kinds are
  // compared between the two ways of loading.
  copy.replace("en/story.toml", "\"Bow\"", "7");
  copy.remove("ru/quest.toml");
  ContentFiles files;
  // The map's keys are paths relative to the content folder with forward slashes, such as
  // "ru/story.toml". The names in fault lines have the same form, and generic_string gives it on
  // every platform.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(copy.root())) {
    if (entry.is_regular_file()) {
      files[std::filesystem::relative(entry.path(), copy.root()).generic_string()] =
          testing_support::read_bytes(entry.path());
    }
  }
  const LoadResult from_folder = copy.load();
  const LoadResult from_memory = load_content(files, copy.story);
  expect_lines(lines_of(from_memory.faults), lines_of(from_folder.faults));
  // Comparing the two lists alone would also pass if both were empty, so the count is checked too.
  EXPECT_EQ(lines_of(from_memory.faults).size(), 2u);
  // The Russian story was not edited, so node 7k and its sword variant are there to be
  // dereferenced. Its text shows that good files still load beside faulty ones.
  EXPECT_EQ(from_memory.content.ru.node("7k")->sword->narration,
            from_folder.content.ru.node("7k")->sword->narration);
  EXPECT_EQ(from_memory.content.en.ui.texts, from_folder.content.en.ui.texts);
}

// Binary garbage in place of each file: faults, a bounded number of them, and no crash.
TEST(ContentLoader, GarbageFilesGiveBoundedFaults) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated. The generator
  // is shared by the loop, which gives each file different garbage.
  std::mt19937 random(7);
  for (const char* file :
       {"ru/story.toml", "en/endings.toml", "ru/ui.toml", "ru/quest.toml", "settings.toml"}) {
    SCOPED_TRACE(file);
    ContentCopy copy;
    // 64 KiB is well under the 2 MiB file limit, so the size check does not turn the garbage away
    // and the later checks have to deal with it.
    std::string bytes(64 * 1024, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    copy.write(file, bytes);
    const auto faults = copy.load().faults;
    std::size_t in_file = 0;
    // A true comparison adds 1. Faults in other files are left out of the count, since damage to
    // one file can make texts in another look missing or unknown.
    for (const Fault& f : faults) in_file += f.file == file;
    EXPECT_GE(in_file, 1u);
    // The upper bound keeps garbage from flooding the report with a fault for every bad byte.
    EXPECT_LE(in_file, 8u) << testing_support::joined(lines_of(faults));
  }
}

// Nesting that would exhaust the parser's stack is refused in each of its forms; dots
// inside texts and numbers are not nesting.
TEST(ContentLoader, DeepNestingIsRefusedWithoutCrashing) {
  // The header must be built while dotted is still a bare run of 30000 "a." parts. The line after
  // it adds "b = 1", which would otherwise end up inside the brackets.
  std::string dotted, header, inline_tables, arrays, dots_in_values;
  for (int i = 0; i < 30000; ++i) dotted += "a.";
  header = "[" + dotted + "b]\n";
  dotted += "b = 1\n";
  // Each of the 200 inline tables opens with the key a.b.c and so adds three levels of keys, about
  // 600 in all, well past the limit of 64.
  for (int i = 0; i < 200; ++i) inline_tables += "{a.b.c = ";
  inline_tables = "x = " + inline_tables + "1" + std::string(200, '}') + "\n";
  arrays = "x = " + std::string(100000, '[') + std::string(100000, ']') + "\n";
  // A text of 3000 dots and 1001 numbers with a decimal point would pass the limit if every dot
  // counted. The fault expected is the wrong type of pieces.y, which can be found only once the
  // file has been parsed.
  dots_in_values = "[lists]\nx = [\"" + std::string(3000, '.') + "\"]\n[pieces]\ny = [1.5";
  for (int i = 0; i < 1000; ++i) dots_in_values += ", 1.5";
  dots_in_values += "]\n";
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"dotted key", dotted, "ru/quest.toml: keys nested more than 64 levels deep at line 1"},
      {"table header", header, "ru/quest.toml: keys nested more than 64 levels deep at line 1"},
      {"inline tables", inline_tables, "ru/quest.toml: keys nested more than 64 levels deep at line 1"},
      {"arrays", arrays, "ru/quest.toml: keys nested more than 64 levels deep at line 1"},
      {"dots in values", dots_in_values, "ru/quest.toml: pieces.y: expected a string, found an array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentCopy copy;
    copy.write("ru/quest.toml", c.text);
    expect_lines(lines_of(copy.load().faults), {c.expected});
  }
}

// Unlike a BrokenCase, the edit must leave a set that loads without faults; expected holds what
// length_faults alone says about it.
struct LengthCase {
  const char* name;
  std::function<void(ContentCopy&)> edit;
  std::vector<std::string> expected;
};

const LengthCase kLengths[] = {
    {"short narration",
     [](ContentCopy& c) {
       // "It laughs." has 10 characters, counting the blank and the full stop, three short of the
       // English minimum of 13.
       c.replace("en/story.toml", "The dragon looks at the hero's empty hands and laughs.", "It laughs.");
     },
     {"en/story.toml: 7k.text: narration has 10 characters (13 to 376 expected)"}},
    // 382 Cyrillic letters are 764 bytes: characters, not bytes, are counted.
    {"longest Russian narration",
     [](ContentCopy& c) {
       // 382 is the Russian maximum itself, and no fault is expected, so the upper bound is
       // inclusive. The next case adds one letter and is named.
       std::string text;
       for (int i = 0; i < 382; ++i) text += "ж";
       c.replace("ru/story.toml", "Дракон смотрит на пустые руки героя и смеётся.", text);
     },
     {}},
    {"Russian narration one over",
     [](ContentCopy& c) {
       // 383 letters take 766 bytes, still far below the 4096 at which loading would refuse the
       // text, so the length check is the one that answers.
       std::string text;
       for (int i = 0; i < 383; ++i) text += "ж";
       c.replace("ru/story.toml", "Дракон смотрит на пустые руки героя и смеётся.", text);
     },
     {"ru/story.toml: 7k.text: narration has 383 characters (12 to 382 expected)"}},
    {"one-letter label",
     [](ContentCopy& c) { c.replace("ru/story.toml", "\"Рубить\"", "\"Р\""); },
     {"ru/story.toml: 7k.sword.labels[0]: label has 1 character (2 to 72 expected)"}},
    {"English label over 62",
     [](ContentCopy& c) { c.replace("en/story.toml", "\"Knock\"", '"' + std::string(63, 'k') + '"'); },
     {"en/story.toml: 1a.labels[0]: label has 63 characters (2 to 62 expected)"}},
    {"all-endings label far from its length",
     [](ContentCopy& c) {
       // This label's range, 36 to 42, is much narrower than that of ordinary labels. The
       // fixture's own text has 41 characters and fits; "Open it" has 7, which would be enough for
       // a plain label.
       c.replace("en/story.toml", "Open the door that was never there before", "Open it");
     },
     {"en/story.toml: 1a.all_endings_label: all-endings label has 7 characters (36 to 42 expected)"}},
    {"end text and caption out of range",
     [](ContentCopy& c) {
       // One text is too short and the other one too long: "Конец." has 6 characters against a
       // minimum of 16, and 71 letters are one over the caption's 70.
       c.replace("ru/endings.toml", "\"Концовка 2: герой вернулся домой.\"", "\"Конец.\"");
       c.replace("en/endings.toml", "\"Caption of ending 30.\"", '"' + std::string(71, 'c') + '"');
     },
     {"ru/endings.toml: 2.text: end text has 6 characters (16 to 166 expected)",
      "en/endings.toml: 30.caption: caption has 71 characters (14 to 70 expected)"}},
};

TEST(ContentLengths, TextsOutsideTheirRangesAreNamed) {
  for (const LengthCase& c : kLengths) {
    SCOPED_TRACE(c.name);
    ContentCopy copy;
    c.edit(copy);
    const LoadResult r = copy.load();
    // The load must be clean first. A text out of its range is not a load fault, and the two
    // checks are separate passes, so a caller who wants both has to call both.
    expect_lines(lines_of(r.faults), {});
    expect_lines(lines_of(length_faults(r.content)), c.expected);
  }
}

// The caption is given as a player reads it; the test adds the TOML quoting.
struct CaptionCase {
  const char* caption;
  bool one_sentence;
};

// A caption is one sentence. What ends one inside it is a mark, a blank and a new start; a
// quoted cry that goes on with a dash or in lower case, or a mark at the very end, ends nothing.
// clang-format off
const CaptionCase kCaptions[] = {
    // caption                                                  one sentence
    {"Выход выигран. Требуется сборка.",                        false},
    {"Wild swinging: usually this. (85% of the time.)",         false},
    {"Зачем брать ящик вместо выхода? Теперь понятно.",         false},
    {"Неверные ответы уходят вниз! И ты за ними.",              false},
    {"Ну и ну\u2026 Вот так.",                                  false},
    {"He said \"Stop!\" Then he left.",                         false},
    {"Бесплатные булочки — ловушка, из которой не выбраться.",  true},
    {"\"Стой!\" — крикнул дракон, и все остановились.",         true},
    {"\"Who's there?\" asked the well, and kept the trout.",    true},
    {"Wild swinging usually ends like this (85% of the time).", true},
    {"Пауза... и тишина.",                                      true},
    {"Got outside, only to find another inside.",               true},
};
// clang-format on

TEST(ContentLengths, ACaptionOfMoreThanOneSentenceIsNamed) {
  for (const CaptionCase& c : kCaptions) {
    SCOPED_TRACE(c.caption);
    ContentCopy copy;
    // The caption is turned into a TOML string byte by byte. A quote inside it gets a backslash,
    // so "Stop!" is written \"Stop!\" and does not end the string early, while the bytes of
    // Cyrillic letters pass unchanged.
    std::string quoted = "\"";
    for (const char* p = c.caption; *p != '\0'; ++p)
      quoted += *p == '"' ? std::string("\\\"") : std::string(1, *p);
    // Russian captions go into the English file as well, so one slot serves the whole table. Each
    // caption has to fit the English range of 14 to 70 characters, or a length fault would join
    // the one about sentences.
    copy.replace("en/endings.toml", "\"Caption of ending 2.\"", quoted + "\"");
    const LoadResult r = copy.load();
    expect_lines(lines_of(r.faults), {});
    const std::vector<std::string> got = lines_of(length_faults(r.content));
    if (c.one_sentence) {
      expect_lines(got, {});
    } else {
      // The assertion ends the test when there is no fault, before got[0] would read from an empty
      // vector. The match stops at the opening quote, leaving the quoted part of the message free.
      ASSERT_EQ(got.size(), 1u);
      EXPECT_TRUE(got[0].starts_with("en/endings.toml: 2.caption: caption is more than one sentence (\""))
          << got[0];
    }
  }
}

// The game's own interface texts and settings, which already exist in their final form.
TEST(ContentLoader, ShippedInterfaceTextsAndSettingsAreSound) {
  const char* source = std::getenv("TAMBRIK_SOURCE_DIR");
  // The variable has to be set before a path is built from it, as a null pointer is no valid
  // string; the assertion ends the test in that case.
  ASSERT_NE(source, nullptr) << "TAMBRIK_SOURCE_DIR is set by the test registration";
  // The story passed in is empty, so any node in the shipped story files would count as unknown.
  // The loop below therefore keeps just the faults of the interface texts and the settings, which
  // do not depend on the story's shapes.
  const LoadResult r = load_content(std::filesystem::path(source) / "content", {});
  std::vector<std::string> lines;
  for (const Fault& f : r.faults) {
    if (f.file == "ru/ui.toml" || f.file == "en/ui.toml" || f.file == "settings.toml")
      lines.push_back(f.line());
  }
  expect_lines(lines, {});
  // An absent text would come back as an empty string, so one known text per language shows that
  // the files were really read and that the languages are not swapped.
  EXPECT_EQ(r.content.ru.ui.get("common.main_menu"), "Главное меню");
  EXPECT_EQ(r.content.en.ui.get("common.main_menu"), "Main menu");
}

}  // namespace
}  // namespace tambrik::content
