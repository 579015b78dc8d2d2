// StandIns: a picture the platform fetches on first need stands in as its
// preview at its full size, is fetched when shown or when the game scene
// loads, and then takes its stand-in's place; its preview may wait on the
// server too.
#include "content/StandIns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ContentFolders.h"
#include "content/Content.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetFetch.h"

namespace snapfit {
namespace {

using test::FetchedContentTest;
using test::ListedSource;

// The fixture supplies a 256-pixel-wide preview and, through sizes.json, a full size of 300 x 300.
// The checks tell the two apart: the texture has the preview's width, while everything measured on
// the sprite must follow the listed size.
TEST_F(FetchedContentTest, APictureNotHereStandsInAsItsPreviewAtItsFullSize) {
  Content content(dir.path());
  const auto levels = content.LevelSprites();
  ASSERT_EQ(levels.size(), 1u);
  ASSERT_TRUE(levels[0]->standIn());
  EXPECT_EQ(levels[0]->name, "Far");
  EXPECT_EQ(levels[0]->texture()->width(), 256) << "the preview";
  EXPECT_EQ(levels[0]->sourceSize(), (Vec2{300, 300})) << "counts as the picture";
  // 300 pixels make 3 world units, so 100 pixels go to a unit; measured by its own 256 pixels the
  // preview would be 2.56 wide, and the sprite would change size when the picture replaced it.
  EXPECT_FLOAT_EQ(levels[0]->bounds().size().x, 3.0f) << "and has its world size";
  EXPECT_EQ(content.list().SizeFieldComplexity().size(), 1u)
      << "the grid is checked at the full size";
  // The preview is on disk in this fixture, so even that needs no request; the source records each
  // Start call, which makes an empty list proof that none was made.
  EXPECT_TRUE(source->started.empty()) << "nothing is fetched before it is needed";
  content.Preload(nullptr);
  EXPECT_TRUE(source->started.empty()) << "the preload decodes only what is here";
  EXPECT_EQ(Log::Entries().size(), 0u) << Log::Entries().front().text;
}

// RunSteps stops at the first step that is not done and leaves its index in `at`, so each call
// resumes where the last one waited. The order is fetch and decode for the level, then the same
// for the background.
TEST_F(FetchedContentTest, TheGameStepsFetchThePictureAndPutItInPlaceOfItsStandIn) {
  Content content(dir.path());
  const auto levels = content.LevelSprites();
  const auto backs = content.BackgroundSprites();
  auto steps = content.GameFetchSteps(0, 0);
  ASSERT_EQ(steps.size(), 4u) << "fetch and decode, picture and background";
  size_t at = 0;
  RunSteps(steps, at);
  EXPECT_EQ(at, 0u);
  // The background's request is absent because its fetch step has not been reached: the level's
  // fetch is still pending at index 0.
  EXPECT_EQ(source->started, (std::vector<std::string>{dir / "levels/far.png"}));
  EXPECT_FLOAT_EQ(steps[0].run().fraction, 0.5f) << "the fetch's progress";
  Arrive("levels/far.png");
  RunSteps(steps, at);
  // This one call finishes steps 0 and 1, then runs step 2, which stays pending because the
  // background's file is not there yet.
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

// The -1 asks for no background, leaving the level's steps alone. A failed fetch must still report
// its step as done, or RunSteps would stop short and the game scene would wait for good.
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
  // Pump is what notices an arrival and swaps the texture. This first one finds the file still
  // missing, so the source answers Fetching and the sprite is left as it is.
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
  // The base SetUp must run first, since it creates the preview moved away here. It also installs
  // a source that does not know the preview, so a new one replaces it and `source` has to be
  // pointed at the replacement.
  void SetUp() override {
    FetchedContentTest::SetUp();
    std::filesystem::rename(preview, dir / "preview-on-the-server.jpg");
    auto s = std::make_unique<ListedSource>(
        std::vector<std::string>{dir / "levels/far.png", dir / "backgrounds/back.png", preview});
    source = s.get();
    AssetFetch::Install(std::move(s));
  }
  // Moving the file back to its listed path makes the source's next Poll answer Local; the sprite
  // changes at the Pump after that.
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
  // The height tells the listed 300 x 300 from the preview's 256 x 192 shape, which would give a
  // lower sprite at the same width.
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

// The preview is requested when the sprites are made and is still under way when the picture takes
// its place. Its late arrival must not put the 256-pixel texture back over the 300-pixel one.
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
  // Set before the content exists, so that the preview's very first request already meets the
  // failure.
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
  // The preview stays missing from here on, which shows that fetching the picture does not depend
  // on it.
  source->failing = false;
  StandIns::Fetch(levels[0]);
  Arrive("levels/far.png");
  AssetFetch::Pump();
  EXPECT_EQ(levels[0]->texture()->width(), 300) << "the picture itself still comes when asked";
}

}  // namespace
}  // namespace snapfit
