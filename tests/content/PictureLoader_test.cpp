// PictureLoader: on the browser's threaded page the preload steps decode on
// threads and wait for them; on the page without threads a picture decodes
// in the platform's decoder beside the page, the step waiting for it.
#include "content/PictureLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ContentFolders.h"
#include "content/Content.h"
#include "content/PictureCache.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/BackgroundDecoder.h"
#include "platform/storage/ImageCodec.h"

namespace snapfit {
namespace {

using test::FetchedContentTest;
using test::kBundled;
using test::TestFolder;
using test::WritePlainFile;

// The browser's threaded page: preloads run as steps, which decode on
// threads and stay pending until their decoders are done.
TEST_F(FetchedContentTest, OnTheThreadedPageTheStepsDecodeOnThreadsAndWaitForThem) {
  ASSERT_TRUE(Engine::backgroundThreads());
  Engine::SetSteppedPreloads(true);
  struct Restore {
    ~Restore() { Engine::SetSteppedPreloads(false); }
  } restore;
  // Runs one step until it is done (its decoders finish on their own).
  auto finish = [](PreloadStep& step) {
    for (int calls = 0; calls < 100000; ++calls) {
      const PreloadStep::Result r = step.run();
      if (r.done) return true;
      EXPECT_TRUE(r.fraction >= 0 && r.fraction <= 1) << r.fraction;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return false;
  };

  Content content(dir.path());
  const auto levels = content.LevelSprites();
  ASSERT_TRUE(levels[0]->standIn());
  Arrive("levels/far.png");
  auto steps = content.GameFetchSteps(0, -1);
  ASSERT_EQ(steps.size(), 2u) << "fetch, then decode";
  for (PreloadStep& step : steps) ASSERT_TRUE(finish(step));
  EXPECT_FALSE(levels[0]->standIn()) << "put in place on this thread once decoded";
  EXPECT_EQ(levels[0]->texture()->width(), 300);

  // The content's own pictures: one step for all, weighing as many.
  Arrive("backgrounds/back.png");
  std::vector<PreloadStep> all = content.PreloadSteps();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_FLOAT_EQ(all[0].weight, 1.0f) << "the background; the level picture is decoded";
  ASSERT_TRUE(finish(all[0]));
  EXPECT_TRUE(content.PreloadSteps().empty()) << "every picture is decoded";

  // A step dropped while its decoders run waits for them.
  TestFolder other;
  std::filesystem::create_directories(other / "levels");
  for (const char* name : {"a.png", "b.png", "c.png"})
    std::filesystem::copy_file(kBundled + "/test/test-picture-300.png",
                               other / ("levels/" + std::string(name)));
  WritePlainFile(other / "content.json", R"({
      "levels": [{"file": "levels/a.png"}, {"file": "levels/b.png"}, {"file": "levels/c.png"}],
      "sizes": [{"name": "easy", "columns": 2, "rows": 2}]})");
  Content three(other.path());
  std::vector<PreloadStep> dropped = three.PreloadSteps();
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_FLOAT_EQ(dropped[0].weight, 3.0f);
  dropped[0].run();
  dropped.clear();
  EXPECT_EQ(Log::Entries().size(), 0u) << Log::Entries().front().text;
}

// The page without threads: a level picture decodes in the platform's
// decoder beside the main thread (the page's decode worker), the step
// pending until it is done; a decoder that cannot take the file or fails
// leaves the decode to the step itself, with the file's own pixels.
TEST_F(FetchedContentTest, WithoutThreadsTheDecodeGoesToThePlatformsDecoderAndWaitsForIt) {
  class FakeDecoder final : public BackgroundDecoder {
   public:
    enum class Outcome { Decodes, Fails, Refuses };
    explicit FakeDecoder(Outcome o) : outcome(o) {}
    int Start(const std::string& path) override {
      started.push_back(path);
      return outcome == Outcome::Refuses ? 0 : 7;
    }
    void Forget(int job) override { forgotten.push_back(job); }
    State Poll(int job, Bitmap& image, std::string& error) override {
      EXPECT_EQ(job, 7);
      ++polls;
      if (!finished) return State::Pending;
      if (outcome == Outcome::Fails) {
        error = "the decode worker failed: test";
        return State::Failed;
      }
      image.width = 4;
      image.height = 2;
      image.rgba.assign(4 * 2 * 4, 200);
      return State::Done;
    }
    Outcome outcome;
    bool finished = false;
    int polls = 0;
    std::vector<std::string> started;
    std::vector<int> forgotten;
  };
  struct Restore {
    ~Restore() { BackgroundDecoder::Install(nullptr); }
  } restore;
  // A content folder of one level picture, 300 pixels wide.
  auto oneLevel = [](const TestFolder& folder) {
    std::filesystem::create_directories(folder / "levels");
    std::filesystem::copy_file(kBundled + "/test/test-picture-300.png", folder / "levels/near.png");
    WritePlainFile(folder / "content.json", R"({
        "levels": [{"file": "levels/near.png"}],
        "sizes": [{"name": "easy", "columns": 2, "rows": 2}]})");
  };
  struct Case {
    const char* name;
    FakeDecoder::Outcome outcome;
    int width;          // of the picture put in place
    bool logsFallback;  // the step says it decodes on the page's thread
  };
  const Case cases[] = {
      {"the decoder's pixels", FakeDecoder::Outcome::Decodes, 4, false},
      {"a failed decoder falls back", FakeDecoder::Outcome::Fails, 300, true},
      {"a refused file is decoded at once", FakeDecoder::Outcome::Refuses, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    oneLevel(folder);
    auto owned = std::make_unique<FakeDecoder>(c.outcome);
    FakeDecoder& decoder = *owned;
    BackgroundDecoder::Install(std::move(owned));
    Log::Clear();

    Content content(folder.path());
    const std::string path = folder / "levels/near.png";
    auto steps = content.GameFetchSteps(0, -1);
    ASSERT_EQ(steps.size(), 2u) << "fetch (here already), then decode";
    ASSERT_TRUE(steps[0].run().done);
    const bool waits = c.outcome != FakeDecoder::Outcome::Refuses;
    EXPECT_EQ(steps[1].run().done, !waits);
    EXPECT_EQ(steps[1].run().done, !waits) << "pending while the decoder works";
    EXPECT_EQ(decoder.started, std::vector<std::string>{path}) << "one file, handed over once";
    decoder.finished = true;
    if (waits) {
      EXPECT_TRUE(steps[1].run().done);
    }
    EXPECT_EQ(PictureCache::Picture(path)->width(), c.width);
    const bool logged =
        std::any_of(Log::Entries().begin(), Log::Entries().end(), [](const auto& e) {
          return e.text.find("decoded on the page's own thread (the decode worker failed: test)") !=
                 std::string::npos;
        });
    EXPECT_EQ(logged, c.logsFallback);
    steps.clear();
    EXPECT_TRUE(decoder.forgotten.empty()) << "a finished job is not the decoder's to forget";
  }

  // A step dropped while its picture decodes (its load replaced) lets the
  // decoder forget the job.
  TestFolder folder;
  oneLevel(folder);
  auto owned = std::make_unique<FakeDecoder>(FakeDecoder::Outcome::Decodes);
  FakeDecoder& decoder = *owned;
  BackgroundDecoder::Install(std::move(owned));
  Content content(folder.path());
  auto steps = content.GameFetchSteps(0, -1);
  ASSERT_EQ(steps.size(), 2u);
  ASSERT_TRUE(steps[0].run().done);
  ASSERT_FALSE(steps[1].run().done);
  steps.clear();
  EXPECT_EQ(decoder.forgotten, std::vector<int>{7});
}

}  // namespace
}  // namespace snapfit
