// The game's four record operations and the first-run test, over the record-file
// service. Each opens, reads or writes, and closes within the call.
#pragma once

#include <array>

#include "endings/count.h"
#include "records/record_files.h"

namespace tambrik::records {

using tambrik::kEndingCount;
inline constexpr const char* kSettingsFile = "game";
inline constexpr const char* kEndingsFile = "endings.ini";

// A stored number as the game holds it: the whole numbers 0 and 1 as they are,
// anything else (a hand-edited value) as -1, which is neither.
int as_flag(double value);

// The language: 1 Russian, 0 English. Missing "game" or key: 1. Anything but 0 reads as 1.
int load_settings(RecordFiles& files);
void save_language(RecordFiles& files, int rus);

struct LoadedEndings {
  std::array<int, kEndingCount + 1> reached{};  // index 1..33, each as_flag of the stored value; [0] unused
  int msg = 0;                                  // as_flag of "msg" as read, before the one-time write
  bool prompt_due = false;  // "msg" was 0 and ending 4 is 1: "msg" = 1 has just been written
};
LoadedEndings load_endings(RecordFiles& files);

// Writes key n = 1 in section "1" of "endings.ini"; n in 1..33.
void record_ending(RecordFiles& files, int n);

// True when no language was ever chosen ("game" does not exist).
bool first_run(RecordFiles& files);

}  // namespace tambrik::records
