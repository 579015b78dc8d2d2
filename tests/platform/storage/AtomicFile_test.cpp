/*
 * Exercises the file helpers on a real temporary folder: atomic writing, capped reading, making
 * folders, moving without replacing, and joining paths. An atomic write fills a sibling file
 * ending in ".tmp" and then renames it over the target, so the target holds either the old or the
 * new content in full. A hook that runs between those two steps lets the tests look at the disk at
 * that moment or kill the process there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "TestFolder.h"
#include "platform/storage/AtomicFile.h"

namespace snapfit {
namespace {

using test::ReadPlainFile;
using test::TestFolder;
using test::WritePlainFile;
namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  // The hook is global and may capture a test's locals by reference, so it has to be cleared
  // before another test writes a file.
  void TearDown() override { detail::SetBeforeRenameHook(nullptr); }
  TestFolder dir_;
};

TEST_F(AtomicFileTest, WriteReplacesContentAndLeavesNoTemp) {
  const std::string path = dir_ / "save.xml";
  std::string error;
  // The first content is longer than the second, so any tail left over from it would show up in
  // the comparison.
  ASSERT_TRUE(WriteFileAtomic(path, "a much longer first content", &error)) << error;
  // The explicit length keeps all 4 bytes; without it the string would end at the zero byte after
  // "x".
  const std::string binary("x\0y\xff", 4);
  ASSERT_TRUE(WriteFileAtomic(path, binary, &error)) << error;

  std::string read;
  ASSERT_TRUE(ReadFile(path, read, &error)) << error;
  EXPECT_EQ(read, binary);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(AtomicFileTest, TempIsCompleteBeforeTheRename) {
  const std::string path = dir_ / "save.xml";
  ASSERT_TRUE(WriteFileAtomic(path, "old"));
  std::string seenTmp, tmpContent, targetContent;
  // Both files are read inside the hook, because after the rename the temporary name no longer
  // exists and the old content is gone.
  detail::SetBeforeRenameHook([&](const std::string& tmp) {
    seenTmp = tmp;
    tmpContent = ReadPlainFile(tmp);
    targetContent = ReadPlainFile(path);
  });
  ASSERT_TRUE(WriteFileAtomic(path, "new"));
  EXPECT_EQ(seenTmp, path + ".tmp");
  EXPECT_EQ(tmpContent, "new");
  EXPECT_EQ(targetContent, "old");
  EXPECT_EQ(ReadPlainFile(path), "new");
}

TEST_F(AtomicFileTest, FailedWriteReportsAndKeepsTheOldFile) {
  struct Case {
    const char* name;
    std::string target;
    std::string reason;  // The system's text expected in the error.
  };
  // The rows fail at different steps: the first and third cannot open the temporary file, while
  // the second can write it but cannot rename it over a folder.
  const Case cases[] = {
      {"folder missing", dir_ / "no/such/save.xml", "No such file or directory"},
      {"target is a folder", dir_ / "folder", "Is a directory"},
      {"temp name taken by a folder", dir_ / "kept.xml", "Is a directory"},
  };
  fs::create_directories(dir_ / "folder/inside");
  WritePlainFile(dir_ / "kept.xml", "old");
  fs::create_directories(dir_ / "kept.xml.tmp");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(c.target, "new", &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(c.target), std::string::npos) << error;
    // FileExists is false for a folder, so this also holds in the third row, where a folder of
    // that name stays in place.
    EXPECT_FALSE(FileExists(c.target + ".tmp"));
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder/inside"));
  EXPECT_EQ(ReadPlainFile(dir_ / "kept.xml"), "old");
}

TEST_F(AtomicFileTest, ProcessKilledBeforeRenameLeavesOldFileIntact) {
  const std::string path = dir_ / "GAME.xml";
  ASSERT_TRUE(WriteFileAtomic(path, "old content"));

  pid_t child = ::fork();
  ASSERT_NE(child, -1);
  // SIGKILL cannot be caught, so the child gets no chance to clean up, much like a crash. If the
  // hook does not fire, _exit ends the child without running the destructors and exit handlers it
  // shares with the parent.
  if (child == 0) {
    detail::SetBeforeRenameHook([](const std::string&) { std::raise(SIGKILL); });
    WriteFileAtomic(path, std::string(100000, 'n'));
    ::_exit(0);  // Reached only when the hook did not run.
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A normal exit would mean the hook never ran, and the checks below would then prove nothing
  // about an interrupted write.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was not stopped before the rename";
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  EXPECT_EQ(ReadPlainFile(path), "old content");
  EXPECT_TRUE(FileExists(path + ".tmp"));  // The killed writer's leftover.
  std::string error;
  // The leftover temporary file must not block the next save, which reuses the same name.
  ASSERT_TRUE(WriteFileAtomic(path, "new content", &error)) << error;
  EXPECT_EQ(ReadPlainFile(path), "new content");
  EXPECT_FALSE(FileExists(path + ".tmp"));
}

TEST_F(AtomicFileTest, ReadAndExistsReportMissingFiles) {
  // Starting with old text shows that a failed read empties the output rather than leaving it
  // untouched.
  std::string out = "stale";
  std::string error;
  const std::string missing = dir_ / "missing.txt";
  EXPECT_FALSE(ReadFile(missing, out, &error));
  EXPECT_TRUE(out.empty());
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

  WritePlainFile(dir_ / "file", "x");
  EXPECT_TRUE(FileExists(dir_ / "file"));
  EXPECT_FALSE(FileExists(missing));
  EXPECT_FALSE(FileExists(dir_.path()));  // A folder is no file.
}

// ReadFile reads regular files only and never blocks or runs away: a FIFO
// without a writer, a link to /dev/zero, a folder and a file beyond the cap
// are refused at once, each with the reason.
TEST_F(AtomicFileTest, ReadRefusesAnythingButARegularFileWithinTheCap) {
  // Each row's make creates the object at the given path, and the read then uses the row's cap in
  // bytes.
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
    size_t cap;
    const char* refusal;  // part of the error; null: read
  };
  // The cap is inclusive: 5 bytes with a cap of 5 are read, 6 bytes are refused.
  const Case cases[] = {
      {"Regular", [](const std::string& p) { WritePlainFile(p, "12345"); }, 5, nullptr},
      {"LinkToRegular",
       [](const std::string& p) {
         WritePlainFile(p + ".target", "12345");
         // A failed ASSERT leaves only this lambda, so the loop still goes on to the read.
         ASSERT_EQ(::symlink((p + ".target").c_str(), p.c_str()), 0);
       },
       5, nullptr},
      {"OverTheCap", [](const std::string& p) { WritePlainFile(p, "123456"); }, 5,
       "more than 5 bytes"},
      {"SparseHuge",
       [](const std::string& p) {
         WritePlainFile(p, "x");
         // Growing the file to 3 GiB leaves a hole that takes up next to no disk space. The cast
         // comes before the shift because 3 << 30 does not fit a 32-bit int.
         fs::resize_file(p, size_t(3) << 30);
       },
       kReadFileDefaultCap, "more than 256 MiB"},
      {"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, 5,
       "it is a FIFO"},
      {"LinkToDevZero",
       [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }, 5,
       "it is a character device"},
      {"Folder", [](const std::string& p) { fs::create_directory(p); }, 5, "it is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ / c.name;
    c.make(path);
    std::string out = "stale", error;
    const bool read = ReadFile(path, out, &error, c.cap);
    EXPECT_EQ(read, c.refusal == nullptr) << error;
    if (c.refusal) {
      EXPECT_TRUE(out.empty());
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
      EXPECT_NE(error.find(path), std::string::npos) << error;
    } else {
      EXPECT_EQ(out, "12345");
    }
  }
}

TEST_F(AtomicFileTest, CreateDirectoriesMakesParentsAndRejectsAFileInTheWay) {
  std::string error;
  EXPECT_TRUE(CreateDirectories(dir_ / "a/b/c", &error)) << error;
  EXPECT_TRUE(fs::is_directory(dir_ / "a/b/c"));
  // A folder that already exists counts as success, so callers need not check first.
  EXPECT_TRUE(CreateDirectories(dir_ / "a/b/c", &error)) << error;  // Already there.

  WritePlainFile(dir_ / "file", "x");
  EXPECT_FALSE(CreateDirectories(dir_ / "file/sub", &error));
  EXPECT_NE(error.find(dir_ / "file/sub"), std::string::npos) << error;
  // The path itself exists here, but as a file, which must not be taken for the folder asked for.
  EXPECT_FALSE(CreateDirectories(dir_ / "file", &error));
}

// Runs the no-replace move between two folders, which may sit on different
// file systems.
void CheckMoveNoReplace(const TestFolder& fromDir, const TestFolder& toDir) {
  const std::string from = fromDir / "Level1.png";
  const std::string to = toDir / "Level1.png";
  WritePlainFile(from, "first export");
  std::string error;
  ASSERT_TRUE(MoveFileNoReplace(from, to, &error)) << error;
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(ReadPlainFile(to), "first export");

  WritePlainFile(from, "second export");
  // The refused move must leave both sides as they were, so neither export is lost.
  EXPECT_FALSE(MoveFileNoReplace(from, to, &error));
  EXPECT_NE(error.find("File exists"), std::string::npos) << error;
  EXPECT_EQ(ReadPlainFile(to), "first export");
  EXPECT_EQ(ReadPlainFile(from), "second export");

  EXPECT_FALSE(MoveFileNoReplace(fromDir / "missing", toDir / "other", &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(toDir / "other"));
}

TEST_F(AtomicFileTest, MoveNeverReplacesAnExistingTarget) {
  TestFolder target;
  CheckMoveNoReplace(dir_, target);
}

TEST_F(AtomicFileTest, MoveAcrossFileSystemsNeverReplaces) {
  struct stat tmpInfo {};
  struct stat shmInfo {};
  // Two folders are on different file systems when their device numbers differ. With equal numbers
  // this would only repeat the test above, so it is skipped.
  if (::stat(dir_.path().c_str(), &tmpInfo) != 0 || ::stat("/dev/shm", &shmInfo) != 0 ||
      tmpInfo.st_dev == shmInfo.st_dev) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  TestFolder other("/dev/shm");
  // An empty path is how the helper folder shows that it could not be created.
  if (other.path().empty()) GTEST_SKIP() << "/dev/shm is not writable";
  // A rename or hard link cannot cross file systems, so the move has to copy the bytes and still
  // refuse an existing target.
  CheckMoveNoReplace(dir_, other);
}

TEST(PathJoinTest, PutsExactlyOneSeparatorBetween) {
  struct Case {
    const char* a;
    const char* b;
    const char* joined;
  };
  // Separators at the joint collapse to one, as in "/data//" and "//x" giving "/data/x", while an
  // empty side adds none. A lone "/" keeps its meaning as the root.
  const Case cases[] = {
      {"/data/Snapfit", "Level1.png", "/data/Snapfit/Level1.png"},
      {"/data/Snapfit/", "Level1.png", "/data/Snapfit/Level1.png"},
      {"/data/Snapfit", "/Level1.png", "/data/Snapfit/Level1.png"},
      {"/data//", "//x", "/data/x"},
      {"/", "x", "/x"},
      {"", "x", "x"},
      {"a", "", "a"},
      {"a", "b/c", "a/b/c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathJoin(c.a, c.b), c.joined) << '"' << c.a << "\" + \"" << c.b << '"';
  }
}

}  // namespace
}  // namespace snapfit
