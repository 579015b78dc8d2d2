// Content: the bundled content.json and what becomes of bad content (a
// missing or damaged file, entries without a file, a picture that does not
// decode): logged and left out, the rest goes on.
#include "content/Content.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "ContentFolders.h"
#include "TestFolder.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetFetch.h"
#include "platform/storage/ImageCodec.h"

namespace snapfit {
namespace {

using test::FetchedContentTest;
using test::kBundled;
using test::ListedSource;
using test::TestFolder;
using test::WritePlainFile;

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

// The browser fetches the finished picture's sound rather than packing it:
// its clip is there for the game, and its fetch starts once no other fetch
// has been under way for a while (the screen's pictures come first). A
// short sound neither here nor fetchable is still left out with a message.
TEST_F(FetchedContentTest, AShortSoundOnTheServerIsAClipFetchedOnceTheOtherFetchesAreDone) {
  WritePlainFile(dir / "content.json", R"({
    "levels": [{"file": "levels/far.png", "title": "Far"}],
    "sizes": [{"name": "easy", "columns": 2, "rows": 2}],
    "finish": "sounds/finish.wav", "snap": "sounds/snap.wav"})");
  auto s = std::make_unique<ListedSource>(
      std::vector<std::string>{dir / "levels/far.png", dir / "sounds/finish.wav"});
  ListedSource* listed = s.get();
  AssetFetch::Install(std::move(s));
  Content content(dir.path());
  const auto finish = content.FinishClip();
  ASSERT_NE(finish, nullptr) << "a sound the platform fetches is the game's";
  EXPECT_FALSE(finish->streamed());
  EXPECT_TRUE(listed->started.empty()) << "not before the other fetches";
  AssetFetch::Request(dir / "levels/far.png");
  for (int i = 0; i < 2 * AssetFetch::kQuietPumps; ++i) AssetFetch::Pump();
  EXPECT_EQ(listed->started, (std::vector<std::string>{dir / "levels/far.png"}))
      << "the picture under way holds it back";
  Arrive("levels/far.png");
  for (int i = 0; i <= AssetFetch::kQuietPumps + 1; ++i) AssetFetch::Pump();
  EXPECT_EQ(listed->started,
            (std::vector<std::string>{dir / "levels/far.png", dir / "sounds/finish.wav"}));
  EXPECT_EQ(content.SnapClip(), nullptr) << "neither here nor on the server";
  ASSERT_EQ(Log::Entries().size(), 1u);
  EXPECT_NE(Log::Entries()[0].text.find("snap sound"), std::string::npos) << Log::Entries()[0].text;
}

}  // namespace
}  // namespace snapfit
