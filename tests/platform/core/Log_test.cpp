// The log file's size cap (the browser build keeps its log in small storage).
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>

#include "TestFolder.h"

namespace snapfit {
namespace {

using test::ReadPlainFile;
using test::TestFolder;
using test::WritePlainFile;

class LogFileLimitTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetQuiet(true); }
  void TearDown() override {
    Log::SetFile("");
    Log::SetFileLimit(0);
    Log::SetQuiet(false);
  }
  TestFolder dir;
};

TEST_F(LogFileLimitTest, KeepsTheNewestWholeLinesWithinTheLimit) {
  const std::string path = dir / "snapfit.log";
  Log::SetFileLimit(1000);
  Log::SetFile(path);
  for (int i = 0; i < 200; ++i) Log::Info("message number " + std::to_string(i));
  const std::string text = ReadPlainFile(path);
  EXPECT_LE(text.size(), 1000u);
  EXPECT_GE(text.size(), 400u);  // about half the limit at least stays
  const std::string last = "[info] message number 199\n";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  EXPECT_EQ(text.rfind("[info] ", 0), 0u) << "the file starts mid-line";
  EXPECT_EQ(text.find("message number 0\n"), std::string::npos);
}

TEST_F(LogFileLimitTest, AnOversizedFileFromAnEarlierRunIsCutAtOpen) {
  const std::string path = dir / "snapfit.log";
  std::string old;
  for (int i = 0; i < 100; ++i) old += "[info] old line " + std::to_string(i) + "\n";
  WritePlainFile(path, old);
  Log::SetFileLimit(600);
  Log::SetFile(path);
  Log::Info("new line");
  const std::string text = ReadPlainFile(path);
  EXPECT_LE(text.size(), 600u);
  EXPECT_NE(text.find("[info] old line 99\n[info] new line\n"), std::string::npos);
  EXPECT_EQ(text.find("[info] old line 0\n"), std::string::npos);
}

TEST_F(LogFileLimitTest, WithoutALimitNothingIsCut) {
  const std::string path = dir / "snapfit.log";
  Log::SetFile(path);
  for (int i = 0; i < 200; ++i) Log::Info("message number " + std::to_string(i));
  EXPECT_NE(ReadPlainFile(path).find("[info] message number 0\n"), std::string::npos);
}

}  // namespace
}  // namespace snapfit
