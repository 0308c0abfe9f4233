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
  Loaded loaded = load(file);
  current_ = std::string(file);
  doc_ = IniDocument::parse(loaded.text);
  written_ = false;
  may_save_ = loaded.may_save;
}

double TextRecords::read_number(std::string_view section, std::string_view key, double fallback) {
  if (!current_) return fallback;
  return doc_.number(section, key).value_or(fallback);
}

void TextRecords::write_number(std::string_view section, std::string_view key, double value) {
  if (!current_) return;
  doc_.set_number(section, key, value);
  written_ = true;
}

void TextRecords::close() {
  if (!current_) return;
  if (written_ && may_save_) save(*current_, doc_.text());
  current_.reset();
  doc_ = IniDocument();
  written_ = false;
}

}  // namespace tambrik::records
