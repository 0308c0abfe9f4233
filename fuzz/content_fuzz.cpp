// Fuzzes the content loader: the input stands in for one content file beside the real
// ui.toml pair and settings.toml (read once at start; the two ui files are checked against
// each other). The other files are left out: each is only reported missing, and parsing them
// all for every input would slow the fuzzer tenfold. The first line of an input names the
// file ("ru/story.toml"); an input whose first line names no content file is ru/story.toml
// whole. Besides not crashing: every fault is one printable line naming a content file, and
// every text that loaded is sound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "content/loader.h"
#include "content/text_form.h"
#include "screens/story_presentation.h"
#include "text/utf8.h"

namespace {

namespace c = tambrik::content;

constexpr std::string_view kFiles[] = {"ru/story.toml", "ru/endings.toml", "ru/ui.toml", "ru/quest.toml",
                                       "en/story.toml", "en/endings.toml", "en/ui.toml", "settings.toml"};
constexpr std::string_view kBaseFiles[] = {"ru/ui.toml", "en/ui.toml", "settings.toml"};

const c::ContentFiles& base() {
  static const c::ContentFiles files = [] {
    c::ContentFiles out;
    for (std::string_view name : kBaseFiles) {
      std::ifstream in(std::filesystem::path(TAMBRIK_CONTENT_DIR) / name, std::ios::binary);
      if (!in) continue;  // a file not written yet: the loader reports it missing, as it would
      std::ostringstream bytes;
      bytes << in.rdbuf();
      out.emplace(std::string(name), bytes.str());
    }
    return out;
  }();
  return files;
}

const std::vector<c::NodeShape>& shapes() {
  static const std::vector<c::NodeShape> story = tambrik::screens::story_shapes();
  return story;
}

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "content_fuzz: %s\n[%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

bool known_file(std::string_view name) {
  for (std::string_view f : kFiles) {
    if (f == name) return true;
  }
  return false;
}

// A fault line goes to the terminal as one line: sound UTF-8 and no control characters.
void check_fault_line(const std::string& line) {
  if (tambrik::text::invalid_utf8_at(line)) fail("a fault line is not valid UTF-8:", line);
  for (std::size_t i = 0; i < line.size();) {
    const tambrik::text::CodePoint cp = tambrik::text::decode_at(line, i);
    if (cp.value < 0x20 || (cp.value >= 0x7F && cp.value <= 0x9F)) {
      fail("a fault line holds a control character:", line);
    }
    i += cp.size;
  }
}

void check_text(const std::string& text) {
  if (auto what = c::text_form_fault(text)) fail("a text that loaded is not sound:", text);
}

void check_language(const c::Language& lang) {
  for (const auto& [id, record] : lang.nodes) {
    check_text(record.plain.narration);
    for (const std::string& label : record.plain.labels) check_text(label);
    if (record.sword) {
      check_text(record.sword->narration);
      for (const std::string& label : record.sword->labels) check_text(label);
    }
    check_text(record.all_endings_label);
  }
  for (const c::EndingText& ending : lang.endings) {
    check_text(ending.text);
    check_text(ending.caption);
  }
  for (const auto& [key, text] : lang.ui.texts) check_text(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string name = "ru/story.toml";
  if (const std::size_t eol = input.find('\n');
      eol != std::string_view::npos && known_file(input.substr(0, eol))) {
    name = std::string(input.substr(0, eol));
    input.remove_prefix(eol + 1);
  }
  c::ContentFiles files = base();
  files.insert_or_assign(name, std::string(input));

  const c::LoadResult result = c::load_content(files, shapes());
  for (const c::Fault& fault : result.faults) {
    if (!known_file(fault.file)) fail("a fault names no content file:", fault.line());
    check_fault_line(fault.line());
  }
  check_language(result.content.ru);
  check_language(result.content.en);
  for (const auto& [list, phrases] : result.content.quest.lists) {
    for (const std::string& phrase : phrases) check_text(phrase);
  }
  for (const auto& [piece, text] : result.content.quest.pieces) check_text(text);
  for (const c::Fault& fault : c::length_faults(result.content)) check_fault_line(fault.line());
  return 0;
}
