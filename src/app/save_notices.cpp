/*
 * Forwards the game's record calls to the real files and, after an existence check, an open or a
 * close, collects what they report of saving into one queue. While a message box is attached, the
 * queue is emptied into a single card; until then it keeps growing. Reads and writes pass straight
 * through, so a notice they cause waits for the next of those calls.
 */
#include "app/save_notices.h"

#include <algorithm>
#include <utility>

#include "app/storage.h"

namespace tambrik::app {

void SaveNotices::attach(engine::MessageBox& box, const screens::World& world) {
  box_ = &box;
  world_ = &world;
  tell();
}

void SaveNotices::tell_once(std::string_view key) {
  // A key counts as told once queued, so a repeat is dropped even while the first still waits for
  // a box.
  if (std::find(told_keys_.begin(), told_keys_.end(), key) != told_keys_.end()) return;
  told_keys_.emplace_back(key);
  waiting_.push_back(Note{std::string(key), {}});
  tell();
}

bool SaveNotices::exists(std::string_view file) {
  const bool there = files_.exists(file);
  tell();
  return there;
}

void SaveNotices::open(std::string_view file) {
  files_.open(file);
  tell();
}

void SaveNotices::close() {
  files_.close();
  tell();
}

void SaveNotices::tell() {
  using Kind = records::SaveNotice::Kind;
  for (const records::SaveNotice& notice : files_.take_notices()) {
    switch (notice.kind) {
      case Kind::failing:
        waiting_.push_back(Note{"messages.save_failing", {}});
        break;
      case Kind::working:
        waiting_.push_back(Note{"messages.save_working", {}});
        break;
      case Kind::moved_aside:
        waiting_.push_back(Note{"messages.records_moved", shown_path(folder_ / notice.detail)});
        break;
    }
  }
  if (!box_ || waiting_.empty()) return;
  // One card for all: the game shows one message at a time. Taken first: showing it may lead
  // back here.
  std::string text;
  for (const Note& note : std::exchange(waiting_, {})) {
    if (!text.empty()) text.append(" ");
    text.append(world_->ui(note.key));
    if (!note.after.empty()) text.append(" ").append(note.after);
  }
  box_->show(text);
}

}  // namespace tambrik::app
