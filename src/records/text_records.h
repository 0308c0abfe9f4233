// The record-file service over whole INI texts: open parses, reads and writes work on the
// parsed document, close saves. A save starts from what the store holds at that moment and
// replays this game's unsaved writes onto it, so a key another game of the same folder stored
// meanwhile is never written back with the older value seen at open.
//
// A write that could not be saved (a full or read-only disk, the lock held by another game)
// stays pending: it is tried again at the next save and the next exists (a menu entry asks
// that first), reads see it as if it were saved, and a file with pending writes exists. The
// folder and the in-memory services differ only in where the texts live and how a save is
// guarded. Standard library only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/ini.h"
#include "records/record_files.h"

namespace tambrik::records {

// A plain file name inside the storage folder: not empty, no '/', no "..", no NUL.
bool is_record_name(std::string_view file);

// The name an over-big `file` is kept under once moved aside: "endings.ini.too-big", then
// "endings.ini.too-big-2" and on when that is taken (`n` counts from 1).
std::string aside_name(std::string_view file, int n);

class TextRecords : public RecordFiles {
 public:
  // A bad name (see is_record_name) is a programmer's mistake: it asserts, and in a release
  // build exists() is false and open() leaves no file open. Opening while another file is open
  // closes (and saves) that one first.
  bool exists(std::string_view file) final;
  void open(std::string_view file) final;
  double read_number(std::string_view section, std::string_view key, double fallback) final;
  // No file open: ignored.
  void write_number(std::string_view section, std::string_view key, double value) final;
  void close() final;
  std::vector<SaveNotice> take_notices() final;

  bool is_open() const { return current_.has_value(); }
  // Whether some write is not on disk yet.
  bool has_pending() const;

  // Held from the reread to the end of one save; released when destroyed.
  class SaveLock {
   public:
    virtual ~SaveLock() = default;
  };

 protected:
  struct Loaded {
    std::string text;      // empty when missing or unreadable
    bool may_save = true;  // false: the file is there but unreadable; keep it as it is
    bool too_big = false;  // unreadable because it is over kMaxRecordFileBytes
  };
  enum class Guard {
    held,  // this game alone writes the store until the lock is dropped
    busy,  // another game holds the lock: try again later
    none,  // no lock can be had here: save, checking just before the rename
  };
  struct Locked {
    Guard guard = Guard::held;
    std::unique_ptr<SaveLock> lock;
  };
  enum class Saved { ok, failed, stale };

  virtual bool has_file(std::string_view file) = 0;
  virtual Loaded load(std::string_view file) = 0;
  // Stores `text` as the whole of `file`. `unchanged`, when given, is asked at the last moment
  // before the new text replaces the old: false means another writer got there first (stale).
  virtual Saved save(std::string_view file, const std::string& text,
                     const std::function<bool()>& unchanged) = 0;
  // Keeps other writers of the store out during a save, waiting at most `wait` for them.
  // A store only this game writes needs no lock.
  virtual Locked lock_for_save(std::chrono::milliseconds /*wait*/) { return {}; }
  // Moves an unreadable, over-big `file` out of the way, kept under a new name; that name, or
  // nothing when it could not be moved.
  virtual std::optional<std::string> move_aside(std::string_view /*file*/) { return std::nullopt; }
  // A save waits for another game's lock: called so that it is tried again soon, not only at
  // the next save or open. Called with the service's mutex held.
  virtual void retry_soon() {}

  // Tries every pending save once more, waiting at most `wait` for the lock; with `force`,
  // a lock still held after that is passed by (the game is closing: last chance). Returns
  // whether something is still pending because of another game's lock.
  bool flush_pending(std::chrono::milliseconds wait, bool force = false);

 private:
  struct Write {
    std::string section, key;
    double value;
  };
  struct Pending {
    std::string file;
    std::vector<Write> writes;  // the last value of each key, in the order first written
  };

  void add_pending(const std::string& file, const std::vector<Write>& writes);
  const Pending* pending_for(std::string_view file) const;
  // Saves `file`'s pending writes under `locked`; false when they must wait for the lock.
  bool save_pending(Pending& pending, Guard guard);
  void saving_failed();
  void saving_works();

  mutable std::mutex mutex_;  // pending_, notices_ and failing_: a retry may run on a worker
  std::vector<Pending> pending_;
  std::vector<SaveNotice> notices_;
  bool failing_ = false;  // the player was told that progress cannot be saved right now

  // The open file: only the game's own thread touches these.
  std::optional<std::string> current_;
  IniDocument doc_;
  std::vector<Write> writes_;  // since open, in order
};

}  // namespace tambrik::records
