// Fuzzes the automation script parser line by line, as the script runner feeds it. Besides
// not crashing: every accepted command stays inside the limits the runner relies on, and
// written out again in its plain form it parses to the same command.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/automation/script.h"

namespace {

namespace a = tambrik::platform::automation;

void fail(const char* what, std::string_view line) {
  std::fprintf(stderr, "script_fuzz: %s\nline: [%.*s]\n", what, static_cast<int>(line.size()), line.data());
  std::abort();
}

bool in_range(int x, int y) { return x >= -100'000 && x <= 100'000 && y >= -100'000 && y <= 100'000; }

// The command as a script line; empty for a blank line.
std::string written(const a::Command& command) {
  return std::visit(
      [](const auto& c) -> std::string {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, a::Wait>) return "wait " + std::to_string(c.frames);
        if constexpr (std::is_same_v<T, a::Press>)
          return "press " + std::to_string(c.x) + " " + std::to_string(c.y);
        if constexpr (std::is_same_v<T, a::Release>) {
          return "release " + std::to_string(c.x) + " " + std::to_string(c.y);
        }
        if constexpr (std::is_same_v<T, a::TapAt>)
          return "tap " + std::to_string(c.x) + " " + std::to_string(c.y);
        if constexpr (std::is_same_v<T, a::TapName>) return "tap " + c.name;
        if constexpr (std::is_same_v<T, a::Back>) return "back";
        if constexpr (std::is_same_v<T, a::KeyPress>)
          return "key " + std::string(tambrik::engine::key_name(c.key));
        if constexpr (std::is_same_v<T, a::Dump>) return "dump";
        if constexpr (std::is_same_v<T, a::Screenshot>) return "screenshot " + c.file;
        if constexpr (std::is_same_v<T, a::Quit>) return "quit";
        return "";
      },
      command);
}

bool same(const a::Command& a, const a::Command& b) {
  if (a.index() != b.index()) return false;
  return written(a) == written(b);
}

void check_line(std::string_view line) {
  const a::ParseResult parsed = a::parse_command(line);
  if (!parsed.error.empty()) {
    if (!std::holds_alternative<a::Blank>(parsed.command)) fail("an error came with a command", line);
    return;
  }
  const a::Command& c = parsed.command;
  if (const auto* wait = std::get_if<a::Wait>(&c); wait && (wait->frames < 0 || wait->frames > 10'000'000)) {
    fail("a wait beyond its limits was accepted", line);
  }
  if (const auto* p = std::get_if<a::Press>(&c); p && !in_range(p->x, p->y)) fail("press out of range", line);
  if (const auto* r = std::get_if<a::Release>(&c); r && !in_range(r->x, r->y))
    fail("release out of range", line);
  if (const auto* t = std::get_if<a::TapAt>(&c); t && !in_range(t->x, t->y)) fail("tap out of range", line);
  if (const auto* t = std::get_if<a::TapName>(&c); t && t->name.empty()) fail("tap with an empty name", line);
  if (const auto* s = std::get_if<a::Screenshot>(&c); s && s->file.empty())
    fail("screenshot with no file", line);

  const std::string again = written(c);
  const a::ParseResult reparsed = a::parse_command(again);
  if (!reparsed.error.empty() || !same(reparsed.command, c)) fail("the plain form parses differently", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view script(reinterpret_cast<const char*>(data), size);
  // Lines as std::getline gives them to the runner: split at '\n', the break itself dropped.
  while (!script.empty()) {
    const std::size_t eol = script.find('\n');
    check_line(script.substr(0, eol));
    if (eol == std::string_view::npos) break;
    script.remove_prefix(eol + 1);
  }
  return 0;
}
