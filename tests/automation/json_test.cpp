// The automation log's strings: what JSON needs escaped, and that a line stays sound UTF-8
// whatever bytes a text holds.
#include "platform/automation/json.h"

#include <gtest/gtest.h>

#include <string>

namespace tambrik::platform::automation {
namespace {

TEST(JsonString, EscapesAndReplacesOnlyWhatItMust) {
  struct Case {
    const char* what;
    std::string text;
    std::string want;
  };
  // clang-format off
  const Case cases[] = {
    {"plain",                 "tap",                 "\"tap\""},
    {"quote and backslash",   "a\"b\\c",             "\"a\\\"b\\\\c\""},
    {"control",               "a\nb",                "\"a\\u000ab\""},
    {"Cyrillic and a dash",   "Ёж — да",             "\"Ёж — да\""},
    {"four bytes",            "\xF0\x9F\x90\x89",    "\"\xF0\x9F\x90\x89\""},
    {"lone continuation",     "a\x80",               "\"a\xEF\xBF\xBD\""},
    {"torn at the end",       "\xD0",                "\"\xEF\xBF\xBD\""},
    {"overlong slash",        "\xC0\xAF",            "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"surrogate",             "\xED\xA0\x80",        "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(json_string(c.text), c.want);
  }
}

}  // namespace
}  // namespace tambrik::platform::automation
