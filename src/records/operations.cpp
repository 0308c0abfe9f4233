#include "records/operations.h"

#include <cassert>
#include <string>

namespace tambrik::records {
namespace {

constexpr const char* kSettingsSection = "data";
constexpr const char* kLanguageKey = "lung";
constexpr const char* kEndingsSection = "1";
constexpr const char* kPromptKey = "msg";

}  // namespace

int as_flag(double value) {
  if (value == 0) return 0;
  if (value == 1) return 1;
  return -1;
}

int load_settings(RecordFiles& files) {
  if (!files.exists(kSettingsFile)) return 1;
  files.open(kSettingsFile);
  const double lung = files.read_number(kSettingsSection, kLanguageKey, 1);
  files.close();
  // Only an explicit 0 means English; a hand-edited 2 or "abc" keeps the game in Russian.
  return lung == 0 ? 0 : 1;
}

void save_language(RecordFiles& files, int rus) {
  assert((rus == 0 || rus == 1) && "the language flag is 1 (Russian) or 0 (English)");
  files.open(kSettingsFile);
  files.write_number(kSettingsSection, kLanguageKey, rus);
  files.close();
}

LoadedEndings load_endings(RecordFiles& files) {
  LoadedEndings out;
  // A missing file is not opened: opening and writing would create it before any ending.
  const bool open = files.exists(kEndingsFile);
  if (open) {
    files.open(kEndingsFile);
    for (int n = 1; n <= kEndingCount; ++n) {
      out.reached[n] = as_flag(files.read_number(kEndingsSection, std::to_string(n), 0));
    }
    out.msg = as_flag(files.read_number(kEndingsSection, kPromptKey, 0));
  }
  if (out.msg == 0 && out.reached[4] == 1) {
    out.prompt_due = true;
    // Written before the prompt is shown, so a kill or an early leave never offers it twice.
    files.write_number(kEndingsSection, kPromptKey, 1);
  }
  if (open) files.close();
  return out;
}

void record_ending(RecordFiles& files, int n) {
  assert(n >= 1 && n <= kEndingCount && "ending numbers run from 1 to 33");
  if (n < 1 || n > kEndingCount) return;
  files.open(kEndingsFile);
  files.write_number(kEndingsSection, std::to_string(n), 1);
  files.close();
}

bool first_run(RecordFiles& files) { return !files.exists(kSettingsFile); }

}  // namespace tambrik::records
