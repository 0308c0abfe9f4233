// The record-file service: small INI files in one storage folder, with the five
// operations the game uses (exists, open, read number, write number, close).
// At most one file is open at a time. No operation reports a failure: what the player should
// hear of saving (it stopped working, it works again) is kept as notices for the game to show.
// Standard library only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tambrik::records {

// Something about saving that the player should be told, once.
struct SaveNotice {
  enum class Kind {
    failing,      // a save failed; what it held is kept and tried again
    working,      // saving works again, and what was kept is saved
    moved_aside,  // a record file too big to be the game's own was kept under `detail`, a new one begun
  };
  Kind kind;
  std::string detail;
  bool operator==(const SaveNotice&) const = default;
};

class RecordFiles {
 public:
  virtual ~RecordFiles() = default;
  virtual bool exists(std::string_view file) = 0;
  // Makes `file` the current one; a missing or unreadable file opens empty.
  virtual void open(std::string_view file) = 0;
  // The number under section/key of the current file, or `fallback` when missing or not a number.
  virtual double read_number(std::string_view section, std::string_view key, double fallback) = 0;
  // Sets the key in the current file, keeping every other key; saved at close.
  virtual void write_number(std::string_view section, std::string_view key, double value) = 0;
  // Saves the current file if it was written to (crash-safe), and closes it. No file open: nothing.
  virtual void close() = 0;
  // What happened to saving since the last call, oldest first.
  virtual std::vector<SaveNotice> take_notices() { return {}; }
};

// A record file bigger than this is not one the game wrote: it reads as empty, and the first
// save moves it aside (kept, never deleted) and begins a new one. Keeps a planted huge file
// out of memory.
inline constexpr std::size_t kMaxRecordFileBytes = 64 * 1024;

// The file in the storage folder that games of the same folder lock while one of them saves,
// beside a lock on the folder itself (a file at this name may be anything; the folder is ours).
inline constexpr const char* kLockFile = ".records.lock";

// The calls that make a save last, replaceable so that a test can watch them, or fail them.
// Empty: the system's own.
struct DurableCalls {
  std::function<int(int fd)> fsync;
  std::function<int(const char* from, const char* to)> rename;
};

// Real files in a folder on disk (created at the first save when missing). Saving locks the
// folder (and kLockFile, for older builds of the game), rereads the file, writes the result to
// a temporary file in the same folder, fsyncs it, renames it over the old one and fsyncs the
// folder. A lock another game holds for longer than a moment is waited for on a worker, the
// save kept pending meanwhile; where no lock exists at all, the file is reread just before the
// rename and the save begun again when another game wrote it meanwhile.
std::unique_ptr<RecordFiles> make_folder_records(std::filesystem::path folder, DurableCalls calls = {});

// Whether every name a save of `file` makes in the existing `folder` (its temporary file, the
// lock) stays within the file system's limits on names and paths. A folder where it does not
// would fail every save.
bool save_names_fit(const std::filesystem::path& folder, std::string_view file);

}  // namespace tambrik::records
