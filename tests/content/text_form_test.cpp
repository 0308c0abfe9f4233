// The form of a single text: UTF-8 soundness, line breaks and controls, size.
#include "content/text_form.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tambrik::content {
namespace {

TEST(TextForm, FaultsOfOneText) {
  struct Case {
    const char* name;
    // An owning string keeps its length, so the "nul" case can hold a zero byte; it passes the
    // length 3 because construction from a plain literal would stop at that byte.
    std::string text;
    // Empty means the text is acceptable; otherwise the whole message must match, wording
    // included.
    std::optional<std::string> fault;
  };
  // Offsets are zero-based bytes and point at the start of the bad sequence: "меч" fills bytes 0
  // to 5, so the dangling \xD0 is at 6. U+0085 lies in the C1 range yet must be reported as a line
  // break.
  const Case cases[] = {
      {"Cyrillic with quotes and dashes", "Он сказал: \"Ну - и что?\" 100% * ;", std::nullopt},
      {"four-byte letter", "\xF0\x9F\x90\x89 dragon", std::nullopt},
      {"empty", "", std::nullopt},
      {"cut sequence at the end", "меч\xD0", "invalid UTF-8 at byte 6 of the text"},
      {"lone continuation byte", "a\x80", "invalid UTF-8 at byte 1 of the text"},
      {"overlong slash", "\xC0\xAF", "invalid UTF-8 at byte 0 of the text"},
      {"overlong three-byte", "\xE0\x80\xAF", "invalid UTF-8 at byte 0 of the text"},
      {"surrogate", "x\xED\xA0\x80", "invalid UTF-8 at byte 1 of the text"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "invalid UTF-8 at byte 0 of the text"},
      {"line feed", "a\nb", "line break (U+000A) in a text"},
      {"carriage return", "a\rb", "line break (U+000D) in a text"},
      {"next line",
       "a\xC2\x85"
       "b",
       "line break (U+0085) in a text"},
      {"paragraph separator", "a\xE2\x80\xA9", "line break (U+2029) in a text"},
      {"tab", "a\tb", "control character U+0009 in a text"},
      {"nul", std::string("a\0b", 3), "control character U+0000 in a text"},
      {"delete", "a\x7F", "control character U+007F in a text"},
      {"C1 control", "a\xC2\x9B", "control character U+009B in a text"},
      {"replacement character", "a\xEF\xBF\xBD",
       "replacement character U+FFFD in a text (saved in a wrong encoding?)"},
      {"4096 bytes", std::string(4096, 'a'), std::nullopt},
      {"4097 bytes", std::string(4097, 'a'), "text is 4097 bytes long (at most 4096)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_form_fault(c.text), c.fault);
  }
}

TEST(TextForm, PrintableEscapesAndCuts) {
  EXPECT_EQ(printable("7k"), "7k");
  EXPECT_EQ(printable("a\nb\xFF"), "aU+000Ab\\xFF");
  // The limit counts bytes, not letters, and excludes the ellipsis. A letter that crosses it is
  // kept whole: with limit 3, the second two-byte "ж" brings the output to 4 bytes.
  EXPECT_EQ(printable(std::string(10, 'x'), 4), "xxxx…");
  // Cut on a letter boundary, never inside one.
  EXPECT_EQ(printable("жжж", 3), "жж…");
}

TEST(TextForm, TrimsOnlySpaces) {
  EXPECT_EQ(trim_spaces("  a b  "), "a b");
  EXPECT_EQ(trim_spaces("   "), "");
  // A tab stays in place, and text_form_fault reports it as a control character.
  EXPECT_EQ(trim_spaces("\ta"), "\ta");
}

}  // namespace
}  // namespace tambrik::content
