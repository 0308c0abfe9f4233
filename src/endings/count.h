// How many endings the game has: the one number the records (keys "1" to "33" of
// endings.ini), the content (a text per ending) and the story (a reached flag and a new
// mark per ending) are all sized by. Depends on nothing.
#pragma once

namespace tambrik {

inline constexpr int kEndingCount = 33;

}  // namespace tambrik
