// The reviewer's samples: whole runs of the custom quest with fixed seeds, as Markdown, so the
// phrases can be read in combination. The same text is committed as docs/quest-samples.md.
#pragma once

#include <string>

#include "content/content.h"

namespace tambrik::quest::testing {

inline constexpr int kSampleStories = 300;  // seeds 1 to 300
inline constexpr int kSampleFullRuns = 20;  // the first of them with every stage shown

std::string samples_markdown(const content::Quest& quest);

}  // namespace tambrik::quest::testing
