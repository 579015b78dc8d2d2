// Settings: the defaults it writes, the getters and setters over the
// preference store, the progression from picture to picture, the music and
// sound switches, and the kept-component rule.
#include <gtest/gtest.h>

#include <filesystem>

#include "StartupTestKit.h"
#include "TestFolder.h"
#include "../platform/storage/PictureFixtures.h"
#include "platform/storage/DataFolder.h"
#include "settings/PictureStore.h"
#include "platform/storage/AppSettings.h"
#include "settings/PieceCount.h"
#include "settings/PrefKeys.h"

namespace snapfit {
namespace {

using startup_test::kFrame;
using startup_test::StartupTest;
using startup_test::TinySprite;

using SettingsTest = StartupTest;

TEST_F(SettingsTest, FreshInstallDefaults) {
  // The time-out of 5 differs from the 60 expected at the end, so that check passes only if the
  // settings component sets it itself.
  Application::SetTargetFrameRate(30);
  Application::SetSleepTimeout(5);
  Settings* s = OpenSettingsScene();
  engine.Step(kFrame);

  // The whole map is compared, so an extra key fails too. Only the two switches and the rate are
  // written; the -1 level, the missing difficulty and the false flags below are what the getters
  // answer for absent keys.
  EXPECT_EQ(prefs().All(), (std::map<std::string, int>{{"music", 1}, {"rate", 0}, {"sound", 1}}));
  EXPECT_EQ(s->GetComplexity(), Complexity::none);
  EXPECT_EQ(s->GetLevel(), -1);
  EXPECT_EQ(s->GetBackgr(), 0);
  EXPECT_FALSE(s->GetPovorot());
  EXPECT_FALSE(s->GetLoading());
  EXPECT_FALSE(s->HasFirstStart());
  EXPECT_TRUE(s->GetMusic());
  EXPECT_TRUE(s->GetSound());
  // The ranges run past the valid pairs on purpose: -1 is "nothing chosen" and 10 is one past the
  // last of the ten pictures.
  for (int c = -1; c <= 2; ++c)
    for (int l = -1; l <= 10; ++l) EXPECT_FALSE(s->LoadScore(c, l)) << c << "," << l;
  EXPECT_EQ(Application::targetFrameRate(), Application::kDefaultFrameRate);
  EXPECT_EQ(Application::sleepTimeout(), 60);
  // Living in the kept scene is what lets the component outlast the loading of another scene,
  // which the later tests rely on.
  EXPECT_EQ(s->gameObject().scene(), &engine.keptScene());
}

TEST_F(SettingsTest, StoredSwitchesAndRateAreNotOverwritten) {
  struct Case {
    const char* key;
    int stored;
  };
  for (Case c :
       {Case{"rate", 5}, Case{"rate", -1}, Case{"music", 0}, Case{"sound", 0}, Case{"music", 5}}) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
    // SetUp is called by hand to empty the store and reset the class-wide fields for each case. It
    // does not renew the engine, which is why the kept objects are destroyed at the end of the
    // pass.
    SetUp();
    // The value has to be stored before the scene opens, because the component fills in missing
    // defaults as it is made. Odd values such as 5 or -1 count as present and must survive.
    prefs().SetInt(c.key, c.stored);
    OpenSettingsScene();
    EXPECT_EQ(prefs().GetInt(c.key), c.stored);
    // One stored key must not stop the other two from getting their defaults.
    for (const PrefKey& k : {prefs::Music, prefs::Sound, prefs::Rate})
      EXPECT_TRUE(prefs().HasKey(k.name)) << k.name;
    // The next case starts from an engine without a kept settings object.
    for (const auto& root : engine.keptScene().roots()) engine.Destroy(root.get());
    engine.Step(kFrame);
  }
}

// A stored choice no game writes is logged once, naming the store's file,
// and cleared as nothing chosen; the choices the game makes stay.
TEST_F(SettingsTest, AStoredChoiceBelowNoneIsLoggedAndCleared) {
  struct Case {
    const char* key;
    int stored;
    int kept;  // what the store holds after the creation
  };
  for (Case c : {Case{"Level", -7, -1}, Case{"Complexity", -3, -1}, Case{"Level", -1, -1},
                 Case{"Level", 4, 4}, Case{"Complexity", -10, -10}, Case{"Complexity", 2, 2}}) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
    SetUp();
    prefs().SetInt(c.key, c.stored);
    Log::Clear();
    OpenSettingsScene();
    EXPECT_EQ(prefs().GetInt(c.key), c.kept);
    int lines = 0;
    for (const LogEntry& e : Log::Entries())
      lines += e.text.find("is no choice the game makes") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, c.kept == c.stored ? 0 : 1);
    if (c.kept != c.stored) {
      EXPECT_TRUE(Log::Contains("Settings: " + prefs().path() + ": the stored " + c.key + " " +
                                std::to_string(c.stored) +
                                " is no choice the game makes; it is cleared as nothing chosen"));
    }
    for (const auto& root : engine.keptScene().roots()) engine.Destroy(root.get());
    engine.Step(kFrame);
  }
}

// One step of the progression: the pair chosen before it, the pair expected after it, and the
// answer expected from both HasNextLevel and NextLevel. A -1 in either field means nothing is
// chosen.
struct NextLevelCase {
  int complexity, level;
  int wantComplexity, wantLevel;
  bool wantResult;
};

class NextLevelTest : public StartupTest, public ::testing::WithParamInterface<NextLevelCase> {};

// HasNextLevel must only ask, while NextLevel records the star and then moves. For the case 0, 9
// the question leaves difficulty 0 in place, the move stores 1, 0, and the star belongs to 0, 9.
TEST_P(NextLevelTest, MovesThroughPicturesThenDifficulties) {
  const NextLevelCase& c = GetParam();
  Settings* s = OpenSettingsScene(/*withPlayers=*/false, /*levels=*/10);
  s->SetComplexity(Complexity(c.complexity));
  s->SetLevel(c.level);

  EXPECT_EQ(s->HasNextLevel(), c.wantResult) << "the question changes nothing";
  EXPECT_EQ(int(s->GetComplexity()), c.complexity);
  EXPECT_EQ(s->NextLevel(), c.wantResult);
  EXPECT_EQ(int(s->GetComplexity()), c.wantComplexity);
  EXPECT_EQ(s->GetLevel(), c.wantLevel);
  // The star is looked up by the old pair, as the current one has already moved on. It is expected
  // even after the very last picture, where NextLevel returns false, and for difficulty -1.
  EXPECT_TRUE(s->LoadScore(c.complexity, c.level)) << "the finished pair's star is recorded";
}

INSTANTIATE_TEST_SUITE_P(
    TenPictures, NextLevelTest,
    ::testing::Values(NextLevelCase{0, 3, 0, 4, true},     // easy, 3 -> easy, 4
                      NextLevelCase{0, 9, 1, 0, true},     // easy, last -> normal, first
                      NextLevelCase{1, 9, 2, 0, true},     // normal, last -> heavy, first
                      NextLevelCase{2, 9, -1, -1, false},  // heavy, last -> nothing chosen
                      NextLevelCase{-1, 9, 0, 0, true},    // none, last -> easy, first
                      NextLevelCase{-1, 4, -1, 5, true},   // none keeps its difficulty
                      NextLevelCase{2, 0, 2, 1, true}));

// A pair is refused when either half is outside its list: level 10 is one past the last picture,
// and -1 is refused next to a valid difficulty. Both halves are then reset, even the one that was
// valid.
TEST_F(SettingsTest, NextLevelTakesStoredValuesOutsideTheListsAsNothingChosen) {
  struct Case {
    int complexity, level;
  };
  Settings* s = OpenSettingsScene(/*withPlayers=*/false, /*levels=*/10);
  for (Case c : {Case{0, 10}, Case{2, 15}, Case{1, -1}, Case{0, -7}, Case{3, 4}, Case{-2, 9}}) {
    SCOPED_TRACE(std::to_string(c.complexity) + "," + std::to_string(c.level));
    // Clearing the log makes sure the message found below comes from this case and not from an
    // earlier one.
    Log::Clear();
    s->SetComplexity(Complexity(c.complexity));
    s->SetLevel(c.level);
    EXPECT_FALSE(s->HasNextLevel());
    EXPECT_FALSE(s->NextLevel());
    EXPECT_EQ(s->GetComplexity(), Complexity::none);
    EXPECT_EQ(s->GetLevel(), -1);
    EXPECT_FALSE(s->LoadScore(c.complexity, c.level)) << "no star for a picture that is not there";
    // The message must carry the refused values, although by now the store holds -1 for both.
    EXPECT_TRUE(Log::Contains("NextLevel - the stored difficulty " + std::to_string(c.complexity) +
                              " and level " + std::to_string(c.level)));
  }
}

TEST_F(SettingsTest, StarKeysUseSignedDecimals) {
  struct Case {
    int complexity, level;
    const char* key;
  };
  Settings* s = OpenSettingsScene(false);
  // The level 12 is beyond the ten pictures, yet SaveScores stores its star: unlike NextLevel, it
  // does not check the range.
  for (Case c : {Case{-1, 0, "set_-1_0"}, Case{2, 9, "set_2_9"}, Case{0, 12, "set_0_12"}}) {
    s->SetComplexity(Complexity(c.complexity));
    s->SetLevel(c.level);
    s->SaveScores();
    EXPECT_EQ(prefs().GetInt(c.key, 0), 1) << c.key;
    EXPECT_TRUE(s->LoadScore(c.complexity, c.level));
  }
  // The key set_0_12 is in the store by now, so this also shows that keys are matched whole and
  // not by their beginning.
  EXPECT_FALSE(s->LoadScore(0, 1));
  prefs().SetInt("set_1_1", 7);  // any non-zero value is a star
  EXPECT_TRUE(s->LoadScore(1, 1));
}

TEST_F(SettingsTest, SwitchesToggleTheStoreAndThePlayers) {
  struct Case {
    int stored, afterOne, afterTwo;
  };
  for (bool music : {true, false}) {
    // Only 1 counts as on, but a toggle turns any of the non-zero values here into 0. A stored 5
    // therefore reads as off and muted, the first toggle writes 0 and leaves the player muted, and
    // the second writes 1 and unmutes it.
    for (Case c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{5, 0, 1}}) {
      SCOPED_TRACE(std::string(music ? "music " : "sound ") + std::to_string(c.stored));
      SetUp();
      const char* key = music ? "music" : "sound";
      prefs().SetInt(key, c.stored);
      Settings* s = OpenSettingsScene();
      engine.Step(kFrame);  // first activity: the switches reach the players
      // The player is looked up again in each pass, since the previous pass destroyed the one it
      // used.
      AudioSource* source =
          music ? PlayFonMusic::Instance()->Music.get() : PlayButtonSound::Instance()->Sound.get();
      auto get = [&] { return music ? s->GetMusic() : s->GetSound(); };
      auto toggle = [&] { music ? s->SetMusic() : s->SetSound(); };

      EXPECT_EQ(get(), c.stored == 1);
      EXPECT_EQ(source->mute(), c.stored != 1);
      toggle();
      EXPECT_EQ(prefs().GetInt(key), c.afterOne);
      EXPECT_EQ(source->mute(), c.afterOne != 1);
      toggle();
      EXPECT_EQ(prefs().GetInt(key), c.afterTwo);
      EXPECT_EQ(get(), c.afterTwo == 1);
      EXPECT_EQ(source->mute(), c.afterTwo != 1);

      for (const auto& root : engine.keptScene().roots()) engine.Destroy(root.get());
      engine.Step(kFrame);
    }
  }
}

TEST_F(SettingsTest, SwitchesSkipPlayersThatAreGone) {
  Settings* s = OpenSettingsScene();
  engine.Step(kFrame);
  Destroy(&PlayFonMusic::Instance()->gameObject());
  Destroy(&PlayButtonSound::Instance()->gameObject());
  engine.Step(kFrame);
  // The count is taken after the players are gone, so only messages from the two setters can
  // change it.
  const size_t logged = Log::Entries().size();
  s->SetMusic();
  s->SetSound();
  // Both switches started at the default 1, so 0 shows that the store is toggled even with no
  // player to mute.
  EXPECT_EQ(prefs().GetInt("music"), 0);
  EXPECT_EQ(prefs().GetInt("sound"), 0);
  EXPECT_EQ(Log::Entries().size(), logged) << "a missing player is skipped without a message";
}

// A player of the other kind replaces the kept one and starts muted; with
// the switch on it must not stay silent, and the switch must reach it.
TEST_F(SettingsTest, SwitchesFollowAPlayerThatReplacedTheKeptOne) {
  Settings* s = OpenSettingsScene();
  engine.Step(kFrame);
  Open("Game", [](Scene& scene) {
    startup_test::AddMusic(scene, true);
    startup_test::AddClick(scene, true);
  });
  engine.Step(kFrame);
  engine.Step(kFrame);
  PlayFonMusic* music = PlayFonMusic::Instance();
  ASSERT_NE(music, nullptr);
  // Without this check the mute tests below could pass on the old menu player, which is not the
  // one under test.
  ASSERT_TRUE(music->isGame);
  EXPECT_FALSE(music->Music->mute()) << "music is on: the game player plays aloud";
  s->SetMusic();
  EXPECT_TRUE(music->Music->mute());
  s->SetSound();
  EXPECT_TRUE(PlayButtonSound::Instance()->Sound->mute());
}

TEST_F(SettingsTest, SecondSettingsRemovesItselfAndInstanceKeepsTheFirst) {
  // The first component has ten pictures and the duplicate three, so the size check below tells
  // which one's content survived.
  Settings* first = OpenSettingsScene(false, 10);
  engine.Step(kFrame);
  ASSERT_EQ(Settings::Instance(), first);

  // These values are changed after the first component has set its own, so that the duplicate's
  // effect on them can be seen.
  Application::SetTargetFrameRate(30);
  Application::SetSleepTimeout(5);
  Ref<Settings> second;
  Open("Later", [&second](Scene& s) { second = startup_test::AddSettings(s, 3); });
  // This is asked before the next step, while the duplicate still exists and could be found by
  // mistake.
  EXPECT_EQ(Settings::Instance(), first) << "a duplicate marked for removal is not found";
  engine.Step(kFrame);

  EXPECT_FALSE(second);
  EXPECT_EQ(Settings::Instance(), first);
  EXPECT_EQ(first->SpriteLevels.size(), 10u);
  EXPECT_EQ(Settings::setingTransform.get(), &first->gameObject());
  // The duplicate still set the frame rate and sleep time-out before it went.
  EXPECT_EQ(Application::targetFrameRate(), Application::kDefaultFrameRate);
  EXPECT_EQ(Application::sleepTimeout(), 60);
}

// A key the game does not read (a corrupt byte in "Level", a key of a later
// version) is said once, when the kept settings object is made, and kept in
// the store as it is.
TEST_F(SettingsTest, UnknownKeysAreLoggedOnceAndKept) {
  struct Case {
    const char* key;
    bool unknown;
  };
  const Case cases[] = {{"Level", false},
                        {"set_2_9", false},
                        {"set_-1_0", false},
                        {"set_0_p0123456789abcdef", false},
                        {"best_time_3_6x4", false},
                        {"best_moves_p0123456789abcdef_40x25", false},
                        {"FirstStart", false},
                        {"best_time_3_6x4_c3", false},
                        {"best_moves_p0123456789abcdef_40x25_c1", false},
                        {"CutStyle", false},
                        {"GameCutStyle", false},
                        {"DailyStreak", false},
                        {"GameChallenge", false},
                        {"best_time_3_6x4_c", true},
                        {"best_time_3_6x4_x3", true},
                        {"Lev\xE5l", true},
                        {"level", true},
                        {"set_2_", true},
                        {"set_x_1", true},
                        {"set_1_2_3", true},
                        {"best_time_3_6x", true},
                        {"best_moves_3_6y4", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SetUp();
    prefs().SetInt(c.key, 3);
    OpenSettingsScene();
    engine.Step(kFrame);
    Open("Later", [](Scene& s) { startup_test::AddSettings(s, 3); });
    engine.Step(kFrame);
    EXPECT_EQ(Log::Count("Settings: the preferences hold 1 key the game does not know (\"" +
                         std::string(c.key) + "\"); kept as they are and not used"),
              c.unknown ? 1 : 0);
    EXPECT_EQ(prefs().GetInt(c.key), 3) << "kept";
    for (const auto& root : engine.keptScene().roots()) engine.Destroy(root.get());
    engine.Step(kFrame);
  }
}

TEST_F(SettingsTest, InstanceWithoutSettingsLogsTheSceneName) {
  Open("Levels", [](Scene&) {});
  EXPECT_EQ(Settings::Instance(), nullptr);
  EXPECT_EQ(Log::Count("Error script class Settings not found in scene Levels!"), 1);
}

TEST_F(SettingsTest, GettersReadTheStoreEveryTime) {
  Settings* s = OpenSettingsScene(false);
  prefs().SetInt("Complexity", 2);
  prefs().SetInt("Level", 7);
  prefs().SetInt("Backgr", 3);
  prefs().SetInt("Povorot", 4);
  // For these flags any non-zero value, even -1, reads as true, unlike the music and sound
  // switches, where only 1 is on.
  prefs().SetInt("IsLoading", -1);
  prefs().SetInt("FirstStart", 2);
  EXPECT_EQ(s->GetComplexity(), Complexity::heavy);
  EXPECT_EQ(s->GetLevel(), 7);
  EXPECT_EQ(s->GetBackgr(), 3);
  EXPECT_TRUE(s->GetPovorot());
  EXPECT_TRUE(s->GetLoading());
  EXPECT_TRUE(s->HasFirstStart());

  s->SetPovorot(false);
  s->SetLoading(false);
  s->SetFirstStart();
  s->SetBackgr(1);
  // The fallback 9 tells a stored 0 from a missing key, so the setter must write false and not
  // merely erase the entry.
  EXPECT_EQ(prefs().GetInt("Povorot", 9), 0);
  EXPECT_EQ(prefs().GetInt("IsLoading", 9), 0);
  EXPECT_EQ(prefs().GetInt("FirstStart"), 1);
  EXPECT_EQ(prefs().GetInt("Backgr"), 1);
}

// Two own pictures after ten bundled ones: their stars and bests are keyed by
// id, so removing the first moves nothing to the second.
TEST_F(SettingsTest, OwnPicturesAreKeyedByIdNotByPlace) {
  Settings* s = OpenSettingsScene(false, 10);
  s->SpriteLevels.push_back(TinySprite("own a"));
  s->SpriteLevels.push_back(TinySprite("own b"));
  // Own pictures are the last entries of SpriteLevels, in the order of OwnIds, so the two lists
  // must change together. Here twelve pictures less two ids leave ten bundled ones, and level 10
  // takes the first id.
  s->OwnIds = {"00000000000000aa", "00000000000000bb"};
  EXPECT_EQ(s->BundledLevels(), 10);
  EXPECT_EQ(s->LevelKey(3), "3");
  EXPECT_EQ(s->LevelKey(10), "p00000000000000aa");
  EXPECT_EQ(s->LevelKey(11), "p00000000000000bb");
  // Null is the answer on both sides of the own pictures: 9 is the last bundled one and 12 is past
  // the end.
  EXPECT_EQ(s->OwnIdOf(9), nullptr);
  EXPECT_EQ(s->OwnIdOf(12), nullptr);

  s->SetComplexity(Complexity::normal);
  s->SetLevel(11);
  s->SaveScores();
  s->SaveResult(11, {9, 6}, {65000, 80});
  EXPECT_EQ(prefs().GetInt("set_1_p00000000000000bb"), 1);
  EXPECT_FALSE(prefs().HasKey("set_1_11"));
  EXPECT_EQ(prefs().GetInt("best_time_p00000000000000bb_9x6"), 65000);

  // The first own picture goes; the second is now level 10.
  s->SpriteLevels.erase(s->SpriteLevels.begin() + 10);
  s->OwnIds.erase(s->OwnIds.begin());
  // Level 10 now has the id ending in bb, so it finds the star saved when that picture was level
  // 11.
  EXPECT_TRUE(s->LoadScore(1, 10));
  Settings::Score best;
  EXPECT_TRUE(s->LoadBest(10, {9, 6}, best));
  EXPECT_EQ(best.ms, 65000);
  EXPECT_FALSE(s->LoadScore(1, 11));
}

TEST_F(SettingsTest, ResultsKeepTheBestTimeAndTheFewestMovesApart) {
  Settings* s = OpenSettingsScene(false, 10);
  Settings::Score best;
  EXPECT_FALSE(s->LoadBest(2, {6, 4}, best));
  best = s->SaveResult(2, {6, 4}, {90000, 40});
  EXPECT_EQ(best.ms, 90000);
  EXPECT_EQ(best.moves, 40);
  // Time and moves are merged separately: 90000 with 40 and then 80000 with 55 give 80000 and 40,
  // a pair no single game reached.
  best = s->SaveResult(2, {6, 4}, {80000, 55});  // faster, more moves
  EXPECT_EQ(best.ms, 80000);
  EXPECT_EQ(best.moves, 40);
  s->SaveResult(2, {12, 8}, {300000, 200});
  // The key for level 20 begins with best_time_2, and its 40 x 25 grid is larger than 12 x 8. A
  // search by a careless prefix would show it on the tile of level 2.
  s->SaveResult(20, {40, 25}, {1, 1});  // another level's keys start alike
  EXPECT_EQ(prefs().GetInt("best_time_2_6x4"), 80000);
  EXPECT_EQ(prefs().GetInt("best_moves_2_6x4"), 40);

  // The tile shows the largest grid finished.
  Grid grid;
  ASSERT_TRUE(s->LoadTileBest(2, grid, best));
  EXPECT_EQ(grid, (Grid{12, 8}));
  EXPECT_EQ(best.ms, 300000);
  EXPECT_FALSE(s->LoadTileBest(3, grid, best));
}

TEST_F(SettingsTest, ChosenCountIsRememberedAndCutForThePicturesShape) {
  Settings* s = OpenSettingsScene(false, 2);
  s->SpriteLevels[1] = Sprite::Create(Texture::Create(1600, 1000), Rect{0, 0, 1600, 1000},
                                      Vec2{0.5f, 0.5f});
  EXPECT_EQ(s->GetPieces(), kDefaultPieceCount);
  EXPECT_FALSE(prefs().HasKey("Pieces")) << "reading stores nothing";
  s->SetPieces(1000);
  // The grid follows the picture's shape: 1600 x 1000 pixels in 40 x 25 gives 1000 square cells of
  // 40 pixels.
  EXPECT_EQ(s->SizeFieldOf(Complexity::custom, 1), (Vec2{40, 25}));
  prefs().SetInt("Pieces", 990);  // not offered: the nearest one
  EXPECT_EQ(s->GetPieces(), 1000);
  // A fixed difficulty keeps its listed size whatever the picture's shape or the chosen count.
  EXPECT_EQ(s->SizeFieldOf(Complexity::normal, 1), (Vec2{9, 6}));
  // Level 5 does not exist among two pictures, and the answer is an empty size.
  EXPECT_EQ(s->SizeFieldOf(Complexity::custom, 5), (Vec2{0, 0}));
  EXPECT_TRUE(s->HasComplexity(int(Complexity::custom)));
  EXPECT_FALSE(s->HasComplexity(3));

  // A chosen count goes through the pictures once, records no star.
  s->SetComplexity(Complexity::custom);
  // With two pictures, level 0 moves to 1 and the difficulty stays custom. After level 1 there is
  // no further difficulty to go to, so the choice is reset.
  s->SetLevel(0);
  EXPECT_TRUE(s->HasNextLevel());
  EXPECT_TRUE(s->NextLevel());
  EXPECT_EQ(s->GetLevel(), 1);
  EXPECT_EQ(s->GetComplexity(), Complexity::custom);
  EXPECT_FALSE(s->HasNextLevel());
  EXPECT_FALSE(s->NextLevel());
  EXPECT_EQ(s->GetComplexity(), Complexity::none);
  EXPECT_EQ(s->GetLevel(), -1);
  for (const auto& [key, value] : prefs().All()) EXPECT_FALSE(key.starts_with("set_")) << key;
}

// A stored count the card does not offer (damaged, or out of range) reads as
// the nearest offered one and is said once in the log; an offered one is not.
TEST_F(SettingsTest, AStoredCountNotOfferedIsTakenAsTheNearestWithALogLine) {
  struct Case {
    int stored, taken;
    bool logged;
  };
  for (const Case c : {Case{990, 1000, true}, Case{999999, 50000, true}, Case{-7, 12, true},
                       Case{0, 12, true}, Case{38400, 50000, true}, Case{50000, 50000, false},
                       Case{20000, 20000, false}}) {
    SCOPED_TRACE(c.stored);
    SetUp();
    prefs().SetInt("Pieces", c.stored);
    Settings* s = OpenSettingsScene(false, 2);
    Log::Clear();
    EXPECT_EQ(s->GetPieces(), c.taken);
    EXPECT_EQ(s->GetPieces(), c.taken);
    int lines = 0;
    for (const LogEntry& e : Log::Entries())
      lines += e.text.find("the stored count of pieces " + std::to_string(c.stored)) !=
               std::string::npos;
    EXPECT_EQ(lines, c.logged ? 1 : 0) << "once, however often it is read";
    EXPECT_EQ(prefs().GetInt("Pieces"), c.stored) << "the store is not rewritten by a read";
    for (const auto& root : engine.keptScene().roots()) engine.Destroy(root.get());
    engine.Step(kFrame);
  }
}

// An own picture with a larger copy: the counts its stored copy serves keep
// their grids and its sprite; the largest count is cut from the larger copy,
// which the board takes over; a larger copy that cannot be read is logged
// and the count falls back to the stored copy's finest grid.
TEST_F(SettingsTest, TheLargestCountOfAnOwnPictureIsCutFromItsLargerCopy) {
  test::TestFolder data;
  DataFolder::SetOverride(data.path());
  PictureStore& store = PictureStore::Global();
  const PictureStore::Added added = store.Add(test::RedBlueJpeg(2400, 1600), "big.jpg");
  ASSERT_TRUE(added.ok) << added.message;
  Settings* s = OpenSettingsScene(false, 2);
  s->SpriteLevels.push_back(added.sprite);
  s->OwnIds.push_back(added.entry.id);
  s->OwnLargeSizes[added.entry.id] = {2400, 1600};
  const int own = 2;

  s->SetPieces(10000);
  EXPECT_EQ(s->SizeFieldOf(Complexity::custom, own), (Vec2{122, 82}));
  EXPECT_EQ(s->BoardPicture(Complexity::custom, own), added.sprite);
  EXPECT_EQ(s->BoardPicture(Complexity::normal, own), added.sprite);

  s->SetPieces(50000);
  EXPECT_EQ(s->SizeFieldOf(Complexity::custom, own), (Vec2{273, 183}));
  std::shared_ptr<Sprite> large = s->BoardPicture(Complexity::custom, own);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->rect().width, 2400);
  EXPECT_EQ(s->BoardPicture(Complexity::custom, own, /*handOver=*/true), large)
      << "decoded once, kept until the board takes it";
  // The board (here `large`) holds it; once it lets go the memory goes too.
  const std::weak_ptr<Sprite> shared = large;
  EXPECT_EQ(s->BoardPicture(Complexity::custom, own, /*handOver=*/true), large)
      << "shared while the board holds it";
  large.reset();
  EXPECT_TRUE(shared.expired()) << "the settings keep no copy once the board has it";

  // A larger copy gone from the folder: logged, the stored copy's sprite
  // and, from then on, its finest grid.
  std::filesystem::remove(data / ("pictures/" + added.entry.largeFile));
  Log::Clear();
  EXPECT_EQ(s->BoardPicture(Complexity::custom, own, /*handOver=*/true), added.sprite);
  EXPECT_TRUE(Log::Contains("the board is cut from the stored copy"));
  EXPECT_EQ(s->SizeFieldOf(Complexity::custom, own), (Vec2{200, 170}));
  DataFolder::SetOverride("");
}

}  // namespace
}  // namespace snapfit
