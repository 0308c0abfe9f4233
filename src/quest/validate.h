// The content check of the custom quest: every list and piece present, the list sizes, and
// each text's form at its joints, as far as a machine can tell (case, blanks, marks, the
// counts the design fixes). Grammar itself is the writer's; docs/quest-samples.md shows it.
#pragma once

#include <string_view>
#include <vector>

#include "content/content.h"
#include "content/loader.h"

namespace tambrik::quest {

// The file every fault names.
inline constexpr std::string_view kQuestFile = "ru/quest.toml";

// All faults at once, in table order; empty when the quest's content is sound. Keys read
// "lists.b1[3]" (0-based, as in the file's array) or "pieces.stage1_opening".
std::vector<content::Fault> validate(const content::Quest& quest);

}  // namespace tambrik::quest
