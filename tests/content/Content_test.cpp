// Content: the bundled content.json and what becomes of bad content (a
// missing or damaged file, entries without a file, a picture that does not
// decode): logged and left out, the rest goes on.
#include "content/Content.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "TestFolder.h"
#include "content/PictureCache.h"
#include "content/StandIns.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetFetch.h"
#include "platform/storage/BackgroundDecoder.h"
#include "platform/storage/ImageCodec.h"

namespace snapfit {
namespace {

using test::TestFolder;
using test::WritePlainFile;

const std::string kBundled = std::string(SNAPFIT_SOURCE_DIR) + "/assets";

TEST(ContentTest, BundledContentGivesEveryList) {
  Log::Clear();
  Content content(kBundled);
  ASSERT_TRUE(content.list().loaded());
  EXPECT_EQ(content.list().SizeFieldComplexity(), (std::vector<Vec2>{{6, 4}, {9, 6}, {12, 8}}));

  const auto levels = content.LevelSprites();
  ASSERT_EQ(levels.size(), 10u);
  EXPECT_EQ(levels[0]->name, "Citrus Fruits");
  EXPECT_EQ(levels[0]->texture()->width(), 2048);
  EXPECT_EQ(levels[0]->texture()->height(), 1536);
  EXPECT_EQ(levels[0]->rect(), (Rect{0, 0, 2048, 1536}));
  EXPECT_EQ(content.BackgroundSprites().size(), 4u);
  ASSERT_NE(content.MaskSprite(), nullptr);
  EXPECT_EQ(content.MaskSprite()->texture()->width(), 512);

  const auto menu = content.MusicClips(false), game = content.MusicClips(true);
  ASSERT_EQ(menu.size(), 1u);
  ASSERT_EQ(game.size(), 1u);
  EXPECT_TRUE(menu[0]->streamed());
  EXPECT_EQ(game[0]->name(), "game");
  ASSERT_NE(content.ClickClip(), nullptr);
  EXPECT_FALSE(content.ClickClip()->streamed());
  EXPECT_FALSE(content.list().font().empty());
  EXPECT_EQ(Log::Entries().size(), 0u) << Log::Entries().front().text;
}

TEST(ContentTest, PicturesAreDecodedOncePerProcess) {
  Content first(kBundled), second(kBundled);
  const auto a = first.LevelSprites(), b = second.LevelSprites();
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]->texture(), b[i]->texture());
  first.Preload(nullptr);  // the backgrounds and the mask join the levels in the cache
  std::vector<float> progress;
  second.Preload([&](float p) { progress.push_back(p); });
  EXPECT_EQ(progress, std::vector<float>{1.0f}) << "everything was in the cache already";
}

TEST(ContentTest, BadEntriesAreLoggedAndPicturesThatFailKeepTheirPlace) {
  TestFolder dir;
  ASSERT_FALSE(dir.path().empty());
  std::filesystem::create_directories(dir / "levels");
  std::filesystem::copy_file(kBundled + "/test/test-picture-300.png", dir / "levels/good.png");
  WritePlainFile(dir / "levels/broken.jpg", "not a picture");
  WritePlainFile(dir / "click.wav", "RIFF");
  WritePlainFile(dir / "content.json", R"({
    "levels": [{"file": "levels/good.png", "title": "Good"},
               {"file": "levels/missing.jpg", "title": "Missing"},
               {"title": "No file"},
               {"file": "levels/broken.jpg", "title": "Broken"}],
    "sizes": [{"name": "easy", "columns": 2, "rows": 2}, {"name": "flat", "columns": 3, "rows": 0}],
    "backgrounds": "not a list",
    "music": {"menu": ["music/gone.ogg"], "game": []},
    "click": "click.wav"
  })");
  Log::Clear();
  Log::SetQuiet(true);
  Content content(dir.path());
  const auto levels = content.LevelSprites();
  const auto music = content.MusicClips(false);
  const auto mask = content.MaskSprite();
  Log::SetQuiet(false);

  // The entry without a file is left out; the two pictures that cannot be
  // decoded keep their level numbers behind a placeholder.
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0]->name, "Good");
  EXPECT_EQ(levels[1]->name, "Missing");
  EXPECT_EQ(levels[2]->name, "Broken");
  EXPECT_EQ(levels[0]->texture()->width(), 300);
  EXPECT_EQ(levels[1]->texture()->name, "placeholder");
  EXPECT_EQ(levels[2]->texture(), levels[1]->texture());
  EXPECT_EQ(content.list().SizeFieldComplexity(), (std::vector<Vec2>{{2, 2}}));
  EXPECT_TRUE(content.BackgroundSprites().empty());
  EXPECT_TRUE(music.empty());
  EXPECT_EQ(mask, nullptr);
  EXPECT_NE(content.ClickClip(), nullptr) << "the device, not the content, reads the sound";
  for (const char* part : {"missing.jpg", "entry 2 of \"levels\"", "broken.jpg", "size 1",
                           "\"backgrounds\"", "gone.ogg", "no \"mask\""})
    EXPECT_TRUE(Log::Contains(part)) << part;
}

// A cut of 2000 x 2000 cells took a quarter of an hour: grid sizes are checked
// as content.json is read, against the cell count and the smallest picture.
TEST(ContentTest, GridSizesBeyondTheCellLimitsAreLoggedAndLeftOut) {
  TestFolder dir;
  ASSERT_FALSE(dir.path().empty());
  std::filesystem::create_directories(dir / "levels");
  // 1610 x 16 pixels: 201 columns still leave cells 8 wide; 3 rows do not.
  const int w = 1610, h = 16;
  std::vector<uint8_t> pixels(size_t(w) * h * 4, 200);
  ASSERT_TRUE(WritePngFile(dir / "levels/wide.png", w, h, pixels.data()));
  struct Case {
    const char* columns;
    const char* rows;
    bool kept;
  };
  const Case cases[] = {{"6", "2", true},     {"200", "2", true},        {"201", "1", false},
                        {"2000", "2000", false}, {"1", "3", false},      {"0", "1", false},
                        {"-4", "1", false},   {"4294967297", "1", false}, {"2.5", "1", false}};
  std::string sizes;
  for (const Case& c : cases)
    sizes += std::string(sizes.empty() ? "" : ", ") + "{\"columns\": " + c.columns +
             ", \"rows\": " + c.rows + "}";
  WritePlainFile(dir / "content.json",
                 R"({"levels": [{"file": "levels/wide.png"}],
                     "sizes": [)" + sizes + "]}");
  Log::Clear();
  Log::SetQuiet(true);
  Content content(dir.path());
  Log::SetQuiet(false);
  std::vector<Vec2> kept;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.columns) + " x " + c.rows);
    EXPECT_EQ(Log::Contains("Content: size " + std::to_string(i) + " in "), !c.kept);
    if (c.kept) kept.emplace_back(std::stof(c.columns), std::stof(c.rows));
  }
  EXPECT_EQ(content.list().SizeFieldComplexity(), kept);
  EXPECT_TRUE(Log::Contains("into cells of less than 8 x 8 pixels"));
  EXPECT_TRUE(Log::Contains("from 1 to 200"));
}

TEST(ContentTest, MissingOrDamagedContentFileGivesEmptyLists) {
  TestFolder dir;
  ASSERT_FALSE(dir.path().empty());
  Log::SetQuiet(true);
  Log::Clear();
  Content missing(dir.path());
  EXPECT_FALSE(missing.list().loaded());
  EXPECT_TRUE(Log::Contains("cannot open " + (dir / "content.json")));

  // A folder in the place of the file, or a FIFO, is refused at once.
  for (const bool fifo : {false, true}) {
    if (fifo) {
      std::filesystem::remove(dir / "content.json");
      ASSERT_EQ(::mkfifo((dir / "content.json").c_str(), 0644), 0);
    } else {
      std::filesystem::create_directory(dir / "content.json");
    }
    Log::Clear();
    Content odd(dir.path());
    EXPECT_FALSE(odd.list().loaded());
    EXPECT_TRUE(Log::Contains(fifo ? "it is a FIFO" : "it is a folder"));
  }
  std::filesystem::remove(dir / "content.json");

  WritePlainFile(dir / "content.json", "{\"levels\": [");
  Log::Clear();
  Content damaged(dir.path());
  Log::SetQuiet(false);
  EXPECT_FALSE(damaged.list().loaded());
  EXPECT_TRUE(Log::Contains("is not a JSON object"));
  EXPECT_TRUE(damaged.LevelSprites().empty());
  EXPECT_TRUE(damaged.list().SizeFieldComplexity().empty());
}


// ---- Pictures fetched on first need (the browser build) ----

namespace {

// Stands for the browser's source: knows the files given, fetches none by
// itself; the test copies a file into place to make it arrive.
class ListedSource final : public AssetFetch::Source {
 public:
  explicit ListedSource(std::vector<std::string> files) : files_(std::move(files)) {}
  bool Knows(const std::string& path) const override {
    return std::find(files_.begin(), files_.end(), path) != files_.end();
  }
  void Start(const std::string& path) override { started.push_back(path); }
  AssetFetch::Status Poll(const std::string& path) override {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return {AssetFetch::State::Local, 1, ""};
    if (failing) return {AssetFetch::State::Failed, 0, "the network is not there"};
    if (std::find(started.begin(), started.end(), path) != started.end())
      return {AssetFetch::State::Fetching, 0.5f, ""};
    return {};
  }
  bool Reachable(const std::string&) const override { return !failing; }

  std::vector<std::string> started;
  bool failing = false;

 private:
  std::vector<std::string> files_;
};

// Content whose one level picture (test-picture-300.png as levels/far.png,
// 300 x 300) and one background wait on the server: only their previews
// (a 256 x 192 picture) and sizes.json are here.
class FetchedContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "web/thumbs/levels");
    std::filesystem::create_directories(dir / "web/thumbs/backgrounds");
    std::filesystem::create_directories(dir / "levels");
    std::filesystem::create_directories(dir / "backgrounds");
    std::filesystem::copy_file(kBundled + "/test/test-picture.png", dir / "web/thumbs/levels/far.jpg");
    std::filesystem::copy_file(kBundled + "/test/test-picture.png", dir / "web/thumbs/backgrounds/back.jpg");
    WritePlainFile(dir / "web/thumbs/sizes.json",
                   R"({"levels/far.png": [300, 300], "backgrounds/back.png": [300, 300]})");
    WritePlainFile(dir / "content.json", R"({
      "levels": [{"file": "levels/far.png", "title": "Far"}],
      "sizes": [{"name": "easy", "columns": 2, "rows": 2}],
      "backgrounds": [{"file": "backgrounds/back.png"}]})");
    auto s = std::make_unique<ListedSource>(
        std::vector<std::string>{dir / "levels/far.png", dir / "backgrounds/back.png"});
    source = s.get();
    AssetFetch::Install(std::move(s));
    Log::Clear();
  }
  void TearDown() override { AssetFetch::Install(nullptr); }
  void Arrive(const std::string& file) {
    std::filesystem::copy_file(kBundled + "/test/test-picture-300.png", dir / file);
  }
  static void RunSteps(std::vector<PreloadStep>& steps, size_t& at) {
    while (at < steps.size() && steps[at].run().done) ++at;
  }

  TestFolder dir;
  ListedSource* source = nullptr;
};

}  // namespace

TEST_F(FetchedContentTest, APictureNotHereStandsInAsItsPreviewAtItsFullSize) {
  Content content(dir.path());
  const auto levels = content.LevelSprites();
  ASSERT_EQ(levels.size(), 1u);
  ASSERT_TRUE(levels[0]->standIn());
  EXPECT_EQ(levels[0]->name, "Far");
  EXPECT_EQ(levels[0]->texture()->width(), 256) << "the preview";
  EXPECT_EQ(levels[0]->sourceSize(), (Vec2{300, 300})) << "counts as the picture";
  EXPECT_FLOAT_EQ(levels[0]->bounds().size().x, 3.0f) << "and has its world size";
  EXPECT_EQ(content.list().SizeFieldComplexity().size(), 1u)
      << "the grid is checked at the full size";
  EXPECT_TRUE(source->started.empty()) << "nothing is fetched before it is needed";
  content.Preload(nullptr);
  EXPECT_TRUE(source->started.empty()) << "the preload decodes only what is here";
  EXPECT_EQ(Log::Entries().size(), 0u) << Log::Entries().front().text;
}

TEST_F(FetchedContentTest, TheGameStepsFetchThePictureAndPutItInPlaceOfItsStandIn) {
  Content content(dir.path());
  const auto levels = content.LevelSprites();
  const auto backs = content.BackgroundSprites();
  auto steps = content.GameFetchSteps(0, 0);
  ASSERT_EQ(steps.size(), 4u) << "fetch and decode, picture and background";
  size_t at = 0;
  RunSteps(steps, at);
  EXPECT_EQ(at, 0u);
  EXPECT_EQ(source->started, (std::vector<std::string>{dir / "levels/far.png"}));
  EXPECT_FLOAT_EQ(steps[0].run().fraction, 0.5f) << "the fetch's progress";
  Arrive("levels/far.png");
  RunSteps(steps, at);
  EXPECT_EQ(at, 2u) << "on to the background";
  EXPECT_FALSE(levels[0]->standIn());
  EXPECT_EQ(levels[0]->texture()->width(), 300) << "the picture itself, in the same sprite";
  EXPECT_FLOAT_EQ(levels[0]->bounds().size().x, 3.0f);
  EXPECT_TRUE(backs[0]->standIn());
  Arrive("backgrounds/back.png");
  RunSteps(steps, at);
  EXPECT_EQ(at, 4u);
  EXPECT_FALSE(backs[0]->standIn());
  EXPECT_TRUE(content.GameFetchSteps(0, 0).empty()) << "nothing left to fetch";
}

TEST_F(FetchedContentTest, AFailedFetchIsLoggedAndTheStandInStays) {
  Content content(dir.path());
  const auto levels = content.LevelSprites();
  source->failing = true;
  auto steps = content.GameFetchSteps(0, -1);
  size_t at = 0;
  RunSteps(steps, at);
  EXPECT_EQ(at, steps.size()) << "the scene goes on";
  EXPECT_TRUE(levels[0]->standIn());
  ASSERT_FALSE(Log::Entries().empty());
  EXPECT_NE(Log::Entries().back().text.find("could not be fetched (the network is not there)"),
            std::string::npos)
      << Log::Entries().back().text;
}

TEST_F(FetchedContentTest, AShownStandInFetchesItsPictureOnce) {
  Content content(dir.path());
  const auto backs = content.BackgroundSprites();
  StandIns::Fetch(backs[0]);
  StandIns::Fetch(backs[0]);
  EXPECT_EQ(source->started.size(), 1u);
  AssetFetch::Pump();
  EXPECT_TRUE(backs[0]->standIn()) << "still on its way";
  Arrive("backgrounds/back.png");
  AssetFetch::Pump();
  EXPECT_FALSE(backs[0]->standIn());
  EXPECT_EQ(backs[0]->texture()->width(), 300);
}

// The browser leaves the previews out of its first load too: asked for as
// the content is first used, they arrive while the start-up screen shows.
// Here the level's preview waits on the server with its picture.
class FetchedPreviewTest : public FetchedContentTest {
 protected:
  void SetUp() override {
    FetchedContentTest::SetUp();
    std::filesystem::rename(preview, dir / "preview-on-the-server.jpg");
    auto s = std::make_unique<ListedSource>(
        std::vector<std::string>{dir / "levels/far.png", dir / "backgrounds/back.png", preview});
    source = s.get();
    AssetFetch::Install(std::move(s));
  }
  void PreviewArrives() { std::filesystem::rename(dir / "preview-on-the-server.jpg", preview); }

  const std::string preview = dir / "web/thumbs/levels/far.jpg";
};

TEST_F(FetchedPreviewTest, APreviewNotHereIsAskedForAtOnceAndShownWhenItArrives) {
  Content content(dir.path());
  const auto levels = content.LevelSprites();
  ASSERT_EQ(levels.size(), 1u);
  ASSERT_TRUE(levels[0]->standIn());
  EXPECT_EQ(source->started, (std::vector<std::string>{preview}));
  EXPECT_EQ(levels[0]->texture()->name, "waiting") << "a plain tile, never an empty one";
  EXPECT_FLOAT_EQ(levels[0]->bounds().size().x, 3.0f) << "at the picture's world size";
  EXPECT_FLOAT_EQ(levels[0]->bounds().size().y, 3.0f) << "and shape";
  AssetFetch::Pump();
  EXPECT_EQ(levels[0]->texture()->name, "waiting") << "still on its way";

  PreviewArrives();
  AssetFetch::Pump();
  EXPECT_EQ(levels[0]->texture()->width(), 256) << "the preview, in the same sprite";
  EXPECT_TRUE(levels[0]->standIn()) << "still standing in for the picture";
  EXPECT_EQ(levels[0]->sourceSize(), (Vec2{300, 300}));
  EXPECT_FLOAT_EQ(levels[0]->bounds().size().x, 3.0f);

  StandIns::Fetch(levels[0]);
  Arrive("levels/far.png");
  AssetFetch::Pump();
  EXPECT_FALSE(levels[0]->standIn());
  EXPECT_EQ(levels[0]->texture()->width(), 300) << "then the picture itself";
  EXPECT_EQ(Log::Entries().size(), 0u) << Log::Entries().front().text;
}

TEST_F(FetchedPreviewTest, APreviewArrivingAfterThePictureChangesNothing) {
  Content content(dir.path());
  const auto levels = content.LevelSprites();
  StandIns::Fetch(levels[0]);
  Arrive("levels/far.png");
  AssetFetch::Pump();
  ASSERT_FALSE(levels[0]->standIn());
  PreviewArrives();
  AssetFetch::Pump();
  EXPECT_FALSE(levels[0]->standIn());
  EXPECT_EQ(levels[0]->texture()->width(), 300) << "the picture stays";
}

TEST_F(FetchedPreviewTest, APreviewThatCannotBeFetchedIsLoggedAndTheTileStaysPlain) {
  source->failing = true;
  Content content(dir.path());
  const auto levels = content.LevelSprites();
  AssetFetch::Pump();
  ASSERT_TRUE(levels[0]->standIn());
  EXPECT_EQ(levels[0]->texture()->name, "waiting");
  ASSERT_FALSE(Log::Entries().empty());
  EXPECT_NE(Log::Entries().back().text.find("the preview " + preview +
                                             " could not be fetched (the network is not there)"),
            std::string::npos)
      << Log::Entries().back().text;
  source->failing = false;
  StandIns::Fetch(levels[0]);
  Arrive("levels/far.png");
  AssetFetch::Pump();
  EXPECT_EQ(levels[0]->texture()->width(), 300) << "the picture itself still comes when asked";
}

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
    std::filesystem::copy_file(kBundled + "/test/test-picture-300.png", other / ("levels/" + std::string(name)));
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

}  // namespace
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
    int width;         // of the picture put in place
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
    const bool logged = std::any_of(Log::Entries().begin(), Log::Entries().end(), [](const auto& e) {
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

}  // namespace snapfit
