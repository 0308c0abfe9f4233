// The record-file service: small INI files in one storage folder, with the five
// operations the game uses (exists, open, read number, write number, close).
// At most one file is open at a time. No operation reports a failure.
// Standard library only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tambrik::records {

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
};

// A record file bigger than this is not one the game wrote: it reads as empty, and a write
// replaces it. Keeps a planted huge file out of memory.
inline constexpr std::size_t kMaxRecordFileBytes = 64 * 1024;

// Real files in a folder on disk (created at the first save when missing). Saving writes a
// temporary file in the same folder, flushes and fsyncs it, then renames it over the old one.
std::unique_ptr<RecordFiles> make_folder_records(std::filesystem::path folder);

}  // namespace tambrik::records
