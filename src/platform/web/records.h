// The record files in the browser: the same files as natively, in a folder of
// emscripten's file system that IndexedDB keeps, saved into it after every write, so a
// tab closed right after an ending appears has kept it.
#pragma once

#include <filesystem>
#include <memory>

#include "records/record_files.h"

namespace tambrik::platform::web {

// Mounts IndexedDB at `folder` and starts reading what it keeps; nothing may open a
// record before records_ready().
void mount_records(const std::filesystem::path& folder);
bool records_ready();

// The record files of `folder` (mounted), each save written through to IndexedDB.
std::unique_ptr<records::RecordFiles> make_synced_records(const std::filesystem::path& folder);

}  // namespace tambrik::platform::web
