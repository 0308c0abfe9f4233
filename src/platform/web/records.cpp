#include "platform/web/records.h"

#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/bridge.h"

namespace tambrik::platform::web {
namespace {

struct Write {
  std::string file, section, key;
  double value;
};

// Keys written and not yet stored: later writes of a key replace earlier ones.
void add(std::vector<Write>& to, const Write& w) {
  const auto same = std::find_if(to.begin(), to.end(), [&](const Write& p) {
    return p.file == w.file && p.section == w.section && p.key == w.key;
  });
  if (same == to.end()) {
    to.push_back(w);
  } else {
    same->value = w.value;
  }
}

class SyncedRecords;
SyncedRecords* the_records = nullptr;  // the page's one: the page calls back into it

// The folder's own record files, written only inside the page's save (under the lock, after
// reading IndexedDB afresh); meanwhile this tab's writes wait here, and reads see them.
class SyncedRecords final : public records::RecordFiles {
 public:
  explicit SyncedRecords(std::unique_ptr<records::RecordFiles> files) : files_(std::move(files)) {
    the_records = this;
  }
  ~SyncedRecords() override {
    close();
    if (the_records == this) the_records = nullptr;
  }

  bool exists(std::string_view file) override {
    retry();
    return waiting(file) || files_->exists(file);
  }
  void open(std::string_view file) override {
    close();
    files_->open(file);
    current_ = std::string(file);
  }
  double read_number(std::string_view section, std::string_view key, double fallback) override {
    if (!current_) return fallback;
    // The newest first: this open's writes, then those waiting for a save, then those in it.
    for (const std::vector<Write>* list : {&writes_, &pending_, &in_flight_}) {
      for (auto it = list->rbegin(); it != list->rend(); ++it) {
        if (it->file == *current_ && it->section == section && it->key == key) return it->value;
      }
    }
    return files_->read_number(section, key, fallback);
  }
  void write_number(std::string_view section, std::string_view key, double value) override {
    if (!current_) return;
    add(writes_, Write{*current_, std::string(section), std::string(key), value});
  }
  void close() override {
    files_->close();
    current_.reset();
    if (writes_.empty()) return;
    for (const Write& w : writes_) add(pending_, w);
    writes_.clear();
    tambrik_page_save_records();
  }
  std::vector<records::SaveNotice> take_notices() override {
    std::vector<records::SaveNotice> all = std::exchange(notices_, {});
    for (records::SaveNotice& n : files_->take_notices()) all.push_back(std::move(n));
    return all;
  }

  // The page's save, with the lock held and the folder just read from IndexedDB: every key
  // waiting is written into the files, to be stored next.
  void write_pending() {
    for (const Write& w : pending_) {
      files_->open(w.file);
      files_->write_number(w.section, w.key, w.value);
      files_->close();
      add(in_flight_, w);
    }
    pending_.clear();
  }

  // The page's save ended: stored, or not (kept, and tried again at the next save or menu entry).
  void saved(bool ok) {
    using Kind = records::SaveNotice::Kind;
    if (ok) {
      in_flight_.clear();
      if (failing_ && pending_.empty()) {
        failing_ = false;
        notices_.push_back({Kind::working, {}});
      }
      return;
    }
    for (const Write& w : pending_) add(in_flight_, w);
    pending_ = std::exchange(in_flight_, {});
    if (!failing_) {
      failing_ = true;
      notices_.push_back({Kind::failing, {}});
    }
  }

 private:
  bool waiting(std::string_view file) const {
    for (const std::vector<Write>* list : {&pending_, &in_flight_}) {
      if (std::any_of(list->begin(), list->end(), [&](const Write& w) { return w.file == file; }))
        return true;
    }
    return false;
  }
  // A save that failed is tried again at the next menu entry, which asks for the records.
  void retry() {
    if (failing_ && !pending_.empty()) tambrik_page_save_records();
  }

  std::unique_ptr<records::RecordFiles> files_;
  std::optional<std::string> current_;
  std::vector<Write> writes_;     // of the open file, since open
  std::vector<Write> pending_;    // closed, waiting for the page's save
  std::vector<Write> in_flight_;  // in the save under way
  bool failing_ = false;
  std::vector<records::SaveNotice> notices_;
};

}  // namespace

void mount_records(const std::filesystem::path& folder, bool kept) {
  tambrik_page_mount_records(folder.c_str(), kept ? 1 : 0);
}

bool records_ready() { return tambrik_page_records_ready() != 0; }

bool records_kept() { return tambrik_page_records_kept() != 0; }

std::unique_ptr<records::RecordFiles> make_synced_records(const std::filesystem::path& folder) {
  return std::make_unique<SyncedRecords>(records::make_folder_records(folder));
}

}  // namespace tambrik::platform::web

// The page's save (page/library.js), under the lock and after reading IndexedDB afresh.
extern "C" EMSCRIPTEN_KEEPALIVE void tambrik_records_write_pending() {
  if (tambrik::platform::web::the_records) tambrik::platform::web::the_records->write_pending();
}

extern "C" EMSCRIPTEN_KEEPALIVE void tambrik_records_saved(int ok) {
  if (tambrik::platform::web::the_records) tambrik::platform::web::the_records->saved(ok != 0);
}
