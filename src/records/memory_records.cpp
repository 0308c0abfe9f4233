/*
 * Keeps record texts in a map: a load copies one out and a save replaces it whole, while
 * `TextRecords` does the parsing and merging.
 */
#include "records/memory_records.h"

namespace tambrik::records {

TextRecords::Loaded MemoryRecords::load(std::string_view file) {
  const auto it = files.find(file);
  // `may_save` stays true here, so a file not yet stored can be created.
  if (it == files.end()) return Loaded{};
  if (it->second.size() > kMaxRecordFileBytes) return Loaded{{}, false};  // as the folder service does
  return Loaded{it->second, true};
}

void MemoryRecords::save(std::string_view file, const std::string& text) {
  if (read_only) return;
  ++saves;
  files.insert_or_assign(std::string(file), text);
}

std::unique_ptr<MemoryRecords> make_memory_records(MemoryRecords::Texts seed) {
  return std::make_unique<MemoryRecords>(std::move(seed));
}

}  // namespace tambrik::records
