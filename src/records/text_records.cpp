#include "records/text_records.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

namespace tambrik::records {
namespace {

// How long a save on the game's own thread waits for another game's lock before leaving the
// save to a retry: long enough for any save to end, short enough not to be felt.
constexpr std::chrono::milliseconds kLockWait(200);
// A file another game keeps rewriting between our reread and our rename: we start again, a
// few times, then keep the save pending.
constexpr int kStaleAttempts = 4;

}  // namespace

bool is_record_name(std::string_view file) {
  return !file.empty() && file.find('/') == std::string_view::npos &&
         file.find("..") == std::string_view::npos && file.find('\0') == std::string_view::npos;
}

std::string aside_name(std::string_view file, int n) {
  std::string name(file);
  name.append(".too-big");
  if (n > 1) name.append("-").append(std::to_string(n));
  return name;
}

bool TextRecords::exists(std::string_view file) {
  const bool good_name = is_record_name(file);
  assert(good_name && "record file name must be a plain name inside the storage folder");
  if (!good_name) return false;
  // Each menu entry asks first: a save that failed before is tried again then.
  if (has_pending()) flush_pending(std::chrono::milliseconds(0));
  const std::lock_guard<std::mutex> hold(mutex_);
  return pending_for(file) != nullptr || has_file(file);
}

void TextRecords::open(std::string_view file) {
  close();
  const bool good_name = is_record_name(file);
  assert(good_name && "record file name must be a plain name inside the storage folder");
  if (!good_name) return;
  const std::lock_guard<std::mutex> hold(mutex_);
  current_ = std::string(file);
  doc_ = IniDocument::parse(load(file).text);
  // What is not saved yet reads as saved: a reread never takes back an ending.
  if (const Pending* pending = pending_for(file)) {
    for (const Write& w : pending->writes) doc_.set_number(w.section, w.key, w.value);
  }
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

void TextRecords::close() {
  if (!current_) return;
  const std::string file = std::move(*current_);
  current_.reset();
  doc_ = IniDocument();
  if (writes_.empty()) return;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    add_pending(file, writes_);
  }
  writes_.clear();
  flush_pending(kLockWait);
}

std::vector<SaveNotice> TextRecords::take_notices() {
  const std::lock_guard<std::mutex> hold(mutex_);
  return std::exchange(notices_, {});
}

bool TextRecords::has_pending() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return !pending_.empty();
}

bool TextRecords::flush_pending(std::chrono::milliseconds wait, bool force) {
  const std::lock_guard<std::mutex> hold(mutex_);
  if (pending_.empty()) return false;
  Locked locked = lock_for_save(wait);
  if (locked.guard == Guard::busy) {
    if (!force) {
      retry_soon();
      return true;
    }
    locked.guard = Guard::none;  // closing, and the holder has not let go: better than nothing
  }
  std::vector<Pending> left;
  for (Pending& pending : pending_) {
    if (!save_pending(pending, locked.guard)) left.push_back(std::move(pending));
  }
  pending_ = std::move(left);
  if (pending_.empty()) saving_works();
  return false;
}

bool TextRecords::save_pending(Pending& pending, Guard guard) {
  for (int attempt = 0; attempt < kStaleAttempts; ++attempt) {
    // What is there now, not what was there at open: another game may have saved since.
    Loaded now = load(pending.file);
    if (!now.may_save && now.too_big) {
      if (std::optional<std::string> kept = move_aside(pending.file)) {
        notices_.push_back(SaveNotice{SaveNotice::Kind::moved_aside, std::move(*kept)});
        now = Loaded{};
      }
    }
    if (!now.may_save) {  // unreadable, and not ours to replace
      saving_failed();
      return false;
    }
    IniDocument merged = IniDocument::parse(now.text);
    for (const Write& w : pending.writes) merged.set_number(w.section, w.key, w.value);
    std::function<bool()> unchanged;
    if (guard == Guard::none) {
      unchanged = [&] {
        const Loaded again = load(pending.file);
        return again.may_save && again.text == now.text;
      };
    }
    switch (save(pending.file, merged.text(), unchanged)) {
      case Saved::ok:
        return true;
      case Saved::failed:
        saving_failed();
        return false;
      case Saved::stale:
        break;  // reread and merge again
    }
  }
  return false;
}

void TextRecords::add_pending(const std::string& file, const std::vector<Write>& writes) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.file == file; });
  if (it == pending_.end()) it = pending_.insert(pending_.end(), Pending{file, {}});
  for (const Write& w : writes) {
    auto same = std::find_if(it->writes.begin(), it->writes.end(),
                             [&](const Write& p) { return p.section == w.section && p.key == w.key; });
    if (same == it->writes.end()) {
      it->writes.push_back(w);
    } else {
      same->value = w.value;
    }
  }
}

const TextRecords::Pending* TextRecords::pending_for(std::string_view file) const {
  const auto it =
      std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.file == file; });
  return it == pending_.end() ? nullptr : &*it;
}

void TextRecords::saving_failed() {
  if (failing_) return;
  failing_ = true;
  notices_.push_back(SaveNotice{SaveNotice::Kind::failing, {}});
}

void TextRecords::saving_works() {
  if (!failing_) return;
  failing_ = false;
  notices_.push_back(SaveNotice{SaveNotice::Kind::working, {}});
}

}  // namespace tambrik::records
