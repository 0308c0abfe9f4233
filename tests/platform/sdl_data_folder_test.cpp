// The per-user folder of the record files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "sdl_fixture.h"

namespace tambrik::platform::sdl::testing {
namespace {

// Sets or unsets one variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct FolderCase {
  const char* what;
  std::optional<std::string> xdg;  // relative to the temporary home; nullopt: unset
  const char* want;                // relative to the temporary home
};

const std::array kFolders = {
    FolderCase{"XDG_DATA_HOME set", std::string("data"), "data/tambrik/tambrik"},
    FolderCase{"XDG_DATA_HOME unset", std::nullopt, ".local/share/tambrik/tambrik"},
    FolderCase{"XDG_DATA_HOME empty counts as unset", std::string(), ".local/share/tambrik/tambrik"},
};

TEST(UserDataFolder, FollowsXdgDataHome) {
  for (const FolderCase& c : kFolders) {
    SCOPED_TRACE(c.what);
    TempFolder home;
    ScopedEnv home_env("HOME", home.path().string());
    std::optional<std::string> xdg = c.xdg;
    if (xdg && !xdg->empty()) xdg = (home.path() / *xdg).string();
    ScopedEnv xdg_env("XDG_DATA_HOME", xdg);
    const fs::path got = user_data_folder();
    EXPECT_EQ(got, home.path() / c.want);
    EXPECT_TRUE(fs::is_directory(got));
  }
}

// The kept pictures' folder follows the same convention: a relative base is ignored.
TEST(UserCacheFolder, OnlyAbsolutePlacesCount) {
  struct Case {
    std::optional<std::string> home, xdg;
    const char* folder;  // empty: none
  };
  const Case cases[] = {
      {"/home/a", "/cache", "/cache/tambrik"},
      {"/home/a", std::nullopt, "/home/a/.cache/tambrik"},
      {"/home/a", "", "/home/a/.cache/tambrik"},
      {"/home/a", "cache", "/home/a/.cache/tambrik"},
      {"/home/a", "./cache", "/home/a/.cache/tambrik"},
      {"home", "cache", ""},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("HOME=" + c.home.value_or("(unset)") + " XDG_CACHE_HOME=" + c.xdg.value_or("(unset)"));
    ScopedEnv home("HOME", c.home);
    ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
    EXPECT_EQ(user_cache_folder(), std::filesystem::path(c.folder));
  }
}

}  // namespace
}  // namespace tambrik::platform::sdl::testing
