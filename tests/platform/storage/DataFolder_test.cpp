/*
 * Checks which folder DataFolder::Path() answers with: the override first, then the provider's
 * folder, then XDG_DATA_HOME, then HOME, and that the chosen folder exists afterwards. The
 * override and the provider are static and the environment belongs to the whole process, so the
 * fixture clears the first two around each test and puts both variables back. The folders used lie
 * inside a TestFolder, so a test needs to name its sources before it asks for the path.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "TestFolder.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace snapfit {
namespace {

using test::TestFolder;
using test::WritePlainFile;
namespace fs = std::filesystem;

// Keeps an environment variable's value and puts it back afterwards.
class SavedEnv final {
 public:
  explicit SavedEnv(const char* name) : name_(name) {
    // The text is copied, because the pointer from getenv may stop being valid once setenv changes
    // the variable.
    if (const char* value = std::getenv(name)) value_ = value;
  }
  ~SavedEnv() {
    if (value_) {
      ::setenv(name_, value_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty means the variable was not set at all, which differs from set to an empty text; the
  // destructor then unsets it.
  std::optional<std::string> value_;
};

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    DataFolder::SetOverride("");
    DataFolder::SetDefaultProvider(nullptr);
  }
  TestFolder dir_;
  SavedEnv xdg_{"XDG_DATA_HOME"};
  SavedEnv home_{"HOME"};
};

TEST_F(DataFolderTest, OverrideWinsOverTheBackendFolder) {
  DataFolder::SetDefaultProvider([&] { return dir_ / "provided"; });
  EXPECT_EQ(DataFolder::Path(), dir_ / "provided");

  DataFolder::SetOverride(dir_ / "given/");
  EXPECT_EQ(DataFolder::Path(), dir_ / "given");
  EXPECT_TRUE(fs::is_directory(dir_ / "given"));

  // An empty override means none, so the provider set at the start counts again.
  DataFolder::SetOverride("");
  EXPECT_EQ(DataFolder::Path(), dir_ / "provided");
}

TEST_F(DataFolderTest, BackendFolderLosesItsTrailingSlash) {
  // SDL_GetPrefPath ends its folder with '/'.
  DataFolder::SetDefaultProvider([&] { return dir_.path() + "/pref/Snapfit/"; });
  EXPECT_EQ(DataFolder::Path(), dir_ / "pref/Snapfit");
  EXPECT_TRUE(fs::is_directory(dir_ / "pref/Snapfit"));
}

TEST_F(DataFolderTest, WithoutOverrideOrBackendUsesXdgThenHome) {
  ::setenv("HOME", (dir_ / "home").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
  EXPECT_EQ(DataFolder::Path(), dir_ / "xdg/Snapfit");

  struct Case {
    const char* name;
    const char* xdg;  // nullptr: unset.
  };
  for (const Case& c : {Case{"unset", nullptr}, Case{"relative, so invalid", "rel/data"}}) {
    SCOPED_TRACE(c.name);
    c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
    DataFolder::SetOverride("");  // Resolve again with the new environment.
    EXPECT_EQ(DataFolder::Path(), dir_ / "home/.local/share/Snapfit");
    EXPECT_TRUE(fs::is_directory(dir_ / "home/.local/share/Snapfit"));
  }
}

TEST_F(DataFolderTest, RecreatesAFolderRemovedWhileRunning) {
  DataFolder::SetOverride(dir_ / "data");
  ASSERT_TRUE(fs::is_directory(DataFolder::Path()));
  // No setter is called after the removal, so Path() itself has to notice that the folder is gone.
  fs::remove_all(dir_ / "data");
  EXPECT_EQ(DataFolder::Path(), dir_ / "data");
  EXPECT_TRUE(fs::is_directory(dir_ / "data"));
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsLoggedAndStillReturned) {
  Log::Clear();
  Log::SetQuiet(true);
  // A plain file already has the folder's name, so creating the folder fails whatever rights the
  // test runs with.
  WritePlainFile(dir_ / "file", "x");
  DataFolder::SetOverride(dir_ / "file");
  EXPECT_EQ(DataFolder::Path(), dir_ / "file");
  Log::SetQuiet(false);
  EXPECT_TRUE(Log::Contains("DataFolder: cannot create the folder " + (dir_ / "file")));
}

}  // namespace
}  // namespace snapfit
