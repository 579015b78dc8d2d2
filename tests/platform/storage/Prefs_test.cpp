/*
 * Checks the integer store Prefs against real files: what is written, what a reopened store reads
 * back, and what happens to a file that cannot be used. The usual path is Open, some changes,
 * Flush, and then a second Prefs on the same path, so that the values compared come from the disk
 * and not from memory. The dirty flag links the steps, as it decides whether Flush writes. Damage
 * shows through the shared static log, which is why the fixture clears it before each test and
 * some tests clear it again between steps.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "TestFolder.h"
#include "platform/core/Log.h"
#include "platform/storage/Prefs.h"

namespace snapfit {
namespace {

using test::ReadPlainFile;
using test::TestFolder;
using test::WritePlainFile;
namespace fs = std::filesystem;
using Values = std::map<std::string, int>;

// The layout test compares the written file byte for byte, so the single quotes and the space
// before the closing mark matter. Other tests put this line in front of files they make by hand.
constexpr const char* kDeclaration = "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n";

// Counts the errors since the last Log::Clear(). Entries of other levels, such as a note about a
// skipped entry, may be present without changing the result.
int ErrorCount() {
  int n = 0;
  for (const LogEntry& e : Log::Entries()) n += e.level == LogLevel::Error ? 1 : 0;
  return n;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    Log::SetQuiet(true);
  }
  void TearDown() override { Log::SetQuiet(false); }

  // A store that has written `values` to the file and was then opened anew.
  Values SaveAndReopen(const Values& values) {
    Prefs writer;
    writer.Open(path_);
    for (const auto& [key, value] : values) writer.SetInt(key, value);
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so cannot stand in
    // a function that returns one.
    EXPECT_TRUE(writer.Flush());
    Prefs reader;
    reader.Open(path_);
    return reader.All();
  }

  TestFolder dir_;
  // Built from dir_, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  std::string path_ = dir_ / "prefs.xml";
};

TEST_F(PrefsTest, ValuesSurviveAReopen) {
  Prefs prefs;
  prefs.Open(path_);
  prefs.SetInt("music", 1);
  prefs.SetInt("Level", -1);
  prefs.SetInt("min", INT_MIN);
  prefs.SetInt("max", INT_MAX);
  prefs.SetInt("gone", 7);
  prefs.DeleteKey("gone");
  ASSERT_TRUE(prefs.Flush());

  Prefs reopened;
  reopened.Open(path_);
  EXPECT_EQ(reopened.All(),
            (Values{{"Level", -1}, {"max", INT_MAX}, {"min", INT_MIN}, {"music", 1}}));
  EXPECT_FALSE(reopened.dirty());
  EXPECT_EQ(reopened.GetInt("gone", 42), 42);
  EXPECT_EQ(ErrorCount(), 0);

  // Opening again drops what was not saved.
  reopened.SetInt("unsaved", 1);
  reopened.Open(path_);
  EXPECT_FALSE(reopened.HasKey("unsaved"));
}

TEST_F(PrefsTest, WritesTheAndroidLayoutInKeyOrder) {
  // The keys are set in another order than they are written. Sorting goes by byte value, so the
  // capital in "Backgr" puts it before "music" and "sound".
  Prefs prefs;
  prefs.Open(path_);
  prefs.SetInt("sound", 1);
  prefs.SetInt("music", 0);
  prefs.SetInt("Backgr", -3);
  ASSERT_TRUE(prefs.Flush());
  EXPECT_EQ(ReadPlainFile(path_), std::string(kDeclaration) +
                                      "<map>\n"
                                      "    <int name=\"Backgr\" value=\"-3\" />\n"
                                      "    <int name=\"music\" value=\"0\" />\n"
                                      "    <int name=\"sound\" value=\"1\" />\n"
                                      "</map>\n");
}

TEST_F(PrefsTest, KeysOfAnyTextSurvive) {
  // By the XML rules a raw line break or tab inside an attribute is read as a space, so such keys
  // depend on being written in escaped form. The quotes, brackets and comment marks check that a
  // key cannot end its attribute early.
  const Values values = {
      {"", 1},
      {"  spaces around  ", 2},
      {"a&b<c>\"d'e", 3},
      {"line\nbreak\ttab\rreturn", 4},
      {"ünicøde ✓", 5},
      {"]]> --> <!--", 6},
      {"set_-1_0", 7},
  };
  EXPECT_EQ(SaveAndReopen(values), values);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(PrefsTest, AKeyWithANulIsRefused) {
  Prefs prefs;
  prefs.Open(path_);
  // The length 3 is needed: without it the string would end at the NUL and the key would be the
  // valid "a".
  prefs.SetInt(std::string("a\0b", 3), 1);
  EXPECT_TRUE(prefs.All().empty());
  EXPECT_FALSE(prefs.dirty());
  EXPECT_TRUE(Log::Contains("NUL"));
}

TEST_F(PrefsTest, FlushWritesOnlyWhenSomethingChanged) {
  Prefs prefs;
  prefs.Open(path_);
  EXPECT_FALSE(prefs.dirty());
  // True here means that nothing is left to save, not that a file was written.
  EXPECT_TRUE(prefs.Flush());
  EXPECT_FALSE(fs::exists(path_));

  prefs.SetInt("music", 1);
  EXPECT_TRUE(prefs.dirty());
  ASSERT_TRUE(prefs.Flush());
  EXPECT_FALSE(prefs.dirty());
  EXPECT_TRUE(fs::exists(path_));

  // None of these change the store, so none may write.
  fs::remove(path_);
  prefs.SetInt("music", 1);
  prefs.DeleteKey("absent");
  EXPECT_FALSE(prefs.dirty());
  EXPECT_TRUE(prefs.Flush());
  EXPECT_FALSE(fs::exists(path_));

  prefs.DeleteAll();
  EXPECT_TRUE(prefs.dirty());
  ASSERT_TRUE(prefs.Flush());
  // The store is already empty, so this second call changes nothing and must not mark it dirty;
  // the first call removed a key and did.
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.dirty());
  Prefs reopened;
  reopened.Open(path_);
  EXPECT_TRUE(reopened.All().empty());
}

TEST_F(PrefsTest, AFailedFlushStaysDirtyLogsOnceAndRetries) {
  // The folder is missing at first and Flush does not create it, which makes saving fail until the
  // test adds the folder itself.
  const std::string folder = dir_ / "not-yet";
  Prefs prefs;
  prefs.Open(folder + "/prefs.xml");
  prefs.SetInt("Level", 3);
  EXPECT_FALSE(prefs.Flush());
  EXPECT_FALSE(prefs.Flush());
  EXPECT_TRUE(prefs.dirty());
  // Two failed attempts leave one error, so repeated flushes cannot fill the log. The value stays
  // in memory and the third attempt writes it.
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_TRUE(Log::Contains("Prefs: cannot save the preferences"));

  fs::create_directory(folder);
  EXPECT_TRUE(prefs.Flush());
  EXPECT_FALSE(prefs.dirty());
  Prefs reopened;
  reopened.Open(folder + "/prefs.xml");
  EXPECT_EQ(reopened.GetInt("Level"), 3);
}

// There are two degrees of damage. If the text is no well-formed document with a single <map>
// root, nothing is kept; if only some <int> entries are bad, the good ones around them stay. For
// example, 2147483648 is one above INT_MAX, so "rate" is dropped while "music" keeps its 1.
TEST_F(PrefsTest, ADamagedFileIsLoggedKeptAsideAndReplaced) {
  const std::string decl = kDeclaration;
  struct Case {
    const char* name;
    std::string content;
    Values kept;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"garbage", "\x01\x02 this is } not { XML", {}},
      {"truncated XML",
       decl + "<map>\n    <int name=\"music\" value=\"1\" />\n    <int name=\"so",
       {}},
      {"wrong root", decl + "<prefs>\n    <int name=\"music\" value=\"1\" />\n</prefs>\n", {}},
      {"two roots", decl + "<map />\n<map />\n", {}},
      {"value abc",
       decl + "<map>\n    <int name=\"music\" value=\"1\" />\n"
              "    <int name=\"sound\" value=\"abc\" />\n</map>\n",
       {{"music", 1}}},
      {"value above the 32-bit range",
       decl + "<map>\n    <int name=\"music\" value=\"1\" />\n"
              "    <int name=\"rate\" value=\"2147483648\" />\n</map>\n",
       {{"music", 1}}},
      {"value below the 32-bit range",
       decl + "<map><int name=\"rate\" value=\"-2147483649\" /></map>",
       {}},
      {"value with a fraction",
       decl + "<map><int name=\"rate\" value=\"1.5\" /><int name=\"Level\" value=\"2\" /></map>",
       {{"Level", 2}}},
      {"int without name or value",
       decl + "<map><int value=\"1\" /><int name=\"sound\" /><int name=\"Level\" value=\"4\" />"
              "</map>",
       {{"Level", 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log::Clear();
    // Removes the copy left by the previous case, so that the one read below must come from this
    // case.
    fs::remove(path_ + ".damaged");
    WritePlainFile(path_, c.content);

    Prefs prefs;
    prefs.Open(path_);
    EXPECT_EQ(prefs.All(), c.kept);
    // One error for each file, not for each bad entry: the last case has two bad entries and still
    // logs one.
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("Prefs: the preferences file " + path_ + " is damaged"));
    EXPECT_TRUE(Log::Contains("kept as " + path_ + ".damaged"));
    EXPECT_EQ(ReadPlainFile(path_ + ".damaged"), c.content);

    // The next flush writes a clean file that reads back without complaint.
    EXPECT_TRUE(prefs.dirty());
    // Open left the store dirty although no setter was called, and this is what makes Flush
    // replace the damaged file.
    ASSERT_TRUE(prefs.Flush());
    Log::Clear();
    Prefs reopened;
    reopened.Open(path_);
    EXPECT_EQ(reopened.All(), c.kept);
    EXPECT_EQ(ErrorCount(), 0);
  }
}

TEST_F(PrefsTest, AFolderInPlaceOfTheFileIsMovedAside) {
  // This makes prefs.xml itself a folder, and one that is not empty. Finding "inside" under the
  // new name shows that it was moved whole.
  fs::create_directories(path_ + "/inside");
  Prefs prefs;
  prefs.Open(path_);
  EXPECT_TRUE(prefs.All().empty());
  EXPECT_TRUE(Log::Contains("is damaged"));
  EXPECT_TRUE(fs::is_directory(path_ + ".damaged/inside"));

  prefs.SetInt("music", 1);
  EXPECT_TRUE(prefs.Flush());
  EXPECT_TRUE(fs::is_regular_file(path_));
}

// A FIFO with no writer, a link to /dev/zero or a huge file in place of
// prefs.xml once hung the start or exhausted memory: only a regular file of
// at most 16 MiB is read; anything else is damage, moved aside and replaced.
TEST_F(PrefsTest, AnEndlessOrHugeFileIsRefusedAtOnceAndMovedAside) {
  struct Case {
    const char* name;
    // A plain function pointer is enough as the lambdas capture nothing. They return void, which
    // the ASSERT inside them requires; a failed one leaves only the lambda.
    void (*make)(const std::string& path);
    const char* logged;
  };
  const Case cases[] = {
      {"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO"},
      {"LinkToDevZero",
       [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
       "a character device"},
      {"Huge",
       [](const std::string& p) {
         WritePlainFile(p, std::string(kDeclaration) + "<map>\n");
         // 16 << 20 is 16777216 bytes, the largest size still read, so one byte more is the
         // smallest size refused.
         fs::resize_file(p, (size_t(16) << 20) + 1);  // sparse
       },
       "more than 16 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log::Clear();
    // The previous case ended with a regular file here, and mkfifo and symlink both fail if the
    // name is taken.
    fs::remove(path_);
    fs::remove(path_ + ".damaged");
    c.make(path_);
    Prefs prefs;
    prefs.Open(path_);
    EXPECT_TRUE(prefs.All().empty());
    EXPECT_TRUE(Log::Contains(c.logged));
    EXPECT_TRUE(Log::Contains("kept as " + path_ + ".damaged"));
    prefs.SetInt("music", 1);
    EXPECT_TRUE(prefs.Flush());
    // symlink_status looks at the entry itself and does not follow a link, so the new file must
    // have taken the link's place.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path_)));
  }
}

TEST_F(PrefsTest, EntriesOfOtherKindsAreSkippedWithoutDamage) {
  const std::string android = std::string(kDeclaration) +
                              "<map>\n"
                              "    <string name=\"player\">Ann</string>\n"
                              "    <boolean name=\"intro\" value=\"true\" />\n"
                              "    <long name=\"time\" value=\"12345678901\" />\n"
                              "    <!-- a comment -->\n"
                              "    <int name=\"music\" value=\"1\" />\n"
                              "</map>\n";
  WritePlainFile(path_, android);
  Prefs prefs;
  prefs.Open(path_);
  EXPECT_EQ(prefs.All(), (Values{{"music", 1}}));
  // Skipping an entry is no change, so the store stays clean and the file keeps its <string> and
  // <long> entries, as the last check confirms.
  EXPECT_FALSE(prefs.dirty());
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(Log::Contains("skipped the <string> entry \"player\""));
  EXPECT_TRUE(Log::Contains("skipped the <long> entry \"time\""));
  EXPECT_FALSE(fs::exists(path_ + ".damaged"));
  EXPECT_EQ(ReadPlainFile(path_), android);
}

TEST_F(PrefsTest, ReadsAFileWithAByteOrderMark) {
  // These three bytes are the UTF-8 byte order mark. They stand before the XML declaration and
  // must not make the file count as damaged.
  WritePlainFile(path_, "\xef\xbb\xbf" + std::string(kDeclaration) +
                            "<map><int name=\"Level\" value=\"5\" /></map>");
  Prefs prefs;
  prefs.Open(path_);
  EXPECT_EQ(prefs.All(), (Values{{"Level", 5}}));
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
}  // namespace snapfit
