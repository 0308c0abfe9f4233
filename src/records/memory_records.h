// Record files kept as INI texts in memory: for a launch that must not or cannot touch a
// folder (headless without --storage, a storage folder that cannot be used), and for the unit
// tests of the modules that use records: seed `files` with a file's text, run the code,
// inspect the text it left. Reads, writes and saves exactly as the folder service does,
// without touching a disk.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "records/text_records.h"

namespace tambrik::records {

class MemoryRecords final : public TextRecords {
 public:
  using Texts = std::map<std::string, std::string, std::less<>>;

  explicit MemoryRecords(Texts seed = {}) : files(std::move(seed)) {}
  ~MemoryRecords() override { close(); }

  Texts files;             // file name -> INI text, as it would be on disk
  bool read_only = false;  // saves are dropped silently, as on a read-only or full disk
  int saves = 0;           // closes that stored a new text (dropped ones not counted)

 protected:
  bool has_file(std::string_view file) override { return files.contains(file); }
  Loaded load(std::string_view file) override;
  void save(std::string_view file, const std::string& text) override;
};

std::unique_ptr<MemoryRecords> make_memory_records(MemoryRecords::Texts seed = {});

}  // namespace tambrik::records
