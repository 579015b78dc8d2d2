// The background writer: the newest request for a file wins and older
// waiting ones are never built, a failed build or write leaves the file as
// it was and says why, Flush waits for everything asked so far, the
// synchronous writer has the file on disk when Write returns, and a worker
// started ahead takes the requests.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestFolder.h"
#include "platform/storage/BackgroundWriter.h"

namespace snapfit {
namespace {

using test::ReadPlainFile;
using test::TestFolder;
using test::WritePlainFile;

// Holds the worker inside a build until released.
class Gate {
 public:
  void Wait() {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void AwaitEntered() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return entered_; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, open_ = false;
};

BackgroundWriter::Build Bytes(std::string text, std::atomic<int>* builds = nullptr) {
  return [text, builds](std::string& out, std::string&) {
    if (builds) ++*builds;
    out = text;
    return true;
  };
}

TEST(BackgroundWriterTest, TheNewestStateWinsAndWaitingOlderOnesAreNeverBuilt) {
  TestFolder dir;
  const std::string save = dir / "GAME.xml", other = dir / "other.xml";
  BackgroundWriter writer;
  Gate gate;
  std::atomic<int> builds{0};
  // The first request is being written while the next ones arrive.
  auto first = writer.Write(save, [&](std::string& out, std::string&) {
    gate.Wait();
    out = "state 1";
    return true;
  });
  gate.AwaitEntered();
  std::vector<std::shared_ptr<const BackgroundWriter::Ticket>> later;
  for (int state = 2; state <= 5; ++state)
    later.push_back(writer.Write(save, Bytes("state " + std::to_string(state), &builds)));
  auto elsewhere = writer.Write(other, Bytes("other", &builds));
  EXPECT_FALSE(writer.idle());
  EXPECT_FALSE(later.back()->done());
  gate.Open();
  writer.Flush();
  EXPECT_TRUE(writer.idle());
  EXPECT_EQ(ReadPlainFile(save), "state 5");
  EXPECT_EQ(ReadPlainFile(other), "other");
  EXPECT_EQ(builds.load(), 2) << "states 2 to 4 were replaced before they were built";
  for (const auto& t : later) EXPECT_TRUE(t->done() && t->ok());
  EXPECT_TRUE(first->done() && first->ok() && elsewhere->ok());
  EXPECT_FALSE(std::filesystem::exists(save + ".tmp"));
}

TEST(BackgroundWriterTest, FailuresLeaveTheFileAsItWasAndSayWhy) {
  TestFolder dir;
  const std::string save = dir / "GAME.xml";
  WritePlainFile(save, "previous");
  struct Case {
    const char* name;
    std::string path;
    BackgroundWriter::Build build;
    const char* reason;
  };
  const Case cases[] = {
      {"BuildRefuses", save,
       [](std::string& out, std::string& error) {
         out = "half";
         error = "a position is not a finite number";
         return false;
       },
       "not a finite number"},
      {"FolderMissing", dir / "missing/GAME.xml", Bytes("new"), "missing/GAME.xml.tmp"},
  };
  for (const bool synchronous : {false, true}) {
    BackgroundWriter writer;
    writer.SetSynchronous(synchronous);
    for (const Case& c : cases) {
      auto ticket = writer.Write(c.path, c.build);
      writer.Flush();
      ASSERT_TRUE(ticket->done()) << c.name;
      EXPECT_FALSE(ticket->ok()) << c.name;
      EXPECT_NE(ticket->error().find(c.reason), std::string::npos) << c.name << ": "
                                                                   << ticket->error();
      EXPECT_EQ(ReadPlainFile(save), "previous") << c.name;
    }
  }
}

TEST(BackgroundWriterTest, SynchronousWritesAreOnDiskWhenWriteReturns) {
  TestFolder dir;
  const std::string save = dir / "GAME.xml";
  BackgroundWriter writer;
  Gate gate;
  writer.Write(save, [&](std::string& out, std::string&) {
    gate.Wait();
    out = "queued";
    return true;
  });
  gate.AwaitEntered();
  gate.Open();
  writer.SetSynchronous(true);  // flushes what is queued first
  EXPECT_TRUE(writer.idle());
  EXPECT_EQ(ReadPlainFile(save), "queued");
  auto ticket = writer.Write(save, Bytes("now"));
  EXPECT_TRUE(ticket->done() && ticket->ok());
  EXPECT_EQ(ReadPlainFile(save), "now");
}

// The browser's threaded page starts the worker ahead of the first save.
TEST(BackgroundWriterTest, AWorkerStartedAheadTakesTheRequestsAndASynchronousOneStartsNone) {
  TestFolder dir;
  const std::string save = dir / "GAME.xml";
  for (const bool synchronous : {false, true}) {
    SCOPED_TRACE(synchronous ? "synchronous" : "background");
    BackgroundWriter writer;
    writer.SetSynchronous(synchronous);
    writer.StartWorker();
    writer.StartWorker();  // a second call keeps the one worker
    std::thread::id builtOn;
    auto ticket = writer.Write(save, [&](std::string& out, std::string&) {
      builtOn = std::this_thread::get_id();
      out = "saved";
      return true;
    });
    writer.Flush();
    EXPECT_TRUE(ticket->done() && ticket->ok());
    EXPECT_EQ(ReadPlainFile(save), "saved");
    EXPECT_EQ(builtOn == std::this_thread::get_id(), synchronous);
  }
}

}  // namespace
}  // namespace snapfit
