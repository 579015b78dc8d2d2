// The kept games on their own: the share joined read from a saved game, the
// limit of kept games (the one left longest ago dropped with a log line), a
// damaged kept file logged and skipped while the others still load, and the
// files of the set taken back over GAME.xml. The world: the board scene's
// settings with 40 pictures and a 3 x 3 grid for each difficulty; a saved
// game is written as the board writes it.
#include "board/KeptGames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "BoardTestScene.h"
#include "board/BoardSave.h"
#include "board/XmlPuzzlesSave.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"

namespace snapfit {
namespace {

using namespace boardtest;

class KeptGamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 40; ++i) scene.settings->SpriteLevels.push_back(nullptr);
    scene.settings->SizeFieldComplexity = {{3, 3}, {3, 3}, {3, 3}};
  }
  // Writes GAME.xml: level l at difficulty c, 3 x 3 pieces, the pieces of
  // `joinedRow0` first columns of row 0 joined left to right.
  std::string WriteGame(int l, Complexity c = Complexity::easy, int joinedRow0 = 0) {
    XmlPuzzlesSave doc;
    doc.level = l;
    doc.compl_ = c;
    doc.puzzleSave.emplace();
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) {
        PuzzleSave p;
        p.NameObj = "Puzzle(Clone)_" + std::to_string(r) + "_" + std::to_string(col);
        p.i = r * 3 + col;
        p.rot = {0, 0, 0, 1};
        p.HasPzRight = r == 0 && col + 1 < joinedRow0;
        p.HasPzLeft = r == 0 && col > 0 && col < joinedRow0;
        doc.puzzleSave->push_back(p);
      }
    std::string text, error;
    EXPECT_TRUE(SerializeXmlPuzzlesSave(doc, text, error)) << error;
    EXPECT_TRUE(WriteFileAtomic(BoardSave::SavePath(), text));
    return text;
  }
  bool Logged(const std::string& part) {
    for (const auto& e : Log::Entries())
      if (e.text.find(part) != std::string::npos) return true;
    return false;
  }
  BoardScene scene;
};

TEST_F(KeptGamesTest, TheShareIsThePiecesOfTheBiggestGroup) {
  struct Case {
    int joined;
    int percent;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 22}, Case{3, 33}}) {
    WriteGame(4, Complexity::easy, c.joined);
    ASSERT_TRUE(KeptGames::Keep(*scene.settings));
    const auto kept = KeptGames::List();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Percent(), c.percent) << c.joined << " joined";
    EXPECT_EQ(kept[0].folder, "4_0_3x3");
  }
  EXPECT_EQ(KeptGames::PercentOf(95, 96), 98);
  EXPECT_EQ(KeptGames::PercentOf(96, 96), 99) << "100 % only once finished";
}

TEST_F(KeptGamesTest, AtMostThirtyAreKeptAndTheOneLeftLongestAgoGoes) {
  for (int l = 0; l <= int(KeptGames::kLimit); ++l) {
    WriteGame(l);
    ASSERT_TRUE(KeptGames::Keep(*scene.settings));
  }
  const auto kept = KeptGames::List();
  ASSERT_EQ(kept.size(), KeptGames::kLimit);
  EXPECT_EQ(kept.front().folder, "30_0_3x3");
  EXPECT_EQ(kept.back().folder, "1_0_3x3");
  EXPECT_FALSE(FileExists(PathJoin(KeptGames::Folder(), "0_0_3x3/GAME.xml")));
  EXPECT_TRUE(
      Logged("more than 30 games in progress: 0_0_3x3 (0 %), left longest ago, is dropped"));
  // Kept again, a game counts as left last.
  WriteGame(1);
  ASSERT_TRUE(KeptGames::Keep(*scene.settings));
  EXPECT_EQ(KeptGames::List().front().folder, "1_0_3x3");
}

TEST_F(KeptGamesTest, ADamagedKeptFileIsLoggedAndSkippedTheOthersStillLoad) {
  const std::string games[] = {WriteGame(1), WriteGame(2), WriteGame(3)};
  for (int l = 1; l <= 3; ++l) {
    WriteGame(l);
    ASSERT_TRUE(KeptGames::Keep(*scene.settings));
  }
  ASSERT_TRUE(WriteFileAtomic(PathJoin(KeptGames::Folder(), "2_0_3x3/KEPT.xml"), "<KeptGame><lev"));
  ASSERT_TRUE(WriteFileAtomic(PathJoin(KeptGames::Folder(), "3_0_3x3/GAME.xml"), "damaged"));
  Log::Clear();
  const auto kept = KeptGames::List();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_TRUE(Logged("2_0_3x3/KEPT.xml is not well-formed XML; that game is skipped"));

  // The one whose saved game no longer matches is not taken: the game starts afresh.
  scene.settings->SetLevel(3);
  EXPECT_FALSE(KeptGames::Take(*scene.settings));
  EXPECT_TRUE(Logged("3_0_3x3/GAME.xml is not the game"));
  // The sound one is taken: its saved game byte for byte, the flag set.
  scene.settings->SetLevel(1);
  scene.settings->SetLoading(false);
  ASSERT_TRUE(KeptGames::Take(*scene.settings));
  std::string bytes;
  ASSERT_TRUE(ReadFile(BoardSave::SavePath(), bytes));
  EXPECT_EQ(bytes, games[0]);
  EXPECT_TRUE(scene.settings->GetLoading());
}

// Games of one picture and grid that differ in their cut style, challenge
// options or code seed are kept apart, and each comes back, chosen as
// Continue chooses it, with its own values beside its saved game.
TEST_F(KeptGamesTest, GamesOfOtherStylesChallengesOrCodesAreKeptApart) {
  struct Case {
    const char* name;
    int style, challenge;
    bool fromCode;
    int32_t seed;
    const char* folder;
  };
  const Case cases[] = {
      {"Classic", 0, 0, false, 11, "5_0_3x3"},
      {"Irregular", 1, 0, false, 12, "5_0_3x3_s1"},
      {"NoPreview", 0, 1, false, 13, "5_0_3x3_c1"},
      {"SquaresBothChallenges", 2, 3, false, 14, "5_0_3x3_s2_c3"},
      {"FromACode", 0, 0, true, 0x1234abcd, "5_0_3x3_k1234abcd"},
  };
  Settings& s = *scene.settings;
  std::map<std::string, std::string> texts;
  for (const Case& c : cases) {
    s.SetLevel(5);
    s.SetComplexity(Complexity::easy);
    texts[c.name] = WriteGame(5, Complexity::easy, 2);
    s.SetCutSeed(c.seed);
    s.SetGameCutStyle(c.style);
    s.SetGameChallenge(c.challenge);
    s.SetGameCode(c.fromCode);
    ASSERT_TRUE(KeptGames::Keep(s)) << c.name;
  }
  const auto kept = KeptGames::List();
  ASSERT_EQ(kept.size(), std::size(cases)) << "none replaced another";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto g = std::find_if(kept.begin(), kept.end(),
                                [&](const KeptGames::Game& k) { return k.folder == c.folder; });
    ASSERT_NE(g, kept.end());
    // Another game's values on the board, then this one chosen and taken.
    s.SetGameCutStyle(0);
    s.SetGameChallenge(0);
    s.SetGameCode(false);
    s.SetCutSeed(99);
    s.SetLoading(false);
    KeptGames::Choose(s, 5, *g);
    ASSERT_TRUE(KeptGames::Take(s));
    std::string bytes;
    ASSERT_TRUE(ReadFile(BoardSave::SavePath(), bytes));
    EXPECT_EQ(bytes, texts[c.name]);
    EXPECT_EQ(s.GetGameCutStyle(), c.style);
    EXPECT_EQ(s.GetGameChallenge(), c.challenge);
    EXPECT_EQ(s.GetGameCode(), c.fromCode);
    EXPECT_EQ(s.GetCutSeed(), c.seed);
    EXPECT_FALSE(s.PendingCodeSeed()) << "a code game taken back cuts no new game from its seed";
  }
}

TEST_F(KeptGamesTest, EveryFileOfTheSetGoesBackWithTheValuesBesideIt) {
  const std::string game = WriteGame(5);
  ASSERT_TRUE(WriteFileAtomic(BoardSave::UndoPath(), "the history of level 5"));
  scene.settings->SetCutSeed(1234);
  scene.settings->SetOldSort(17);
  scene.settings->SetGameTime(65000);
  scene.settings->SetGameMoves(12);
  scene.settings->SetViewSize(3.25f);
  ASSERT_TRUE(KeptGames::Keep(*scene.settings));
  // Another game on the board, with its own values.
  WriteGame(6);
  ASSERT_TRUE(WriteFileAtomic(BoardSave::UndoPath(), "the history of level 6"));
  scene.settings->SetCutSeed(99);
  scene.settings->SetGameTime(1);
  scene.settings->SetGameMoves(1);
  scene.settings->SetViewSize(9);
  scene.settings->SetLevel(5);
  ASSERT_TRUE(KeptGames::Take(*scene.settings));
  std::string bytes, undo;
  ASSERT_TRUE(ReadFile(BoardSave::SavePath(), bytes));
  ASSERT_TRUE(ReadFile(BoardSave::UndoPath(), undo));
  EXPECT_EQ(bytes, game);
  EXPECT_EQ(undo, "the history of level 5");
  EXPECT_EQ(scene.settings->GetCutSeed(), 1234);
  EXPECT_EQ(scene.settings->GetOldSort(), 17);
  EXPECT_EQ(scene.settings->GetGameTime(), 65000);
  EXPECT_EQ(scene.settings->GetGameMoves(), 12);
  EXPECT_EQ(scene.settings->GetViewSize(), 3.25f);
}

TEST_F(KeptGamesTest, OpeningAnotherGameKeepsTheUnfinishedOneOnTheBoardFirst) {
  // A game left by a stop (the flag still set), then another chosen.
  const std::string left = WriteGame(7);
  scene.settings->SetLoading(true);
  scene.settings->SetLevel(8);
  KeptGames::Open(*scene.settings);
  EXPECT_FALSE(scene.settings->GetLoading()) << "level 8 has no kept game: a fresh board";
  std::string kept;
  ASSERT_TRUE(ReadFile(PathJoin(KeptGames::Folder(), "7_0_3x3/GAME.xml"), kept));
  EXPECT_EQ(kept, left);
  // The chosen game on the board is resumed as ever, nothing kept.
  WriteGame(8);
  scene.settings->SetLoading(true);
  KeptGames::Open(*scene.settings);
  EXPECT_TRUE(scene.settings->GetLoading());
  EXPECT_EQ(KeptGames::List().size(), 1u);
}

TEST_F(KeptGamesTest, APicturesGamesGoWithIt) {
  scene.settings->OwnIds = {"00000000000000aa"};  // level 39
  for (Complexity c : {Complexity::easy, Complexity::heavy}) {
    XmlPuzzlesSave doc;
    doc.level = 39;
    doc.compl_ = c;
    doc.picture = "00000000000000aa";
    doc.puzzleSave.emplace();
    std::string text, error;
    ASSERT_TRUE(SerializeXmlPuzzlesSave(doc, text, error));
    ASSERT_TRUE(WriteFileAtomic(BoardSave::SavePath(), text));
    ASSERT_TRUE(KeptGames::Keep(*scene.settings));
  }
  WriteGame(2);
  ASSERT_TRUE(KeptGames::Keep(*scene.settings));
  ASSERT_EQ(KeptGames::List().size(), 3u);
  EXPECT_EQ(KeptGames::DropPicture("p00000000000000aa"), 2);
  const auto kept = KeptGames::List();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].folder, "2_0_3x3");
}

}  // namespace
}  // namespace snapfit
