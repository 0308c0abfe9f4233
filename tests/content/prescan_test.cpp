// What happens to a file's bytes before parsing: malformed bytes replaced and located in the
// parser's own coordinates, nesting measured without being fooled by texts.
#include "content/prescan.h"

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tambrik::content {
namespace {

TEST(Prescan, ReplacesMalformedBytesAndRemembersWhere) {
  const Prescan p = prescan("a = \"жa\xFF\"\n# \xC0\xAF\n");
  EXPECT_EQ(p.text, "a = \"жa\xEF\xBF\xBD\"\n# \xEF\xBF\xBD\xEF\xBF\xBD\n");
  ASSERT_EQ(p.invalid.size(), 3u);
  EXPECT_EQ(p.invalid[0], (SourcePosition{1, 8}));  // columns count letters, not bytes
  EXPECT_EQ(p.invalid[1], (SourcePosition{2, 3}));
  EXPECT_EQ(p.invalid[2], (SourcePosition{2, 4}));
  EXPECT_EQ(p.invalid_count, 3u);
}

TEST(Prescan, ByteOrderMarkIsNoColumn) {
  const Prescan p = prescan("\xEF\xBB\xBF\xFF");
  ASSERT_EQ(p.invalid.size(), 1u);
  EXPECT_EQ(p.invalid[0], (SourcePosition{1, 1}));
}

TEST(Prescan, KeepsOnlyTheFirstPositionsButCountsAll) {
  const Prescan p = prescan(std::string(1000, '\xFF'));
  EXPECT_EQ(p.invalid.size(), kMaxInvalidPositions);
  EXPECT_EQ(p.invalid_count, 1000u);
}

TEST(Prescan, NestingDepth) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::uint32_t> line;
  };
  const Case cases[] = {
      {"ordinary story", "[7k.sword]\ntext = \"a.b.c\"\nlabels = [\"x.\", 'y.', \"\"\"z.\n.\"\"\"]\n",
       std::nullopt},
      {"key of 4 under header of 3", "\n[a.b.c]\nd.e.f.g = 1\n", std::nullopt},
      {"dotted key at the limit", "a" + std::string(63, '.') + "= 1", std::nullopt},
      {"header beyond the limit", "x = 1\n[" + std::string(64, '.') + "]\n", 2},
      {"header plus key beyond the limit",
       "[" + std::string(40, '.') + "]\n" + std::string(24, '.') + " = 1\n", 2},
      {"quoted dots are one key", "\"" + std::string(500, '.') + "\" = 1\n", std::nullopt},
      {"dots in a multi-line text", "a = \"\"\"\n" + std::string(500, '.') + "\n\"\"\"\nb = '''\n...'''\n",
       std::nullopt},
      {"escaped quote does not end a text", "a = \"\\\"" + std::string(500, '.') + "\"\n", std::nullopt},
      {"comment", "# " + std::string(500, '.') + "\n", std::nullopt},
      {"nested arrays", "\n\nx = " + std::string(70, '[') + std::string(70, ']') + "\n", 3},
      {"arrays inside an inline table", "x = {a = " + std::string(64, '[') + "}", 1},
      {"inline tables in arrays", "x = [{a = [{b = [{c = 1}]}]}]\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(too_deep_line(c.text, kMaxKeyDepth), c.line);
  }
}

// Containers in the parsed tree below `node`, counting itself.
int nesting(const toml::node& node) {
  int inner = 0;
  if (const auto* t = node.as_table()) {
    for (const auto& [k, v] : *t) inner = std::max(inner, nesting(v));
  } else if (const auto* a = node.as_array()) {
    for (const auto& v : *a) inner = std::max(inner, nesting(v));
  } else {
    return 0;
  }
  return inner + 1;
}

// The guard is only as good as its lexical reading: on random documents made of TOML's
// tricky pieces (quotes, dotted and quoted keys, headers, inline tables, escapes), it must
// never see less nesting than the parser builds.
TEST(Prescan, NeverSeesLessNestingThanTheParserBuilds) {
  const std::vector<std::string> atoms = {"a", "b", ".",  " = ",     "=",      "[",   "]",   "[[", "]]",
                                          "{", "}", "\"", "'",       "\"\"\"", "'''", "\n",  ",",  " ",
                                          "1", "#", "\\", "\"x.y\"", "'p.q'",  "1.5", "\\\""};
  std::mt19937 random(1);
  int parsed = 0;
  for (int round = 0; round < 100000; ++round) {
    std::string doc;
    const int pieces = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < pieces; ++i) doc += atoms[random() % atoms.size()];
    toml::table root;
    try {
      root = toml::parse(std::string_view(doc));
    } catch (const toml::parse_error&) {
      continue;
    }
    ++parsed;
    const int depth = nesting(root) - 1;  // the root table is no level
    if (depth >= 1) {
      ASSERT_TRUE(too_deep_line(doc, depth - 1).has_value()) << "nesting " << depth << " unseen in:\n" << doc;
    }
  }
  EXPECT_GT(parsed, 1000);  // the generator still makes documents worth checking
}

}  // namespace
}  // namespace tambrik::content
