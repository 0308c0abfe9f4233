/*
 * Passes every call on to the folder's record files and remembers whether a number was written
 * since the last close. Closing first lets the inner files save, then asks the page to save the
 * records if that flag is set, so files opened only to read never cause one. Opening another file
 * and destroying the object both go through the same close.
 */
#include "platform/web/records.h"

#include "platform/web/bridge.h"

namespace tambrik::platform::web {
namespace {

// The folder's own record files, with IndexedDB told after each save.
class SyncedRecords final : public records::RecordFiles {
 public:
  explicit SyncedRecords(std::unique_ptr<records::RecordFiles> files) : files_(std::move(files)) {}
  ~SyncedRecords() override { close(); }

  bool exists(std::string_view file) override { return files_->exists(file); }
  void open(std::string_view file) override {
    close();
    files_->open(file);
  }
  double read_number(std::string_view section, std::string_view key, double fallback) override {
    return files_->read_number(section, key, fallback);
  }
  void write_number(std::string_view section, std::string_view key, double value) override {
    files_->write_number(section, key, value);
    written_ = true;
  }
  void close() override {
    files_->close();  // saves what was written
    // Comes after the inner close, since the page can only store what has already reached the
    // folder.
    if (written_) tambrik_page_save_records();
    written_ = false;
  }

 private:
  std::unique_ptr<records::RecordFiles> files_;
  bool written_ = false;
};

}  // namespace

void mount_records(const std::filesystem::path& folder) { tambrik_page_mount_records(folder.c_str()); }

bool records_ready() { return tambrik_page_records_ready() != 0; }

std::unique_ptr<records::RecordFiles> make_synced_records(const std::filesystem::path& folder) {
  return std::make_unique<SyncedRecords>(records::make_folder_records(folder));
}

}  // namespace tambrik::platform::web
