// The level grid and the difficulty overlay of the menu scene, driven by
// taps through the UI input path: tiles per level and per grid size, the
// stars, the choice stored by a level tile and by a difficulty tile, Back and
// the rotation option.
#include <gtest/gtest.h>

#include "MenuTestKit.h"
#include "menus/Complexities.h"
#include "menus/ComplexitySelect.h"
#include "menus/CountSelect.h"
#include "menus/LevelSelect.h"
#include "platform/storage/AssetFetch.h"
#include "platform/ui/Text.h"
#include "settings/LOADING.h"
#include "settings/PieceCount.h"

namespace snapfit {
namespace {

using menu_test::kFrame;

class LevelsTest : public menu_test::MenuTest {};

TEST_F(LevelsTest, OneLevelTilePerPictureInLevelOrder) {
  for (int levels : {0, 1, 10}) {
    SCOPED_TRACE(levels);
    SetUp();
    OpenMenu(levels);
    const auto tiles = LevelTiles();
    ASSERT_EQ(int(tiles.size()), levels);
    for (int i = 0; i < levels; ++i) {
      auto* select = tiles[size_t(i)]->GetComponent<LevelSelect>();
      EXPECT_EQ(select->levelID, i);
      EXPECT_EQ(select->ImgLevel->sprite, settings->SpriteLevels[size_t(i)]);
      EXPECT_EQ(select->PanelComplexity.get(), Find("Complexity/PanelComplexity"));
    }
    TearDown();
  }
}

TEST_F(LevelsTest, StarsShowTheDifficultiesDoneOnEachLevel) {
  struct Case {
    const char* name;
    bool easy, normal, heavy;
  };
  for (Case c : {Case{"none", false, false, false}, Case{"easy and heavy", true, false, true},
                 Case{"normal", false, true, false}, Case{"all", true, true, true}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.easy) prefs().SetInt("set_0_3", 1);
    if (c.normal) prefs().SetInt("set_1_3", 1);
    if (c.heavy) prefs().SetInt("set_2_3", 1);
    prefs().SetInt("set_1_2", 1);  // another level's star stays on that level
    OpenMenu();
    auto* three = LevelTiles()[3]->GetComponent<LevelSelect>();
    EXPECT_EQ(three->Star_1->activeSelf(), c.easy);
    EXPECT_EQ(three->Star_2->activeSelf(), c.normal);
    EXPECT_EQ(three->Star_3->activeSelf(), c.heavy);
    auto* four = LevelTiles()[4]->GetComponent<LevelSelect>();
    EXPECT_FALSE(four->Star_1->activeSelf() || four->Star_2->activeSelf() ||
                 four->Star_3->activeSelf());
    TearDown();
  }
}

TEST_F(LevelsTest, DifficultyOverlayStartsHiddenWithTheIndicator) {
  OpenMenu();
  EXPECT_FALSE(Find("Complexity")->activeSelf());
  EXPECT_FALSE(Find("Loading")->activeSelf());
}

TEST_F(LevelsTest, LevelTileStoresTheLevelAndClearsTheDifficulty) {
  prefs().SetInt("Complexity", 2);
  prefs().SetInt("Level", 0);
  OpenMenu();
  Tap(LevelTiles()[5]);
  EXPECT_EQ(prefs().GetInt("Complexity"), -1);
  EXPECT_EQ(prefs().GetInt("Level"), 5);
  EXPECT_TRUE(Find("Complexity")->activeSelf());
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(LevelsTest, OneDifficultyTilePerGridSizeWithItsPieceCount) {
  OpenMenu(10, [](Settings& s) { s.SizeFieldComplexity = {{6, 4}, {5, 7}, {12, 8}}; });
  Tap(LevelTiles()[0]);
  const auto tiles = DifficultyTiles();
  ASSERT_EQ(tiles.size(), 3u);
  const char* numbers[] = {"24", "35", "96"};
  for (int i = 0; i < 3; ++i) {
    auto* select = tiles[size_t(i)]->GetComponent<ComplexitySelect>();
    EXPECT_EQ(select->complexityID, Complexity(i));
    EXPECT_EQ(select->Number->text, numbers[i]);
  }
}

TEST_F(LevelsTest, PieceCountIsAWholeNumberWithoutSeparators) {
  struct Case {
    float x, y;
    const char* text;
  };
  for (Case c : {Case{4, 6, "24"}, Case{5, 7, "35"}, Case{0, 9, "0"}, Case{2.5f, 3, "8"},
                 Case{100, 120, "12000"}}) {
    EXPECT_EQ(ComplexitySelect::FormatPieces(c.x, c.y), c.text) << c.x << " x " << c.y;
  }
}

TEST_F(LevelsTest, DifficultyStarFollowsTheLevelChosenFirst) {
  prefs().SetInt("set_1_4", 1);
  OpenMenu();
  Tap(LevelTiles()[4]);
  const auto tiles = DifficultyTiles();
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_FALSE(tiles[0]->GetComponent<ComplexitySelect>()->Star->activeSelf());
  EXPECT_TRUE(tiles[1]->GetComponent<ComplexitySelect>()->Star->activeSelf());
  EXPECT_FALSE(tiles[2]->GetComponent<ComplexitySelect>()->Star->activeSelf());
}

// The panel is built once per visit; each level tile pressed after another
// shows the stars and the name of its own picture.
TEST_F(LevelsTest, DifficultyStarsAndNameFollowTheLevelJustChosen) {
  struct Case {
    int level;
    const char* stars;  // easy, normal, heavy
  };
  // Level 4 has normal, level 7 easy and heavy, level 2 none.
  const Case visits[] = {{4, "010"}, {7, "101"}, {2, "000"}, {4, "010"}};
  prefs().SetInt("set_1_4", 1);
  prefs().SetInt("set_0_7", 1);
  prefs().SetInt("set_2_7", 1);
  OpenMenu();
  for (const Case& c : visits) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    ScrollIntoView(LevelTiles()[size_t(c.level)]);
    Tap(LevelTiles()[size_t(c.level)]);
    std::string stars;
    for (SceneObject* tile : DifficultyTiles())
      if (auto* select = tile->GetComponent<ComplexitySelect>())
        stars += select->Star->activeSelf() ? '1' : '0';
    EXPECT_EQ(stars, c.stars);
    EXPECT_EQ(Find("Complexity/PictureName")->GetComponent<Text>()->text,
              "level" + std::to_string(c.level));
    Tap(Find("Complexity/Back"));
  }
}

TEST_F(LevelsTest, BackHidesTheOverlayAndChangesNoStoredValue) {
  prefs().SetInt("Povorot", 1);
  OpenMenu();
  Tap(LevelTiles()[2]);
  const auto before = prefs().All();
  const int clicks = Clicks();
  Tap(Find("Complexity/Back"));
  EXPECT_FALSE(Find("Complexity")->activeSelf());
  EXPECT_EQ(prefs().All(), before);
  EXPECT_EQ(Clicks(), clicks) << "Back plays no click";
  // Shown again by a tile, the panel keeps its tiles.
  Tap(LevelTiles()[1]);
  EXPECT_EQ(DifficultyTiles().size(), 3u);
}

TEST_F(LevelsTest, RotationToggleShowsAndStoresTheOption) {
  for (int stored : {0, 1}) {
    SCOPED_TRACE(stored);
    SetUp();
    prefs().SetInt("Povorot", stored);
    OpenMenu();
    Tap(LevelTiles()[0]);
    auto* toggle = Find("Complexity/TrPovorot")->GetComponent<Toggle>();
    EXPECT_EQ(toggle->isOn(), stored == 1);
    Tap(&toggle->gameObject());
    EXPECT_EQ(prefs().GetInt("Povorot"), 1 - stored);
    Tap(&toggle->gameObject());
    EXPECT_EQ(prefs().GetInt("Povorot"), stored);
    TearDown();
  }
}

TEST_F(LevelsTest, GoStoresTheDifficultyAndLoadsTheGameBehindTheIndicator) {
  prefs().SetInt("IsLoading", 1);
  OpenMenu();
  Tap(LevelTiles()[3]);
  Log::Clear();
  Tap(DifficultyTiles()[1]);
  EXPECT_EQ(prefs().GetInt("Complexity"), 1);
  EXPECT_EQ(prefs().GetInt("Level"), 3);
  EXPECT_EQ(prefs().GetInt("IsLoading"), 1) << "the resume flag is left alone";
  EXPECT_TRUE(Find("Loading")->activeSelf());
  EXPECT_EQ(Log::Count("ads"), 1);
  EXPECT_EQ(Ads::showCount(), 1) << "asked at once, while the load waits";
  EXPECT_EQ(engine.activeSceneName(), "Levels");
  RunUntil(engine.time() + 1.5);
  EXPECT_EQ(engine.activeSceneName(), "GAME");
}

// The count card: minus and plus step through the offered counts, the grid
// shown follows the count and the chosen picture, and the card starts the
// game with the count.
TEST_F(LevelsTest, CountCardStepsShowsTheGridAndStartsTheGame) {
  OpenMenu(10, [](Settings& s) {
    s.SpriteLevels[2] =
        Sprite::Create(Texture::Create(1600, 1000), Rect{0, 0, 1600, 1000}, Vec2{0.5f, 0.5f});
  });
  Tap(LevelTiles()[2]);
  SceneObject* card = CountCard();
  ASSERT_NE(card, nullptr);
  auto* count = card->GetComponent<CountSelect>();
  ASSERT_NE(count, nullptr);
  auto grid = [](int n) { return FormatGrid(GridForCount(n, 1600, 1000)); };
  EXPECT_EQ(count->Number->text, "104") << "the board's pieces: 13 x 8 for 100";
  EXPECT_EQ(count->GridText->text, grid(100));
  EXPECT_FALSE(prefs().HasKey("Pieces"));

  Tap(&count->Plus->gameObject());
  EXPECT_EQ(prefs().GetInt("Pieces"), 150);
  EXPECT_EQ(count->GridText->text, grid(150));
  for (int i = 0; i < 4; ++i) Tap(&count->Plus->gameObject());
  EXPECT_EQ(count->Number->text, "1,995") << "57 x 35 for 2,000";
  Tap(&count->Minus->gameObject());
  Tap(&count->Minus->gameObject());
  EXPECT_EQ(prefs().GetInt("Pieces"), 500);
  EXPECT_EQ(count->GridText->text, grid(500));
  EXPECT_EQ(prefs().GetInt("Complexity"), -1) << "stepping chooses nothing yet";

  // Another picture: the card shows its grid (a one-pixel picture has room
  // for one piece).
  Tap(Find("Complexity/Back"));
  Tap(LevelTiles()[0]);
  EXPECT_EQ(count->GridText->text, "1 \xC3\x97 1");
  Tap(Find("Complexity/Back"));
  Tap(LevelTiles()[2]);

  Log::Clear();
  Tap(card);
  EXPECT_EQ(prefs().GetInt("Complexity"), int(Complexity::custom));
  EXPECT_EQ(prefs().GetInt("Level"), 2);
  EXPECT_EQ(prefs().GetInt("Pieces"), 500);
  EXPECT_TRUE(Find("Loading")->activeSelf());
  EXPECT_EQ(Log::Count("ads"), 1);
  RunUntil(engine.time() + 1.5);
  EXPECT_EQ(engine.activeSceneName(), "GAME");
}

TEST_F(LevelsTest, CountCardEndsCannotBeSteppedPast) {
  prefs().SetInt("Pieces", 50000);
  OpenMenu(10, [](Settings& s) {
    s.SpriteLevels[1] =
        Sprite::Create(Texture::Create(4000, 3000), Rect{0, 0, 4000, 3000}, Vec2{0.5f, 0.5f});
  });
  Tap(LevelTiles()[1]);
  auto* count = CountCard()->GetComponent<CountSelect>();
  // A picture without a larger copy: as far as 200 a side go.
  EXPECT_EQ(count->Number->text, "40,000") << "200 x 200 for 50,000";
  EXPECT_EQ(count->GridText->text, "200 \xC3\x97 200");
  EXPECT_FALSE(count->Plus->interactable);
  EXPECT_TRUE(count->Minus->interactable);
  prefs().SetInt("Pieces", 12);
  engine.Step(kFrame);
  EXPECT_EQ(count->Number->text, "12");
  EXPECT_FALSE(count->Minus->interactable);
}

// The card shows the pieces the board will have, the grid's columns times
// rows for the chosen picture, not the count stepped to.
TEST_F(LevelsTest, CountCardShowsThePiecesTheBoardWillHave) {
  struct Case {
    float w, h;
    int chosen;
    const char* number;
    const char* grid;
  };
  for (Case c :
       {Case{1024, 768, 100, "99", "11 \xC3\x97 9"}, Case{1024, 768, 500, "494", "26 \xC3\x97 19"},
        Case{3000, 4000, 500, "494", "19 \xC3\x97 26"},
        Case{1600, 1000, 12, "12", "4 \xC3\x97 3"}}) {
    SCOPED_TRACE(std::to_string(c.chosen) + " of " + std::to_string(int(c.w)) + "x" +
                 std::to_string(int(c.h)));
    SetUp();
    prefs().SetInt("Pieces", c.chosen);
    OpenMenu(3, [&](Settings& s) {
      s.SpriteLevels[1] = Sprite::Create(Texture::Create(int(c.w), int(c.h)), Rect{0, 0, c.w, c.h},
                                         Vec2{0.5f, 0.5f});
    });
    Tap(LevelTiles()[1]);
    auto* count = CountCard()->GetComponent<CountSelect>();
    EXPECT_EQ(count->Number->text, c.number);
    EXPECT_EQ(count->GridText->text, c.grid);
    const Vec2 board = settings->SizeFieldOf(Complexity::custom, 1);
    EXPECT_EQ(std::to_string(int(board.x * board.y)), c.number) << "the board the game cuts";
    TearDown();
  }
}

TEST_F(LevelsTest, TileShowsTheBestTimeAtTheLargestSizeFinished) {
  prefs().SetInt("best_time_4_6x4", 61000);
  prefs().SetInt("best_moves_4_6x4", 30);
  prefs().SetInt("best_time_4_40x25", 3723000);
  prefs().SetInt("best_moves_4_40x25", 1400);
  prefs().SetInt("best_time_40_100x100", 5);  // another level
  OpenMenu();
  EXPECT_EQ(LevelTiles()[4]->GetComponent<LevelSelect>()->Best->text, "1:02:03\n1,000 pieces");
  EXPECT_EQ(LevelTiles()[3]->GetComponent<LevelSelect>()->Best->text, "");
}

// A picture that is only a stand-in (its preview) while the platform cannot
// fetch it (the browser offline): the tile shows the offline state, a tap
// says why instead of opening the difficulty card, and once the picture can
// be fetched again the tile is an ordinary one.
class UnreachableSource final : public AssetFetch::Source {
 public:
  bool Knows(const std::string& path) const override { return path == "/far/level1.jpg"; }
  void Start(const std::string&) override {}
  AssetFetch::Status Poll(const std::string&) override { return {}; }
  bool Reachable(const std::string&) const override { return reachable; }
  bool Gone(const std::string&) const override { return gone; }
  bool reachable = false;
  bool gone = false;
};

TEST_F(LevelsTest, APictureNotOnTheDeviceAndUnreachableSaysSoOnItsTile) {
  auto source = std::make_unique<UnreachableSource>();
  UnreachableSource* far = source.get();
  AssetFetch::Install(std::move(source));
  OpenMenu(3, [](Settings& s) {
    auto standIn = startup_test::TinySprite("level1");
    standIn->MakeStandIn("/far/level1.jpg", {64, 48});
    s.SpriteLevels[1] = standIn;
  });
  EXPECT_FALSE(LevelTiles()[0]->Find("Offline")->activeSelf());
  SceneObject* tile = LevelTiles()[1];
  EXPECT_TRUE(tile->Find("Offline")->activeSelf());
  EXPECT_EQ(tile->Find("Offline/Note")->GetComponent<Text>()->text, LevelSelect::kOfflineNote);
  prefs().SetInt("Level", 0);
  Tap(tile);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(prefs().GetInt("Level"), 0) << "no choice stored";
  EXPECT_FALSE(Find("Complexity")->activeSelf());
  EXPECT_TRUE(Find("PanelMessage")->activeSelf());
  EXPECT_EQ(Find("PanelMessage/Card/Text")->GetComponent<Text>()->text, LevelSelect::kOfflineMessage);
  Tap(Find("PanelMessage/Card/CloseMessage"));

  // The tile looks again a few times a second.
  far->reachable = true;
  RunUntil(engine.time() + LevelSelect::kAvailabilityLookSeconds + kFrame);
  EXPECT_FALSE(tile->Find("Offline")->activeSelf());
  Tap(tile);
  EXPECT_EQ(prefs().GetInt("Level"), 1);
  EXPECT_TRUE(Find("Complexity")->activeSelf());
  AssetFetch::Install(nullptr);
}

// A title the game's font cannot draw whole (a script it lacks) shows as
// "Picture N" on its tile and on the difficulty card, never as boxes; a
// title in letters the font has stays as it is.
TEST_F(LevelsTest, ATitleTheFontLacksAGlyphOfShowsAsPictureN) {
  struct Case {
    const char* name;
    const char* shown;
  };
  const Case cases[] = {
      {"Tokyo at night", "Tokyo at night"},
      {"Caf\xC3\xA9 cr\xC3\xA8me \xE2\x80\x94 \xE2\x82\xAC"
       "5",
       "Caf\xC3\xA9 cr\xC3\xA8me \xE2\x80\x94 \xE2\x82\xAC"
       "5"},
      {"\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAE\xE5\xA4\x9C", "Picture 2"},  // CJK
      {"Night \xF0\x9F\x8C\x83", "Picture 2"},                            // an emoji
      {"\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87",
       "Picture 2"},  // Devanagari
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    SetUp();
    OpenMenu(3, [&](Settings& s) { s.SpriteLevels[1]->name = c.name; });
    SceneObject* tile = LevelTiles().at(1);
    EXPECT_EQ(tile->Find("Caption")->GetComponent<Text>()->text, c.shown);
    Tap(tile);
    EXPECT_EQ(Find("Complexity/PictureName")->GetComponent<Text>()->text, c.shown);
    TearDown();
  }
}

// A picture the server has no copy of (it answered 404, or another
// version's bytes): the tile says it is not available, not that it is not
// offline yet, and a tap says so.
TEST_F(LevelsTest, APictureTheServerLacksSaysSoOnItsTile) {
  auto source = std::make_unique<UnreachableSource>();
  source->gone = true;
  AssetFetch::Install(std::move(source));
  OpenMenu(3, [](Settings& s) {
    auto standIn = startup_test::TinySprite("level1");
    standIn->MakeStandIn("/far/level1.jpg", {64, 48});
    s.SpriteLevels[1] = standIn;
  });
  SceneObject* tile = LevelTiles()[1];
  EXPECT_TRUE(tile->Find("Offline")->activeSelf());
  EXPECT_EQ(tile->Find("Offline/Note")->GetComponent<Text>()->text, LevelSelect::kGoneNote);
  EXPECT_FALSE(LevelTiles()[0]->Find("Offline")->activeSelf());
  Tap(tile);
  EXPECT_FALSE(Find("Complexity")->activeSelf());
  EXPECT_EQ(Find("PanelMessage/Card/Text")->GetComponent<Text>()->text, LevelSelect::kGoneMessage);
  AssetFetch::Install(nullptr);
}

}  // namespace
}  // namespace snapfit
