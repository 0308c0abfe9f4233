// Where the records go by the environment, and the note that says where they could not.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "app/paths.h"
#include "app/storage.h"

namespace tambrik::app {
namespace {

namespace fs = std::filesystem;

// Sets or unsets one variable for the life of the object.
class ScopedEnv {
 public:
  // An empty value and nullopt differ: the first sets the variable to nothing, the second removes
  // it.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied into a string, since the setenv below may overwrite what getenv points to.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would put the old value back a second time, perhaps over a later setting.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Not copied: the name must outlive the object, as the literals below do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultStorageFolder, OnlyAbsolutePlacesCount) {
  struct Case {
    std::optional<std::string> home, xdg;
    const char* folder;  // empty: none
  };
  // A relative or empty XDG_DATA_HOME falls back to HOME, and with no absolute HOME either there
  // is no folder.
  const Case cases[] = {
      {"/home/a", "/data", "/data/tambrik/tambrik"},
      {"/home/a", std::nullopt, "/home/a/.local/share/tambrik/tambrik"},
      {"/home/a", "", "/home/a/.local/share/tambrik/tambrik"},
      {"/home/a", "data", "/home/a/.local/share/tambrik/tambrik"},
      {"/home/a", "./data", "/home/a/.local/share/tambrik/tambrik"},
      {std::nullopt, "/data", "/data/tambrik/tambrik"},
      {std::nullopt, std::nullopt, ""},
      {"", "", ""},
      {"home", "data", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("HOME=" + c.home.value_or("(unset)") + " XDG_DATA_HOME=" + c.xdg.value_or("(unset)"));
    // Both are set in each round, so the caller's environment cannot change a result.
    ScopedEnv home("HOME", c.home);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(default_storage_folder(), fs::path(c.folder));
  }
}

TEST(StorageNote, BothLanguagesAndWhereItTriedMadePrintable) {
  content::Content texts;
  texts.ru.ui.texts["messages.storage_unusable"] = "Не сохранится.";
  texts.en.ui.texts["messages.storage_unusable"] = "Will not be saved.";
  // With the ellipsis in front this makes 80 characters: the end of a longer path is kept and its
  // start cut.
  const std::string tail(79, 'x');
  struct Case {
    std::string folder;
    std::string shown;
  };
  // Bytes are judged as UTF-8: \xff and the torn \xd0 each become one ?, as do the control
  // characters, while Cyrillic stays.
  const Case cases[] = {
      {"/home/a/.local/share/tambrik/tambrik", "/home/a/.local/share/tambrik/tambrik"},
      {"/home/Пётр/игры", "/home/Пётр/игры"},
      {"/tmp/\x1b[31mred\n", "/tmp/?[31mred?"},
      {"/tmp/\xff\xd0x", "/tmp/??x"},
      {"/" + std::string(200, 'a') + "/" + tail, "…" + tail},
      {"", "$HOME/.local/share/tambrik/tambrik"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(storage_note(texts, c.folder), "Не сохранится. Will not be saved. " + c.shown);
  }
}

}  // namespace
}  // namespace tambrik::app
