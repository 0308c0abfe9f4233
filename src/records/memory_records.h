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
  bool read_only = false;  // saves fail, as on a read-only or full disk (kept and tried again)
  int saves = 0;           // saves that stored a new text (failed ones not counted)

 protected:
  bool has_file(std::string_view file) override { return files.contains(file); }
  Loaded load(std::string_view file) override;
  Saved save(std::string_view file, const std::string& text, const std::function<bool()>& unchanged) override;
  std::optional<std::string> move_aside(std::string_view file) override;
};

std::unique_ptr<MemoryRecords> make_memory_records(MemoryRecords::Texts seed = {});

}  // namespace tambrik::records
