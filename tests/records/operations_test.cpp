/*
 * Checks loading and saving of the language setting and the reached endings, both by the values
 * returned and by what is then in the files. A typical test makes a fresh storage, seeds raw bytes
 * past the record service, calls the operations through that service, and reads the raw bytes
 * back. Running the same cases over memory and over a real folder holds both services to the same
 * results. Calls within a test build on each other: loading endings may itself write to the file,
 * and a restart keeps the files but replaces the service. The tests at the end use the services
 * directly, to see when saves happen and what the player is told.
 */
#include "records/operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "records/ini.h"
#include "records/memory_records.h"
#include "records/record_files.h"
#include "test_support.h"

namespace tambrik::records {
namespace {

using namespace std::string_literals;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;

using Text = std::optional<std::string>;  // a file's bytes; nothing: no such file

// One storage for a test: the record service over it, and the files' raw bytes.
class Storage {
 public:
  // Tests own a storage through a pointer to this base, so deleting it must reach the derived
  // destructor; otherwise the temporary folder would not be cleaned up.
  virtual ~Storage() = default;
  // The reference is to the current service, which restart() destroys. Call files() again after a
  // restart instead of keeping the result.
  virtual RecordFiles& files() = 0;
  virtual void restart() = 0;  // a new launch: a fresh service over the same files
  // Puts bytes in place without going through the service. With nothing as text it does nothing,
  // so "no such file" holds because the storage is new; it does not remove a file that is already
  // there.
  virtual void seed(const std::string& name, const Text& text) = 0;
  virtual Text text(const std::string& name) = 0;
};

// Here the files live inside the service object itself, so a restart has to carry them over by
// hand.
class MemoryStorage final : public Storage {
 public:
  RecordFiles& files() override { return *records_; }
  // The map is moved into the new service before the assignment destroys the old one. Only `files`
  // is passed on, so whatever else the old service held does not reach the next launch.
  void restart() override { records_ = make_memory_records(std::move(records_->files)); }
  void seed(const std::string& name, const Text& text) override {
    if (text) records_->files[name] = *text;
  }
  Text text(const std::string& name) override {
    // Looks up with find because operator[] would insert an empty entry, and a missing file would
    // then pass for an empty one, a difference the tables test.
    const auto it = records_->files.find(name);
    if (it == records_->files.end()) return std::nullopt;
    return it->second;
  }
  // Not part of Storage, so a test holding the base pointer has to cast to reach it.
  bool is_open() const { return records_->is_open(); }

 private:
  std::unique_ptr<MemoryRecords> records_ = make_memory_records();
};

class FolderStorage final : public Storage {
 public:
  RecordFiles& files() override { return *records_; }
  // The new service is built while the old one still exists, so for a moment two of them work over
  // the same folder.
  void restart() override { records_ = make_folder_records(folder_.path()); }
  void seed(const std::string& name, const Text& text) override {
    if (text) write_file(folder_ / name, *text);
  }
  Text text(const std::string& name) override { return read_file(folder_ / name); }

 private:
  // Must stay declared before `records_`: the path has to exist when the service is made, and the
  // reverse order of destruction ends the service before the folder goes.
  TempFolder folder_;
  std::unique_ptr<RecordFiles> records_ = make_folder_records(folder_.path());
};

struct Backend {
  const char* name;
  // A maker rather than a ready storage, so that each case starts with no files and nothing
  // carries over from the case before.
  std::function<std::unique_ptr<Storage>()> make;
};
// The order matters: LanguageOverwrittenAtEveryChoice takes the folder storage as index 1.
const Backend kBackends[] = {
    {"memory", [] { return std::make_unique<MemoryStorage>(); }},
    {"folder", [] { return std::make_unique<FolderStorage>(); }},
};

// The 33 flags written as "n:v" for the ones not 0, so a failure shows both sides readably.
std::string flags_text(const LoadedEndings& e) {
  std::string out;
  for (int n = 1; n <= kEndingCount; ++n) {
    // Each entry ends with a space, the last one too, so expected strings need it as well: flag 1
    // set and flag 4 holding -1 give "1:1 4:-1 ". No flags set gives an empty string.
    if (e.reached[n] != 0) out += std::to_string(n) + ":" + std::to_string(e.reached[n]) + " ";
  }
  return out;
}

// What a menu entry loads from "game", as the player or another tool may leave it.
struct SettingsCase {
  const char* what;
  // No file and an empty file are different cases: the first counts as a first run, the second
  // does not, though both load as 1.
  Text game;
  // Expected result of load_settings. It is 0 just for a `lung` in [data] that reads as exactly 0,
  // quoted "0.000000" included; a missing, torn or non-numeric value, 2 and -1 all give 1.
  int rus;
  bool first_run;
};
// Where a key is repeated the last one wins, even across two [data] sections: 0 and then 1 loads
// as 1. The garbage row needs its `s` suffix, since a plain literal would end at the leading zero
// byte.
const SettingsCase kSettingsCases[] = {
    // clang-format off
    // what                     "game"                                   rus first
    {"no file",                 std::nullopt,                            1,  true},
    {"empty file",              "",                                      1,  false},
    {"no lung",                 "[data]\nvolume=3\n",                    1,  false},
    {"lung=0",                  "[data]\nlung=0\n",                      0,  false},
    {"lung=1",                  "[data]\nlung=1\n",                      1,  false},
    {"lung=2 is Russian",       "[data]\nlung=2\n",                      1,  false},
    {"lung=-1 is Russian",      "[data]\nlung=-1\n",                     1,  false},
    {"lung=abc is Russian",     "[data]\nlung=abc\n",                    1,  false},
    {"lung empty",              "[data]\nlung=\n",                       1,  false},
    {"lung quoted float",       "[data]\nlung=\"0.000000\"\n",           0,  false},
    {"lung in another section", "[other]\nlung=0\n",                     1,  false},
    {"lung before any section", "lung=0\n[data]\n",                      1,  false},
    {"BOM, CRLF, spaces",       "\xEF\xBB\xBF[data]\r\n  lung = 0 \r\n", 0,  false},
    {"lung commented out",      "[data]\n; lung=0\n# lung=0\n",          1,  false},
    {"duplicate, last is 0",    "[data]\nlung=1\nlung=0\n",              0,  false},
    {"duplicate, last is 1",    "[data]\nlung=0\n[data]\nlung=1\n",      1,  false},
    {"torn mid-key",            "[data]\nlu",                            1,  false},
    {"garbage bytes",           "\0\xff\xfe[\x01=\n\x80]]=="s,           1,  false},
    // clang-format on
};

TEST(LoadOperations, SettingsTable) {
  for (const Backend& backend : kBackends) {
    for (const SettingsCase& c : kSettingsCases) {
      SCOPED_TRACE(std::string(backend.name) + ": " + c.what);
      auto storage = backend.make();
      storage->seed(kSettingsFile, c.game);
      EXPECT_EQ(first_run(storage->files()), c.first_run);
      EXPECT_EQ(load_settings(storage->files()), c.rus);
      // Compares raw bytes, so even a rewrite that kept the meaning but dropped the BOM or the
      // CRLF line ends would fail.
      EXPECT_EQ(storage->text(kSettingsFile), c.game) << "loading must not write";
      EXPECT_EQ(storage->text(kEndingsFile), std::nullopt);
    }
  }
}

// What a menu entry loads from "endings.ini".
struct EndingsCase {
  const char* what;
  Text endings;
  const char* reached;  // as flags_text gives it
  // The value as it was found, before loading writes anything: a missing `msg` gives 0, and a
  // number that is neither 0 nor 1 gives -1.
  int msg;
  // True in the rows where flag 4 is exactly 1 and `msg` is 0. A -1 on either side is enough to
  // hold the prompt back.
  bool prompt_due;
};
// Two kinds of bad value load differently. A number that is not a flag gives -1, as 3=0.85 does,
// while text that is no number, such as 1,0 or nothing after the equals sign, gives 0 and so does
// not show up in `reached`. Keys must match exactly: 04 and 4x do not count as 4, and 0 and 34 lie
// outside the range.
const EndingsCase kEndingsCases[] = {
    // clang-format off
    // what                     "endings.ini"                                   reached          msg prompt
    {"no file",                 std::nullopt,                                   "",              0,  false},
    {"empty file",              "",                                             "",              0,  false},
    {"endings without msg",     "[1]\n1=1\n5=1\n33=1\n",                        "1:1 5:1 33:1 ", 0,  false},
    {"ending 4, no msg",        "[1]\n4=1\n",                                   "4:1 ",          0,  true},
    {"ending 4, msg=0",         "[1]\n4=1\nmsg=0\n",                            "4:1 ",          0,  true},
    {"ending 4, msg=1",         "[1]\n4=1\nmsg=1\n",                            "4:1 ",          1,  false},
    {"ending 4 = 2 is neither", "[1]\n4=2\n",                                   "4:-1 ",         0,  false},
    {"msg = 2 is neither",      "[1]\n4=1\nmsg=2\n",                            "4:1 ",          -1, false},
    {"msg without ending 4",    "[1]\n3=1\nmsg=1\n",                            "3:1 ",          1,  false},
    {"quoted, CRLF, spaces",    "[1]\r\n 4 = \"1.000000\"\r\n",                 "4:1 ",          0,  true},
    {"keys not as written",     "[1]\n04=1\n0=1\n34=1\n 4x=1\n",                "",              0,  false},
    {"wrong section",           "[data]\n4=1\n",                                "",              0,  false},
    {"repeated, last wins",     "[1]\n2=1\n[x]\n[1]\n2=0\n3=1\n",               "3:1 ",          0,  false},
    {"torn last line",          "[1]\n1=1\n3",                                  "1:1 ",          0,  false},
    {"torn after =",            "[1]\n1=1\n4=",                                 "1:1 ",          0,  false},
    {"comments, blank lines",   "; found\n\n[1]\n# none yet\n7=1 ; well\n\n",   "7:1 ",          0,  false},
    {"garbage bytes",           "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x02\xd0=1"s, "",              0,  false},
    {"hand-edited numbers",     "[1]\n1=1.0\n2=1.\n3=0.85\n5=1e0\n6=0.0\n",        "1:1 2:1 3:-1 5:1 ", 0, false},
    {"a comma is no point",     "[1]\n4=1,0\n",                                "",              0,  false},
    // clang-format on
};

TEST(LoadOperations, EndingsTable) {
  for (const Backend& backend : kBackends) {
    for (const EndingsCase& c : kEndingsCases) {
      SCOPED_TRACE(std::string(backend.name) + ": " + c.what);
      auto storage = backend.make();
      storage->seed(kEndingsFile, c.endings);
      // Loaded once and kept, because a second load could see the `msg` that this one wrote and
      // give another answer.
      const LoadedEndings got = load_endings(storage->files());
      EXPECT_EQ(flags_text(got), c.reached);
      EXPECT_EQ(got.msg, c.msg);
      EXPECT_EQ(got.prompt_due, c.prompt_due);

      // The one-time "msg" is the only thing loading writes, and it creates no file.
      if (c.prompt_due) {
        // The expected file is the seeded one plus msg=1. For "[1]\n4=1\nmsg=0\n" the load still
        // reports 0, while the file must already hold 1.
        IniDocument expected = IniDocument::parse(c.endings.value());
        expected.set_number("1", "msg", 1);
        // A file that has vanished is compared as an empty document, so the check fails with a
        // readable message instead of throwing.
        EXPECT_EQ(IniDocument::parse(storage->text(kEndingsFile).value_or("")), expected);
      } else {
        // Also covers the row without a file: nothing must equal nothing, so loading may not
        // create one.
        EXPECT_EQ(storage->text(kEndingsFile), c.endings) << "loading must not write";
      }
      EXPECT_EQ(storage->text(kSettingsFile), std::nullopt);
      // The cast gives null for the folder storage, which has no is_open(), and the check is then
      // skipped. For memory it shows that load_endings closes the file it opened.
      if (auto* memory = dynamic_cast<MemoryStorage*>(storage.get())) {
        EXPECT_FALSE(memory->is_open());
      }
    }
  }
}

// The record that the prompt was given lives in the file as `msg`, not in the service. Asking
// again without a restart and then after one covers both.
TEST(LoadOperations, PromptIsScheduledOnceThenNever) {
  for (const Backend& backend : kBackends) {
    SCOPED_TRACE(backend.name);
    auto storage = backend.make();
    storage->seed(kEndingsFile, "[1]\n4=1\n");
    // This call has the side effect that the rest depends on: it writes msg=1, which the later
    // loads find.
    EXPECT_TRUE(load_endings(storage->files()).prompt_due);
    EXPECT_FALSE(load_endings(storage->files()).prompt_due) << "second entry to the menu";
    storage->restart();
    const LoadedEndings next_launch = load_endings(storage->files());
    EXPECT_FALSE(next_launch.prompt_due) << "next launch";
    EXPECT_EQ(next_launch.msg, 1);
    EXPECT_EQ(next_launch.reached[4], 1);
    // Later endings do not bring it back.
    record_ending(storage->files(), 12);
    EXPECT_FALSE(load_endings(storage->files()).prompt_due) << "after another ending";
  }
}

// Recording ending 4 does not touch `msg`; only loading does. If the game dies between the two,
// the file has 4=1 without `msg`, and the next launch still owes the prompt.
TEST(LoadOperations, Ending4RecordedThenKilledPromptsAtNextLaunch) {
  for (const Backend& backend : kBackends) {
    SCOPED_TRACE(backend.name);
    auto storage = backend.make();
    record_ending(storage->files(), 4);
    storage->restart();  // no menu entry in between
    EXPECT_TRUE(load_endings(storage->files()).prompt_due);
  }
}

TEST(SaveOperations, ChosenLanguageSurvivesRestart) {
  for (const Backend& backend : kBackends) {
    // Loading gives 1 even without a file, so rus=1 alone would not show that the value was read
    // back. The 0 does, and for 1 the check of the file's text proves the save.
    for (const int rus : {0, 1}) {
      SCOPED_TRACE(std::string(backend.name) + ", rus=" + std::to_string(rus));
      auto storage = backend.make();
      // Stops the test here if a file already exists, since the later checks would then say
      // nothing about save_language.
      ASSERT_TRUE(first_run(storage->files()));
      save_language(storage->files(), rus);
      storage->restart();
      EXPECT_FALSE(first_run(storage->files()));
      EXPECT_EQ(load_settings(storage->files()), rus);
      EXPECT_EQ(storage->text(kSettingsFile), "[data]\nlung=" + std::to_string(rus) + "\n");
    }
  }
}

TEST(SaveOperations, LanguageOverwrittenAtEveryChoice) {
  auto storage = kBackends[1].make();
  // Ends on 0 because 1 is also the default. The single `lung` line left after three saves shows
  // that the value is replaced in place, not appended.
  for (const int rus : {0, 1, 0}) {
    save_language(storage->files(), rus);
    EXPECT_EQ(load_settings(storage->files()), rus);
  }
  EXPECT_EQ(storage->text(kSettingsFile), "[data]\nlung=0\n");
}

TEST(SaveOperations, FirstEndingCreatesThePlainFile) {
  for (const Backend& backend : kBackends) {
    SCOPED_TRACE(backend.name);
    auto storage = backend.make();
    record_ending(storage->files(), 17);
    record_ending(storage->files(), 3);
    // New keys are added in the order they were recorded, not sorted by number, so 17 stands
    // before 3.
    EXPECT_EQ(storage->text(kEndingsFile), "[1]\n17=1\n3=1\n");
    EXPECT_EQ(storage->text(kSettingsFile), std::nullopt) << "only a language choice creates \"game\"";
  }
}

struct WriteCase {
  const char* what;
  std::string before;
  std::function<void(RecordFiles&)> write;
  // Also decides which file the case is seeded into and read from: "data" means the settings file,
  // anything else the endings file.
  const char* section;
  const char* key;
};

// Each write sets its one key and keeps everything else the file held.
const WriteCase kWriteCases[] = {
    {"language among other keys",
     "; settings\n[data]\nvolume = 0.5\nlung=1\nname=\"x y\"\n[other]\nlung=1\nz=abc\n",
     [](RecordFiles& f) { save_language(f, 0); }, "data", "lung"},
    {"language into a file without data", "[other]\nq=1\n", [](RecordFiles& f) { save_language(f, 0); },
     "data", "lung"},
    {"ending among others", "[1]\r\n1=1\r\n5 = \"1.0\"\r\nmsg=1\r\n[stats]\r\nruns=12\r\n",
     [](RecordFiles& f) { record_ending(f, 9); }, "1", "9"},
    {"ending 33 over a torn line", "[1]\n1=1\n33", [](RecordFiles& f) { record_ending(f, 33); }, "1", "33"},
};

TEST(SaveOperations, WritesKeepOtherKeys) {
  for (const Backend& backend : kBackends) {
    for (const WriteCase& c : kWriteCases) {
      SCOPED_TRACE(std::string(backend.name) + ": " + c.what);
      auto storage = backend.make();
      // One side is a std::string so that the text is compared; two plain char pointers would be
      // compared by address.
      const std::string file = c.section == std::string("data") ? kSettingsFile : kEndingsFile;
      storage->seed(file, c.before);
      c.write(storage->files());
      IniDocument expected = IniDocument::parse(c.before);
      // The expected value follows from the file, so a new settings case has to save 0 and a new
      // endings case has to record 1.
      expected.set_number(c.section, c.key, file == kSettingsFile ? 0 : 1);
      const std::string after = storage->text(file).value_or("(none)");
      // Both sides go through the same parser, so the test asks for equal documents, not equal
      // bytes.
      EXPECT_EQ(IniDocument::parse(after), expected) << "after:\n" << after;
    }
  }
}

TEST(SaveOperations, RecordingAnEndingAgainMeansTheSame) {
  const char* files[] = {
      "[1]\n4=1\n",
      "[1]\n4=\"1.000000\"\nmsg=1\n",
      "\xEF\xBB\xBF[1]\r\n 4 = 1 \r\n[data]\r\nx=y\r\n",
  };
  for (const Backend& backend : kBackends) {
    for (const char* before : files) {
      SCOPED_TRACE(std::string(backend.name) + ": " + ::testing::PrintToString(before));
      auto storage = backend.make();
      storage->seed(kEndingsFile, before);
      const LoadedEndings loaded_before = load_endings(storage->files());
      // The baseline is taken after loading, because the first and third files have ending 4
      // without `msg` and the load adds it. Compared with the seeded text, a correct record_ending
      // would seem to have changed the file.
      const std::string after_load = storage->text(kEndingsFile).value();
      record_ending(storage->files(), 4);
      const std::string after = storage->text(kEndingsFile).value_or("(none)");
      EXPECT_EQ(IniDocument::parse(after), IniDocument::parse(after_load)) << "after:\n" << after;
      const LoadedEndings loaded_after = load_endings(storage->files());
      EXPECT_EQ(flags_text(loaded_after), flags_text(loaded_before));
      // Holds for all three files: the second came with msg=1, and the other two got it from the
      // first load.
      EXPECT_EQ(loaded_after.msg, 1);
    }
  }
}

// Files as a player or another tool may leave them. Whatever the game saves into one of them
// afterwards, in either file, every ending it recorded stays recorded.
const char* const kKeptFiles[] = {
    "; found so far\n# by hand\n[1]\n; the first\n1=1\n2 = 1 ; and this\n",
    "[notes]\ntext=see below\n[1]\n7=1\nrandom line without equals\n\x01\x02\n[1]\n8=\"1.000000\"\n",
    "\xEF\xBB\xBF[1]\r\n4=1.0\r\n5=0.85\r\nmsg=1\r\n",
    "top=1\n[1]\n33=1\n[data]\nlung=0\n",
};

// Runs the saves a play session makes, in both files, and then starts anew, so the final flags can
// come only from what reached the files.
TEST(SaveOperations, HandEditedFilesKeepTheirEndingsThroughEverySave) {
  for (const Backend& backend : kBackends) {
    for (const char* before : kKeptFiles) {
      SCOPED_TRACE(std::string(backend.name) + ": " + ::testing::PrintToString(before));
      auto storage = backend.make();
      storage->seed(kEndingsFile, before);
      const LoadedEndings first = load_endings(storage->files());  // may write "msg"
      record_ending(storage->files(), 12);
      save_language(storage->files(), 0);
      storage->restart();
      const LoadedEndings after = load_endings(storage->files());
      for (int n = 1; n <= kEndingCount; ++n) {
        // None of the files holds ending 12, so it must go from 0 to 1 while the rest stay as
        // first loaded. That includes the -1 that 5=0.85 gives: it must not turn into 0 or 1.
        EXPECT_EQ(after.reached[n], n == 12 ? 1 : first.reached[n]) << "ending " << n;
      }
      // A value that is not a flag is the player's: it stays as it was written.
      const IniDocument doc = IniDocument::parse(storage->text(kEndingsFile).value_or(""));
      if (std::string_view(before).find("5=0.85") != std::string_view::npos) {
        // Reads the stored text instead of the flag, because the flag would be -1 for other wrong
        // numbers too and would hide a changed value.
        EXPECT_EQ(doc.raw_value("1", "5"), "0.85");
      }
    }
  }
}

// A file too big to read may hold endings all the same: however big, it is never replaced.
// A file too big to be the game's own may hold endings all the same: it is kept, under a name
// of its own, never rewritten, and the game's endings go on in a new file beside it.
TEST(SaveOperations, FileOverTheSizeCapIsMovedAsideAndKept) {
  const std::string endings = "[1]\n4=1\n9=1\n";
  for (const Backend& backend : kBackends) {
    // One byte over the cap is the smallest file that must be moved; 1 << 20 is 1,048,576 bytes.
    for (const std::size_t size : {kMaxRecordFileBytes + 1, std::size_t{1} << 20}) {
      SCOPED_TRACE(std::string(backend.name) + ", " + std::to_string(size) + " bytes");
      // A long comment block before the endings, as a tool may write.
      std::string text;
      while (text.size() + endings.size() < size) text += "; " + std::string(70, '=') + "\n";
      text.resize(size - endings.size(), '\n');
      text += endings;
      auto storage = backend.make();
      storage->seed(kEndingsFile, text);
      // Takes the first name the move would use, so the service has to go on to "-2" and leave
      // this older file alone.
      storage->seed("endings.ini.too-big", "an earlier one");
      const LoadedEndings loaded = load_endings(storage->files());
      EXPECT_EQ(loaded.reached[4], 0) << "read as empty";
      record_ending(storage->files(), 5);
      const std::vector<SaveNotice> told = storage->files().take_notices();
      // The whole list is compared: loading and recording after it must together give exactly one
      // notice, naming the file where the old bytes went.
      EXPECT_EQ(told, (std::vector<SaveNotice>{{SaveNotice::Kind::moved_aside, "endings.ini.too-big-2"}}));
      storage->restart();
      load_endings(storage->files());
      record_ending(storage->files(), 6);
      // The new file starts without 4 and 9 from the big one. Ending 6, recorded after the
      // restart, joins 5 in it, so the second launch neither moves nor replaces anything.
      EXPECT_EQ(storage->text(kEndingsFile), "[1]\n5=1\n6=1\n");
      EXPECT_EQ(storage->text("endings.ini.too-big-2"), text);
      EXPECT_EQ(storage->text("endings.ini.too-big"), "an earlier one");
      EXPECT_TRUE(storage->files().take_notices().empty()) << "told once";
    }
  }
}

// A save starts from what is in the file when it is made, not from what was there at open:
// a key another game stored in between is never written back with its old value.
TEST(SaveOperations, ASaveKeepsWhatAnotherGameStoredMeanwhile) {
  TempFolder folder;
  auto mine = make_folder_records(folder.path());
  auto other = make_folder_records(folder.path());
  mine->open(kEndingsFile);
  // This write waits in `mine` until close(), which leaves room for `other` to save to the same
  // file first.
  mine->write_number("1", "3", 1);
  record_ending(*other, 7);
  mine->close();
  mine->open(kSettingsFile);
  mine->write_number("data", "volume", 1);
  save_language(*other, 0);
  mine->close();
  // The order shows the merge: 7=1 was on disk when `mine` closed, and its own 3=1 was added
  // behind it. Writing back the state seen at open would have lost the 7.
  EXPECT_EQ(read_file(folder / kEndingsFile), "[1]\n7=1\n3=1\n");
  EXPECT_EQ(read_file(folder / kSettingsFile), "[data]\nlung=0\nvolume=1\n");
}

TEST(AsFlag, OnlyExactZeroAndOneAreFlags) {
  struct Case {
    double value;
    int flag;
  };
  // Pins down that there is no tolerance and no rounding: 1.0000001 and -1e-300 are not flags.
  // Negative zero equals 0 and counts as 0, NaN equals nothing and gives -1, and 1e300 rules out
  // converting to int before comparing, which would be undefined.
  const Case cases[] = {{0, 0},          {-0.0, 0},          {1, 1},      {2, -1},      {-1, -1}, {0.5, -1},
                        {1.0000001, -1}, {std::nan(""), -1}, {1e300, -1}, {-1e-300, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(as_flag(c.value), c.flag) << "value " << c.value;
  }
}

// A save that fails (a full or read-only disk) is kept: reads see it, the next save and the
// next open try it again, and the player is told once when it fails and once when it works.
TEST(MemoryRecords, FailedSavesAreKeptAndTriedAgain) {
  // Seeded with msg=1 so that the later load_endings has nothing of its own to write, and the
  // file's final text comes from the recorded endings alone.
  auto records = make_memory_records({{kEndingsFile, "[1]\n4=1\nmsg=1\n"}});
  records->read_only = true;
  record_ending(*records, 5);
  save_language(*records, 0);
  EXPECT_EQ(records->saves, 0);
  EXPECT_EQ(records->files.at(kEndingsFile), "[1]\n4=1\nmsg=1\n");
  EXPECT_FALSE(records->files.contains(kSettingsFile));
  // Saves to two files have failed by now, yet there is one notice: it is about saving as a whole,
  // not about a file.
  EXPECT_EQ(records->take_notices(), (std::vector<SaveNotice>{{SaveNotice::Kind::failing, ""}}));
  // A menu entry rereads both files: what waits to be saved is not taken back.
  EXPECT_FALSE(first_run(*records));
  EXPECT_EQ(load_settings(*records), 0);
  EXPECT_EQ(load_endings(*records).reached[5], 1);
  record_ending(*records, 6);
  EXPECT_TRUE(records->take_notices().empty()) << "told once while it keeps failing";

  records->read_only = false;
  // Reads just the settings, yet the endings are saved too: opening one file retries what is kept
  // for the others.
  EXPECT_EQ(load_settings(*records), 0);  // the next menu entry saves everything kept
  EXPECT_EQ(records->files.at(kEndingsFile), "[1]\n4=1\nmsg=1\n5=1\n6=1\n");
  EXPECT_EQ(records->files.at(kSettingsFile), "[data]\nlung=0\n");
  EXPECT_EQ(records->take_notices(), (std::vector<SaveNotice>{{SaveNotice::Kind::working, ""}}));
  record_ending(*records, 7);
  EXPECT_TRUE(records->take_notices().empty()) << "nothing to tell when nothing was kept";
}

TEST(MemoryRecords, OpeningAnotherFileSavesTheFirst) {
  auto records = make_memory_records();
  records->open(kEndingsFile);
  records->write_number("1", "2", 1);
  // One file is open at a time, so opening the second has to save the first, or the ending written
  // above would be lost.
  records->open(kSettingsFile);
  // The value 1 was just saved to the endings file; getting the default 0 shows that the lookup
  // does not fall back to it.
  EXPECT_EQ(records->read_number("1", "2", 0), 0) << "reads come from the file now open";
  records->close();
  EXPECT_EQ(records->files.at(kEndingsFile), "[1]\n2=1\n");
  EXPECT_FALSE(records->files.contains(kSettingsFile)) << "nothing was written to it";
}

TEST(MemoryRecords, NothingOpenReadsDefaultAndIgnoresWrites) {
  auto records = make_memory_records();
  // The default is 7 because no flag has that value, so it can only have come from the argument.
  EXPECT_EQ(records->read_number("1", "4", 7), 7);
  records->write_number("1", "4", 1);
  // Closing with nothing open is allowed, and it must not save the write that was ignored.
  records->close();
  EXPECT_TRUE(records->files.empty());
  EXPECT_EQ(records->saves, 0);
}

}  // namespace
}  // namespace tambrik::records
