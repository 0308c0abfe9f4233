// Fuzzes the INI reader with any bytes a record file could hold, and checks what the game
// relies on: the written form reads back as the same document, and recording an ending over
// any such file keeps every ending that was there and adds the new one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "records/ini.h"
#include "records/memory_records.h"
#include "records/operations.h"

namespace {

using tambrik::records::IniDocument;

void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "ini_fuzz: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

void check_round_trip(std::string_view input) {
  const IniDocument doc = IniDocument::parse(input);
  const std::string text = doc.text();
  const IniDocument again = IniDocument::parse(text);
  if (!(again == doc)) fail("the written text reads back as another document:", text);
  if (again.text() != text) fail("writing the document again changes its text:", text);
}

void check_numbers(std::string_view input) {
  const auto number = tambrik::records::parse_number(input);
  if (!number) return;
  const std::string text = tambrik::records::format_number(*number);
  const auto back = tambrik::records::parse_number(text);
  // NaN is the one number unequal to itself; it must still read back as a number.
  if (!back || (*back != *number && *number == *number)) fail("a number does not read back:", text);
}

// Records ending `n` over a file holding `input`, as the game does on reaching it.
void check_endings_grow(std::string_view input, int n) {
  tambrik::records::MemoryRecords files({{tambrik::records::kEndingsFile, std::string(input)}});
  const auto before = tambrik::records::load_endings(files);
  tambrik::records::record_ending(files, n);
  const auto after = tambrik::records::load_endings(files);
  for (int k = 1; k <= tambrik::records::kEndingCount; ++k) {
    const int want = k == n ? 1 : before.reached[k];
    if (after.reached[k] != want) fail("recording an ending changed another one in:", input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_round_trip(input);
  check_numbers(input);
  check_endings_grow(input, size == 0 ? 1 : 1 + data[0] % tambrik::records::kEndingCount);
  return 0;
}
