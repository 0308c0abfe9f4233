/*
 * Keeps each record file as one text in the `files` map, while the base class parses, merges and
 * retries.
 */
#include "records/memory_records.h"

namespace tambrik::records {

TextRecords::Loaded MemoryRecords::load(std::string_view file) {
  const auto it = files.find(file);
  if (it == files.end()) return Loaded{};
  if (it->second.size() > kMaxRecordFileBytes) return Loaded{{}, false, true};  // as the folder service does
  return Loaded{it->second, true};
}

TextRecords::Saved MemoryRecords::save(std::string_view file, const std::string& text,
                                       const std::function<bool()>& unchanged) {
  if (read_only) return Saved::failed;
  // Empty under the default lock_for_save, whose guard is held.
  if (unchanged && !unchanged()) return Saved::stale;
  ++saves;
  files.insert_or_assign(std::string(file), text);
  return Saved::ok;
}

std::optional<std::string> MemoryRecords::move_aside(std::string_view file) {
  const auto it = files.find(file);
  if (it == files.end() || read_only) return std::nullopt;
  // With "game.too-big" already taken, n becomes 2 and "game.too-big-2" is tried.
  int n = 1;
  while (files.contains(aside_name(file, n))) ++n;
  std::string name = aside_name(file, n);
  // Inserting into a std::map leaves `it` valid, so the old entry can still be erased after its
  // text has moved.
  files.emplace(name, std::move(it->second));
  files.erase(it);
  return name;
}

std::unique_ptr<MemoryRecords> make_memory_records(MemoryRecords::Texts seed) {
  return std::make_unique<MemoryRecords>(std::move(seed));
}

}  // namespace tambrik::records
