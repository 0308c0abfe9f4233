// Broken content on the real binary: a copy of the game's content/ with one fault each.
// Both `tambrik --check-content` and the start-up name the file and the key, exit with the
// failure status and never crash. The content is found through TAMBRIK_DATA_DIR.
#include <algorithm>
#include <regex>

#include "harness.h"

namespace tambrik::reliability {
namespace {

// The lines of `toml` from the header `[table]` (a comment may follow it) up to the next header.
struct Span {
  std::size_t begin = std::string::npos, end = std::string::npos;
};

Span table_span(const std::string& toml, const std::string& table) {
  Span s;
  const std::regex header("(^|\\n)\\[" + std::regex_replace(table, std::regex("[.]"), "\\.") +
                          "\\][ \\t]*(#[^\\n]*)?\\n");
  std::smatch m;
  if (!std::regex_search(toml, m, header)) return s;
  s.begin = static_cast<std::size_t>(m.position(0)) + m[1].length();
  const std::size_t next = toml.find("\n[", s.begin + 1);
  s.end = next == std::string::npos ? toml.size() : next + 1;
  return s;
}

// One edit of one content file: what a writer's slip could leave there.
using Edit = std::string (*)(std::string);

std::string replace_key(std::string toml, const std::string& table, const std::string& key,
                        const std::string& line) {
  const Span s = table_span(toml, table);
  if (s.begin == std::string::npos) return "# the table [" + table + "] to edit is gone\n";
  const std::regex key_line("(^|\\n)" + key + "[ \\t]*=[^\\n]*");
  std::string body = toml.substr(s.begin, s.end - s.begin);
  std::smatch m;
  if (!std::regex_search(body, m, key_line)) return "# the key " + key + " to edit is gone\n";
  body.replace(static_cast<std::size_t>(m.position(0)) + m[1].length(), m.length(0) - m[1].length(), line);
  return toml.replace(s.begin, s.end - s.begin, body);
}

struct ContentCase {
  // Named by its name, not its bytes, in test listings and failures.
  friend void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* file;  // relative to content/
  Edit edit;
  const char* fault;  // the start of the fault line: "en/story.toml: 2a: "
};

const ContentCase kCases[] = {
    {"missing_node", "en/story.toml",
     [](std::string t) {
       const Span s = table_span(t, "2a");
       return s.begin == std::string::npos ? t : t.erase(s.begin, s.end - s.begin);
     },
     "en/story.toml: 2a: node is missing"},
    {"wrong_type", "en/endings.toml",
     [](std::string t) { return replace_key(std::move(t), "5", "caption", "caption = 5"); },
     "en/endings.toml: 5.caption: expected a string, found an integer"},
    {"labels_not_an_array", "ru/story.toml",
     [](std::string t) { return replace_key(std::move(t), "1a", "labels", "labels = 'one label'"); },
     "ru/story.toml: 1a.labels: expected an array of 3 strings"},
    {"invalid_utf8", "ru/story.toml",
     [](std::string t) {
       return replace_key(std::move(t), "1a", "text", "text = 'Ты \xD0 просыпаешься \xFF\xFE'");
     },
     "ru/story.toml: 1a.text: invalid UTF-8"},
    {"megabyte_string", "en/story.toml",
     [](std::string t) {
       return replace_key(std::move(t), "3a", "text", "text = \"" + std::string(1 << 20, 'a') + "\"");
     },
     "en/story.toml: 3a.text: text is 1048576 bytes long"},
    {"line_break_in_text", "en/story.toml",
     [](std::string t) {
       return replace_key(std::move(t), "1a", "text", "text = \"\"\"You wake up.\nIt is dark.\"\"\"");
     },
     "en/story.toml: 1a.text: line break"},
    {"escaped_line_break_in_label", "ru/ui.toml",
     [](std::string t) { return replace_key(std::move(t), "menu", "start", "start = \"Начать\\nигру\""); },
     "ru/ui.toml: menu.start: line break"},
    {"control_character_in_syntax_error", "ru/ui.toml",
     [](std::string t) { return replace_key(std::move(t), "menu", "music", "music = tr\x01\x1b[2Jue"); },
     "ru/ui.toml: syntax error at line"},
    {"missing_ui_text", "en/ui.toml",
     [](std::string t) { return replace_key(std::move(t), "menu", "music", ""); },
     "en/ui.toml: menu.music: text is missing"},
    // Checked once, by the quest's own check, which knows the share link the text goes into.
    {"share_link_breaker_in_quest", "ru/quest.toml",
     [](std::string t) {
       const std::size_t at = t.find("\"болото\"");
       return at == std::string::npos ? t : t.replace(at, 14, "\"болото & ко\"");
     },
     "ru/quest.toml: lists.c1[1]: \"болото & ко\": contains \"&\", which would break the share link"},
};

// A data folder holding a copy of the game's content.
class ContentCopy {
 public:
  ContentCopy() {
    fs::copy(fs::path(TAMBRIK_SOURCE_DIR) / "content", temp_.path() / "content", fs::copy_options::recursive);
  }
  const fs::path& data() const { return temp_.path(); }
  void apply(const std::string& file, Edit edit) {
    const fs::path path = temp_.path() / "content" / file;
    write_bytes(path, edit(read_bytes(path)));
  }

 private:
  TempFolder temp_;
};

struct Runs {
  RunResult check, start;
};

Runs check_and_start(const ContentCopy& copy) {
  TempFolder work;
  write_bytes(work.path() / "script", "wait 2\n");
  const std::vector<std::pair<std::string, std::string>> env = {{"TAMBRIK_DATA_DIR", copy.data().string()}};
  Runs runs;
  runs.check = run(Launch{{"--check-content"}, env, false}, work.path());
  Launch start = headless(work.path() / "storage", work.path() / "script");
  start.env = env;
  runs.start = run(start, work.path());
  return runs;
}

TEST(HostileContent, TheUneditedCopyIsSound) {
  const ContentCopy copy;
  const Runs runs = check_and_start(copy);
  EXPECT_TRUE(runs.check.ok()) << runs.check.describe();
  EXPECT_TRUE(runs.start.ok()) << runs.start.describe();
}

class HostileContentFile : public ::testing::TestWithParam<ContentCase> {};

TEST_P(HostileContentFile, CheckAndStartUpNameFileAndKeyAndFail) {
  const ContentCase& c = GetParam();
  ContentCopy copy;
  copy.apply(c.file, c.edit);
  const Runs runs = check_and_start(copy);
  const std::string want = std::string("content/") + c.fault;
  for (const auto& [what, r] :
       {std::pair{"--check-content", &runs.check}, std::pair{"start-up", &runs.start}}) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(r->exited && r->status == 1) << "expected exit status 1, got " << r->describe();
    EXPECT_FALSE(has_crash_report(*r)) << r->err;
    // Each fault is one line a terminal shows as it is: no control character in it.
    const auto control = std::find_if(r->err.begin(), r->err.end(), [](char ch) {
      return ch != '\n' && (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F);
    });
    EXPECT_EQ(control, r->err.end()) << "a control character in the fault lines:\n" << r->err.substr(0, 4000);
    EXPECT_NE(r->err.find(want), std::string::npos) << "expected a line with: " << want << "\ngot:\n"
                                                    << r->err.substr(0, 4000);
  }
}

// The characters the fonts carry (content/glyphs.txt): --check-content holds every text to
// them and names what is outside; the native start-up, whose fonts are whole, plays on.
TEST(HostileContent, CheckNamesTextsOutsideTheFontsCharacters) {
  struct Case {
    const char* file;
    Edit edit;
    const char* fault;
  };
  const Case cases[] = {
      {"en/endings.toml",
       [](std::string t) { return replace_key(std::move(t), "5", "caption", "caption = \"2×2\""); },
       "content/en/endings.toml: 5.caption: uses \"×\" (U+00D7), which the fonts do not carry"},
      {"ru/quest.toml",
       [](std::string t) {
         const std::size_t at = t.find("\"болото\"");
         return at == std::string::npos ? t : t.replace(at, 14, "\"бол€то\"");
       },
       "content/ru/quest.toml: lists.c1[1]: uses \"€\" (U+20AC)"},
      {"glyphs.txt", [](std::string t) { return t + "U+00D7-00C0 Z\n"; },
       "content/glyphs.txt: line 15: \"U+00D7-00C0\" is neither U+XXXX nor U+XXXX-YYYY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ContentCopy copy;
    copy.apply(c.file, c.edit);
    const Runs runs = check_and_start(copy);
    EXPECT_TRUE(runs.check.exited && runs.check.status == 1) << runs.check.describe();
    EXPECT_NE(runs.check.err.find(c.fault), std::string::npos) << runs.check.err.substr(0, 4000);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileContentFile, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tambrik::reliability
