// The committed samples are what the content gives now, so the reviewer reads the real thing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "quest_support.h"
#include "samples.h"

namespace tambrik::quest::testing {
namespace {

TEST(QuestSamples, TheCommittedFileIsUpToDate) {
  const std::filesystem::path file = source_dir() / "docs/quest-samples.md";
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file << " is missing; run quest_samples";
  std::ostringstream committed;
  committed << in.rdbuf();
  // Compared as a whole, but reported by its first differing line to keep the failure readable.
  const std::string want = samples_markdown(real_content().quest);
  if (committed.str() == want) return;
  std::istringstream a(committed.str());
  std::istringstream b(want);
  std::string line_a;
  std::string line_b;
  int line = 0;
  while (true) {
    ++line;
    const bool more_a = static_cast<bool>(std::getline(a, line_a));
    const bool more_b = static_cast<bool>(std::getline(b, line_b));
    if (!more_a && !more_b) break;
    if (line_a != line_b || more_a != more_b) {
      FAIL() << file << " is out of date at line " << line << "; run quest_samples\ncommitted: " << line_a
             << "\nnow:       " << line_b;
    }
  }
  FAIL() << file << " differs in its line ends; run quest_samples";
}

}  // namespace
}  // namespace tambrik::quest::testing
