// The record files as the game uses them, with what they report of saving told to the player
// once, in the game's own card and language: that progress cannot be saved right now (it is
// kept, and tried again), that saving works again, that a record file too big to be the game's
// own was kept under a new name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform.h"
#include "records/record_files.h"
#include "screens/world.h"

namespace tambrik::app {

class SaveNotices final : public records::RecordFiles {
 public:
  // `folder`: where the records live, named in the note of a file moved aside.
  SaveNotices(records::RecordFiles& files, std::filesystem::path folder)
      : files_(files), folder_(std::move(folder)) {}

  // Notices are told through `box`, in the language of `world`, from now on; until then they wait.
  void attach(engine::MessageBox& box, const screens::World& world);
  // Notices wait again, as before attach (the box is about to go).
  void detach() {
    box_ = nullptr;
    world_ = nullptr;
  }
  // Tells `key` of the UI texts once per launch, as it if were a notice of the records (the
  // browser refusing to keep anything at all, say).
  void tell_once(std::string_view key);

  bool exists(std::string_view file) override;
  void open(std::string_view file) override;
  double read_number(std::string_view section, std::string_view key, double fallback) override {
    return files_.read_number(section, key, fallback);
  }
  void write_number(std::string_view section, std::string_view key, double value) override {
    files_.write_number(section, key, value);
  }
  void close() override;

 private:
  // A UI text to show, and what follows it (a path).
  struct Note {
    std::string key, after;
  };
  void tell();

  records::RecordFiles& files_;
  std::filesystem::path folder_;
  engine::MessageBox* box_ = nullptr;
  const screens::World* world_ = nullptr;
  std::vector<Note> waiting_;
  std::vector<std::string> told_keys_;
};

}  // namespace tambrik::app
