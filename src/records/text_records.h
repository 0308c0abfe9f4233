// The record-file service over whole INI texts: open parses, reads and writes work on the
// parsed document, close saves. A save starts from what the store holds at that moment and
// replays only this file's writes onto it, so a key another game of the same folder stored
// meanwhile is never written back with the older value seen at open. The folder and the
// in-memory services differ only in where the texts live. Standard library only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/ini.h"
#include "records/record_files.h"

namespace tambrik::records {

// A plain file name inside the storage folder: not empty, no '/', no "..", no NUL.
bool is_record_name(std::string_view file);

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

  bool is_open() const { return current_.has_value(); }

  // Held from the re-read to the end of one save; released when destroyed.
  class SaveLock {
   public:
    virtual ~SaveLock() = default;
  };

 protected:
  struct Loaded {
    std::string text;      // empty when missing or unreadable
    bool may_save = true;  // false: the file is there but unreadable; keep it as it is
  };
  virtual bool has_file(std::string_view file) = 0;
  virtual Loaded load(std::string_view file) = 0;
  virtual void save(std::string_view file, const std::string& text) = 0;
  // Keeps other writers of the store out during a save; null when there are none to keep out,
  // or the lock cannot be had (the save goes on without it).
  virtual std::unique_ptr<SaveLock> lock_for_save() { return nullptr; }

 private:
  struct Write {
    std::string section, key;
    double value;
  };

  std::optional<std::string> current_;
  IniDocument doc_;
  std::vector<Write> writes_;  // since open, in order
};

}  // namespace tambrik::records
