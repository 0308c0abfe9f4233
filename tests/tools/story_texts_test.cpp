// The first words of a text, as the graph's boxes and the walkthrough's rows show them.
#include <gtest/gtest.h>

#include "story_texts.h"

namespace tambrik::tools {
namespace {

TEST(FirstWords, CutsAtAWholeWordCountingLettersNotBytes) {
  struct Case {
    const char* text;
    std::size_t max;
    const char* expected;
  };
  const Case cases[] = {
      {"Short enough.", 20, "Short enough."},
      {"You wake up on a cold floor", 12, "You wake up…"},
      {"You wake up, then sleep", 13, "You wake up…"},               // the comma goes with the cut
      {"A door. A tall old one", 9, "A door…"},                      // so does the full stop
      {"Ты просыпаешься на холодном полу", 18, "Ты просыпаешься…"},  // 18 letters, 33 bytes
      {"Невыносимоочень длинное", 6, "Невыно…"},                     // one long word is cut inside
      {"", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(first_words(c.text, c.max), c.expected);
  }
}

}  // namespace
}  // namespace tambrik::tools
