// The fonts' characters (content/glyphs.txt): what the file says, what a torn one gives.
#include <gtest/gtest.h>

#include "content/glyphs.h"

namespace tambrik::content {
namespace {

// Each range is tested at both ends and just past them. U+0020-007E takes in the space and the
// tilde but not U+001F or U+007F, and U+0410-044F ends at я, so ё (U+0451) stays out.
TEST(Glyphs, EntriesRangesAndCommentsGiveTheirCodePoints) {
  std::vector<Fault> faults;
  const Glyphs g =
      parse_glyphs("# comment U+0041\nU+0020-007E  # ASCII\n\nU+0401 U+0410-044F\tU+1F600\nU+00A0", faults);
  EXPECT_TRUE(faults.empty());
  for (char32_t in : {U' ', U'~', U'Ё', U'А', U'я', U'\U0001F600', U'\u00A0'})
    EXPECT_TRUE(g.has(in)) << static_cast<unsigned>(in);
  for (char32_t out : {U'\x1F', U'\x7F', U'ё', U'\u00D7', U'\U0001F601'})
    EXPECT_FALSE(g.has(out)) << static_cast<unsigned>(out);
}

TEST(Glyphs, ABadEntryIsAFaultNamingItsLineAndTheRestStillCount) {
  // Each entry breaks the form in its own way, among them too few digits, a range with no end, a
  // lower-case prefix, a range running backwards and a value past U+10FFFF.
  for (const char* bad :
       {"U+41", "U+0041-", "u+0041", "0041", "U+00ZZ", "U+0050-0040", "U+110000", "U+1234567", "Ё"}) {
    SCOPED_TRACE(bad);
    std::vector<Fault> faults;
    const Glyphs g = parse_glyphs(std::string("U+0041\n") + bad + " U+0042\n", faults);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].line(),
              std::string("glyphs.txt: line 2: \"") + bad + "\" is neither U+XXXX nor U+XXXX-YYYY");
    EXPECT_TRUE(g.has(U'A') && g.has(U'B'));
  }
}

TEST(Glyphs, AMissingFileIsAFault) {
  std::vector<Fault> faults;
  const Glyphs g = load_glyphs("/nonexistent/content", faults);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].file, "glyphs.txt");
  EXPECT_FALSE(g.has(U'A'));
}

}  // namespace
}  // namespace tambrik::content
