// The record files in the browser: the same files as natively, in a folder of emscripten's
// file system that IndexedDB keeps. Each save runs under a lock all the game's tabs share:
// it reads what IndexedDB holds now (another tab may have saved), writes this tab's unsaved
// keys over it and stores the result, so no tab's save ever drops another's ending. Until a
// save is stored, reads see its keys as if it were; a save that fails is kept and tried again.
#pragma once

#include <filesystem>
#include <memory>

#include "records/record_files.h"

namespace tambrik::platform::web {

// Mounts IndexedDB at `folder` and starts reading what it keeps; with `kept` false (a script's
// run), a folder in memory only, which the player's records never see. Either way the records
// a test presets are written there first. Nothing may open a record before records_ready().
void mount_records(const std::filesystem::path& folder, bool kept);
bool records_ready();
// Whether this browser keeps the records: false when it has no IndexedDB, or refused it
// (a private window, storage blocked); they then last for this visit only.
bool records_kept();

// The record files of `folder` (mounted, kept), each save stored in IndexedDB as above.
std::unique_ptr<records::RecordFiles> make_synced_records(const std::filesystem::path& folder);

}  // namespace tambrik::platform::web
