// The shared picture folder: the override, the user's XDG pictures folder,
// and ~/Pictures when none is named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "TestFolder.h"
#include "platform/storage/PicturesFolder.h"

namespace snapfit {
namespace {

using test::TestFolder;
using test::WritePlainFile;

// The parser gets the text and the home folder as arguments, so this test touches neither disk nor
// environment. The table fixes its rules: $HOME is replaced, a trailing slash is dropped and the
// last assignment wins. A comment line, a relative or unquoted value and a longer variable name
// all give an empty result.
TEST(PicturesFolderTest, UserDirsFileIsReadAsTheShellWould) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u/Bilder"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/data/pics/\"\n", "/data/pics"},
      {"  XDG_PICTURES_DIR = \"$HOME/Photo album\"\r\n", "/home/u/Photo album"},
      {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/u/B"},
      {"# XDG_PICTURES_DIR=\"$HOME/Old\"\n", ""},
      {"XDG_PICTURES_DIR=\"relative/pics\"\n", ""},
      {"XDG_PICTURES_DIR=$HOME/Unquoted\n", ""},
      {"XDG_PICTURES_DIRS=\"$HOME/Other\"\n", ""},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/u"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::PicturesDirFromUserDirs(c.text, "/home/u"), c.expected) << c.text;
  }
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnv final {
 public:
  void Set(const char* name, const std::string& value) {
    Save(name);
    setenv(name, value.c_str(), 1);
  }
  void Unset(const char* name) {
    Save(name);
    unsetenv(name);
  }
  ~ScopedEnv() {
    for (auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  // Must run before the variable is changed. The value is copied, since setenv may invalidate the
  // pointer from getenv, and nullopt records that the variable was not set.
  void Save(const char* name) {
    const char* v = std::getenv(name);
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(PicturesFolderTest, OverrideThenUserDirsThenHomePictures) {
  TestFolder home;
  ASSERT_FALSE(home.path().empty());
  ScopedEnv env;
  // With HOME in a test folder and XDG_CONFIG_HOME unset, the settings file is looked for in this
  // folder's .config and not in that of the user running the test.
  env.Set("HOME", home.path());
  env.Unset("XDG_CONFIG_HOME");

  PicturesFolder::SetOverride("");
  EXPECT_EQ(PicturesFolder::Path(), home / "Pictures");  // no user-dirs.dirs

  ASSERT_TRUE(CreateDirectories(home / ".config"));
  WritePlainFile(home / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  // The file appeared without any call to SetOverride, so an answer remembered from the first
  // Path() would fail here.
  EXPECT_EQ(PicturesFolder::Path(), home / "Bilder");

  // The parser alone accepts the home folder, as its "$HOME" case shows; it is Path() that treats
  // it as no choice and falls back to Pictures.
  WritePlainFile(home / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n");
  EXPECT_EQ(PicturesFolder::Path(), home / "Pictures");  // set to the home folder: none

  TestFolder config;
  WritePlainFile(config / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/elsewhere\"\n");
  env.Set("XDG_CONFIG_HOME", config.path());
  EXPECT_EQ(PicturesFolder::Path(), "/elsewhere");

  PicturesFolder::SetOverride("/tmp/export-here/");
  EXPECT_EQ(PicturesFolder::Path(), "/tmp/export-here");
  PicturesFolder::SetOverride("");
  EXPECT_EQ(PicturesFolder::Path(), "/elsewhere");
}

}  // namespace
}  // namespace snapfit
