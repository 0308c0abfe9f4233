/*
 * Carries one record file from open to close. `open` parses its text into `doc_`, reads answer
 * from that copy, and `write_number` changes the copy and logs the write. `close` loads the text
 * again and replays the log onto it, so a file that was only read is not saved.
 */
#include "records/text_records.h"

#include <cassert>

namespace tambrik::records {

bool is_record_name(std::string_view file) {
  return !file.empty() && file.find('/') == std::string_view::npos &&
         file.find("..") == std::string_view::npos && file.find('\0') == std::string_view::npos;
}

bool TextRecords::exists(std::string_view file) {
  const bool good_name = is_record_name(file);
  assert(good_name && "record file name must be a plain name inside the storage folder");
  return good_name && has_file(file);
}

void TextRecords::open(std::string_view file) {
  close();
  const bool good_name = is_record_name(file);
  assert(good_name && "record file name must be a plain name inside the storage folder");
  if (!good_name) return;
  current_ = std::string(file);
  doc_ = IniDocument::parse(load(file).text);
  writes_.clear();
}

double TextRecords::read_number(std::string_view section, std::string_view key, double fallback) {
  if (!current_) return fallback;
  return doc_.number(section, key).value_or(fallback);
}

void TextRecords::write_number(std::string_view section, std::string_view key, double value) {
  if (!current_) return;
  doc_.set_number(section, key, value);
  // Logged even when the value is unchanged, so the close still saves.
  writes_.push_back(Write{std::string(section), std::string(key), value});
}

// A derived class calls this in its own destructor, while its `load` and `save` can still be
// reached.
void TextRecords::close() {
  if (!current_) return;
  if (!writes_.empty()) {
    // What is there now, not what was there at open: another game may have saved since.
    const std::unique_ptr<SaveLock> lock = lock_for_save();
    const Loaded now = load(*current_);
    if (now.may_save) {
      IniDocument merged = IniDocument::parse(now.text);
      // Replayed in call order, so of two writes to one key, 0 then 1, the file ends with 1.
      for (const Write& w : writes_) merged.set_number(w.section, w.key, w.value);
      save(*current_, merged.text());
    }
  }
  current_.reset();
  doc_ = IniDocument();
  writes_.clear();
}

}  // namespace tambrik::records
