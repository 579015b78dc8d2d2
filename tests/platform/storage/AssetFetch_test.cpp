// AssetFetch: files that may arrive later. A fake source stands for the
// browser's: it knows two files, starts fetches when asked, and the test
// makes them arrive (written to disk) or fail between frames.
#include "platform/storage/AssetFetch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestFolder.h"

namespace snapfit {
namespace {

using test::TestFolder;
using test::WritePlainFile;
using State = AssetFetch::State;

// Nothing here advances by itself: Start marks an entry as fetching, and it stays so until the
// test writes another status into the shared map, which Poll then hands back.
class FakeSource final : public AssetFetch::Source {
 public:
  struct Entry {
    AssetFetch::Status status;
    int starts = 0;
  };
  // Borrowed from the fixture, which must set it before the source is installed, since the other
  // methods use it unchecked. Sharing the map lets a test change a status and count starts after
  // ownership of the source has moved away.
  std::map<std::string, Entry>* entries = nullptr;
  bool online = true;
  // Paths that count as reachable even while online is false.
  std::vector<std::string> kept;
  std::vector<std::string> lacking;  // the server has no copy of these

  bool Knows(const std::string& path) const override { return entries->count(path) != 0; }
  void Start(const std::string& path) override {
    // An unknown path makes at() throw, so a fetch started for a file outside the map cannot pass
    // unnoticed.
    Entry& e = entries->at(path);
    ++e.starts;
    // The whole status is replaced, which clears the error of a failed attempt, while the starts
    // counter keeps adding up over retries.
    e.status = {State::Fetching, 0, ""};
  }
  AssetFetch::Status Poll(const std::string& path) override { return entries->at(path).status; }
  bool Reachable(const std::string& path) const override {
    return online || std::find(kept.begin(), kept.end(), path) != kept.end();
  }
  bool Gone(const std::string& path) const override {
    return std::find(lacking.begin(), lacking.end(), path) != lacking.end();
  }
};

// A temporary folder with "here.txt" on disk; "far.jpg" and "gone.ogg" are
// fetched by the fake source.
class AssetFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WritePlainFile(dir / "here.txt", "x");
    // Only these two paths enter the map. "here.txt" stays out of it, so the source does not know
    // that file and it is judged by the disk alone.
    entries[far] = {};
    entries[gone] = {};
    auto s = std::make_unique<FakeSource>();
    s->entries = &entries;
    // The plain pointer is taken before the move empties the unique_ptr. It is for adjusting the
    // fake while it stays installed and owns nothing.
    source = s.get();
    AssetFetch::Install(std::move(s));
  }
  void TearDown() override { AssetFetch::Install(nullptr); }
  void Arrive(const std::string& path) {
    // The file is written before the status turns Local, so disk and source agree by the next
    // pump.
    WritePlainFile(path, "bytes");
    entries[path].status = {State::Local, 1, ""};
  }

  TestFolder dir;
  // These initialisers use dir, so they must stay declared after it: members are built in order of
  // declaration.
  const std::string here = dir / "here.txt", far = dir / "far.jpg", gone = dir / "gone.ogg";
  std::map<std::string, FakeSource::Entry> entries;
  FakeSource* source = nullptr;
};

TEST_F(AssetFetchTest, WithoutASourceEveryFileIsHereOrMissing) {
  AssetFetch::Install(nullptr);
  EXPECT_EQ(AssetFetch::Request(here).state, State::Local);
  EXPECT_EQ(AssetFetch::Request(far).state, State::Missing);
  EXPECT_TRUE(AssetFetch::Available(here));
  EXPECT_FALSE(AssetFetch::Available(far));
  std::vector<State> heard;
  AssetFetch::WhenReady(here, [&](const AssetFetch::Status& s) { heard.push_back(s.state); });
  AssetFetch::WhenReady(far, [&](const AssetFetch::Status& s) { heard.push_back(s.state); });
  EXPECT_TRUE(heard.empty()) << "callbacks wait for the next frame's pump";
  AssetFetch::Pump();
  EXPECT_EQ(heard, (std::vector<State>{State::Local, State::Missing}));
}

TEST_F(AssetFetchTest, ARequestStartsOneFetchAndTheWaitersHearWhenItArrives) {
  EXPECT_EQ(AssetFetch::Peek(far).state, State::Missing) << "peeking starts nothing";
  EXPECT_EQ(entries[far].starts, 0);
  int heard = 0;
  // Registering the callback already starts the fetch, which is why the Request below still finds
  // one start.
  AssetFetch::WhenReady(far, [&](const AssetFetch::Status& s) {
    EXPECT_EQ(s.state, State::Local);
    ++heard;
  });
  EXPECT_EQ(AssetFetch::Request(far).state, State::Fetching);
  EXPECT_EQ(entries[far].starts, 1) << "a fetch under way is not started again";
  AssetFetch::Pump();
  EXPECT_EQ(heard, 0);
  Arrive(far);
  AssetFetch::Pump();
  AssetFetch::Pump();
  EXPECT_EQ(heard, 1) << "once, when it is in";
  EXPECT_EQ(AssetFetch::Request(far).state, State::Local);
  EXPECT_EQ(entries[far].starts, 1);
}

TEST_F(AssetFetchTest, AFailedFetchTellsWhyAndAskingAgainTriesAgain) {
  std::string why;
  AssetFetch::WhenReady(gone, [&](const AssetFetch::Status& s) { why = s.error; });
  // The failure is written in by hand over the fetch that WhenReady began.
  entries[gone].status = {State::Failed, 0, "the server answered 404"};
  AssetFetch::Pump();
  EXPECT_EQ(why, "the server answered 404");
  EXPECT_EQ(AssetFetch::Request(gone).state, State::Fetching);
  // One start came from WhenReady, the second from asking again after the failure.
  EXPECT_EQ(entries[gone].starts, 2);
}

TEST_F(AssetFetchTest, OfflineOnlyFilesHereOrKeptAreAvailable) {
  source->online = false;
  source->kept = {gone};
  EXPECT_TRUE(AssetFetch::Available(here));
  EXPECT_FALSE(AssetFetch::Available(far)) << "never fetched, and no network";
  EXPECT_TRUE(AssetFetch::Available(gone)) << "the browser keeps it";
  // The source is still offline here, so it is the file on disk that makes it available.
  Arrive(far);
  EXPECT_TRUE(AssetFetch::Available(far));
}

TEST_F(AssetFetchTest, GoneOnlyForAFetchedFileTheSourceLacksAndNotOnceHere) {
  // Both paths are listed as lacking, yet only the one in the source's map can be gone. This shows
  // that the list alone does not decide.
  source->lacking = {far, here};
  EXPECT_TRUE(AssetFetch::Gone(far));
  EXPECT_FALSE(AssetFetch::Gone(gone)) << "the server has it";
  EXPECT_FALSE(AssetFetch::Gone(here)) << "not a file the source fetches";
  Arrive(far);
  EXPECT_FALSE(AssetFetch::Gone(far)) << "here now";
  AssetFetch::Install(nullptr);
  EXPECT_FALSE(AssetFetch::Gone(gone)) << "no source";
}

// Music asked for beside a picture (a direct game link) waits until the
// picture is in and the fetches have been quiet for a while; a file here
// needs no wait, and asking for a waiting file at once starts it.
TEST_F(AssetFetchTest, AFileAskedForLaterWaitsTillTheOtherFetchesAreDone) {
  std::vector<State> music;
  AssetFetch::WhenReadyLater(gone, [&](const AssetFetch::Status& s) { music.push_back(s.state); });
  EXPECT_EQ(AssetFetch::RequestLater(gone).state, State::Fetching) << "waiting its turn";
  EXPECT_EQ(AssetFetch::Request(far).state, State::Fetching);
  // Three times the quiet period passes, but none of it counts while the picture is being fetched.
  for (int f = 0; f < 3 * AssetFetch::kQuietPumps; ++f) AssetFetch::Pump();
  EXPECT_EQ(entries[gone].starts, 0) << "not while the picture is on its way";
  EXPECT_TRUE(music.empty());
  Arrive(far);
  // One pump short of the quiet period, so the single pump after the loop is the one that starts
  // the music.
  for (int f = 0; f < AssetFetch::kQuietPumps - 1; ++f) AssetFetch::Pump();
  EXPECT_EQ(entries[gone].starts, 0) << "not at once after it";
  AssetFetch::Pump();
  EXPECT_EQ(entries[gone].starts, 1);
  EXPECT_TRUE(music.empty());
  Arrive(gone);
  AssetFetch::Pump();
  EXPECT_EQ(music, (std::vector<State>{State::Local}));

  EXPECT_EQ(AssetFetch::RequestLater(here).state, State::Local);
  entries[gone].status = {};
  // Arrive wrote this file earlier. Both the status and the file have to be undone for it to count
  // as not here again; the starts counter stays at 1.
  std::remove(gone.c_str());
  AssetFetch::RequestLater(gone);
  EXPECT_EQ(AssetFetch::Request(gone).state, State::Fetching);
  EXPECT_EQ(entries[gone].starts, 2) << "asked for at once, started at once";
}

}  // namespace
}  // namespace snapfit
