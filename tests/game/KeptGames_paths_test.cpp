// Every way of leaving a game in progress, in the real game scene driven by
// the game screen's buttons: the game A (level 1, Easy, 3 x 3) has a move;
// the player leaves it by a path, plays or opens something else, then opens
// A again from the menu (as a tile does: the choice stored, the game scene
// loaded). A kept game comes back byte for byte: "GAME.xml" and "UNDO.xml"
// as they were left, with its moves, its clock, its undo and its view; a
// game thrown away after the confirmation does not.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameScreenTestKit.h"
#include "board/BoardSave.h"
#include "board/KeptGames.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/ui/Text.h"

namespace snapfit {
namespace {

using namespace screentest;

inline const std::string kAskRestart = "UI_PAUSE/PanelRestart";
inline const std::string kConfirmRestart = "UI_PAUSE/PanelRestart/Card/ConfirmRestart";
inline const std::string kKeepPlaying = "UI_PAUSE/PanelRestart/Card/KeepPlaying";

// Easy and Heavy cut 3 x 3; Normal one piece, finished as soon as it opens.
const std::vector<Vec2> kGrids{{3, 3}, {1, 1}, {3, 3}};

// What a game left on the board looks like on disk and in play.
struct Snapshot {
  std::string game, undo;
  int moves = 0;
  int ms = 0;
  float view = 0;
};

class KeptGamesPathsTest : public GameScreenTest {
 public:
  // The paths of the table below drive the fixture from outside.
  using GameScreenTest::Refresh;
  using GameScreenTest::Run;
  using GameScreenTest::RunFixed;
  using GameScreenTest::Shown;
  using GameScreenTest::Tap;
  using gametest::GameSceneTest::board;

  void OpenA() {
    Open({.complexity = 0, .level = 1, .grids = kGrids});
    ASSERT_NE(board, nullptr);
  }
  // One move of a free piece; the release saves.
  void Move() {
    const ListPuzzle* piece = FreePiece({50, 0});
    ASSERT_NE(piece, nullptr);
    Drag(ScreenCentreOf(*piece), ScreenCentreOf(*piece) + Vec2{50, 0});
  }
  Snapshot Now() {
    board->SaveNow();
    BackgroundWriter::Global().Flush();  // the history follows the saved game
    Snapshot s;
    ReadFile(BoardSave::SavePath(), s.game);
    ReadFile(BoardSave::UndoPath(), s.undo);
    s.moves = board->GetMoves();
    s.ms = board->GetPlayMilliseconds();
    s.view = Camera::main()->orthographicSize;
    return s;
  }
  // Back from the pause card to the menu.
  void Back() {
    if (!Shown(path::kPauseCanvas)) Tap(path::kPause);
    Tap(path::kBack);
    Run(0.3);
    ASSERT_EQ(engine.activeSceneName(), kMenuScene);
  }
  // What a tile of the difficulty panel does: the choice stored, the game
  // scene opened.
  void Choose(int complexity, int level) {
    Prefs::Global().SetInt("Complexity", complexity);
    Prefs::Global().SetInt("Level", level);
    engine.LoadScene(kGameScene);
    Step();
    Refresh();
    ASSERT_NE(board, nullptr);
  }
  void Restart(const std::string& answer) {
    Tap(path::kPause);
    Tap(path::kRestart);
    ASSERT_TRUE(Shown(kAskRestart));
    Tap(answer);
  }
};

struct PathCase {
  const char* name;
  // Leaves A (on its board, with one move) and ends anywhere.
  std::function<void(KeptGamesPathsTest&)> leave;
  bool kept;  // A comes back as it was left
};

class KeptGamesPathTable : public KeptGamesPathsTest,
                           public ::testing::WithParamInterface<PathCase> {};

TEST_P(KeptGamesPathTable, TheGameLeftComesBackAsItWasOrNotWhenThrownAway) {
  OpenA();
  Move();
  Move();
  const Snapshot left = Now();
  ASSERT_EQ(left.moves, 2);
  ASSERT_FALSE(left.undo.empty());

  GetParam().leave(*this);
  // Wherever the path ended, the menu opens A again.
  if (engine.activeSceneName() != kMenuScene) Back();
  std::string keptGame, keptUndo;
  ReadFile(PathJoin(KeptGames::Folder(), "1_0_3x3/GAME.xml"), keptGame);
  ReadFile(PathJoin(KeptGames::Folder(), "1_0_3x3/UNDO.xml"), keptUndo);
  Choose(0, 1);

  const Snapshot back = Now();
  if (GetParam().kept) {
    EXPECT_EQ(back.game, left.game) << "GAME.xml byte for byte";
    // Kept as they were left; the history read back is written again on
    // the resumed board, whose pan is in the pieces' places.
    EXPECT_EQ(keptGame, left.game) << "the kept GAME.xml byte for byte";
    EXPECT_EQ(keptUndo, left.undo) << "the kept UNDO.xml byte for byte";
    EXPECT_FALSE(back.undo.empty());
    EXPECT_EQ(back.moves, left.moves);
    // The clock goes on from where it was left (the frames of the taps
    // that open the pause card still count).
    EXPECT_GE(back.ms, left.ms);
    EXPECT_LE(back.ms, left.ms + 100);
    EXPECT_EQ(back.view, left.view);
    EXPECT_TRUE(game->Undo());
    EXPECT_TRUE(game->Undo());
    EXPECT_FALSE(game->CanUndo()) << "the two moves, and no more";
  } else {
    EXPECT_TRUE(keptGame.empty()) << "thrown away: no kept copy";
    EXPECT_NE(back.game, left.game);
    EXPECT_EQ(back.moves, 0);
    EXPECT_FALSE(board->CanUndo());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, KeptGamesPathTable,
    ::testing::Values(PathCase{"BackToTheMenu", [](KeptGamesPathsTest& test) { test.Back(); }, true},
                      PathCase{"AnotherTile",
                               [](KeptGamesPathsTest& test) {
                                 test.Back();
                                 test.Choose(0, 0);
                                 test.Move();
                               },
                               true},
                      PathCase{"AnotherDifficulty",
                               [](KeptGamesPathsTest& test) {
                                 test.Back();
                                 test.Choose(2, 1);
                                 test.Move();
                               },
                               true},
                      PathCase{"AnotherCount",
                               [](KeptGamesPathsTest& test) {
                                 test.Back();
                                 Prefs::Global().SetInt("Pieces", 12);
                                 test.Choose(int(Complexity::custom), 1);
                                 test.Move();
                               },
                               true},
                      // A finished picture's Next leads on to another picture; A waits.
                      PathCase{"NextPicture",
                               [](KeptGamesPathsTest& test) {
                                 test.Back();
                                 test.Choose(1, 0);
                                 test.RunFixed(3.1);
                                 test.Tap(path::kNext);
                                 test.Run(5.0);  // the next picture, finished too: its end card
                               },
                               true},
                      // The question answered "Keep it": the board stays as it is.
                      PathCase{"RestartCancelled",
                               [](KeptGamesPathsTest& test) {
                                 test.Restart(kKeepPlaying);
                                 EXPECT_FALSE(test.Shown(kAskRestart));
                                 EXPECT_EQ(test.board->GetMoves(), 2);
                                 test.Tap(path::kResume);
                               },
                               true},
                      PathCase{"RestartConfirmed",
                               [](KeptGamesPathsTest& test) {
                                 test.Restart(kConfirmRestart);
                                 test.Run(3.0);
                                 test.Refresh();
                               },
                               false},
                      // A restart thrown away after the game was kept once: no copy stays.
                      PathCase{"KeptThenRestartConfirmed",
                               [](KeptGamesPathsTest& test) {
                                 test.Back();
                                 test.Choose(0, 1);
                                 test.Restart(kConfirmRestart);
                                 test.Run(3.0);
                                 test.Refresh();
                               },
                               false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(KeptGamesPathsTest, RestartAsksWithTheShareThatWouldBeLost) {
  OpenA();
  Move();
  Tap(path::kPause);
  Tap(path::kRestart);
  ASSERT_TRUE(Shown(kAskRestart));
  Text* text = Find(kAskRestart + "/Card/Text")->GetComponent<Text>();
  const int percent = KeptGames::PercentOf(game->GetPlaced(), game->GetPieceCount());
  EXPECT_EQ(text->text, "Start again? Your " + std::to_string(percent) + " % will be lost.");
  for (const std::string& b : {kConfirmRestart, kKeepPlaying}) {
    const Rect r = UiScreenRectOf(*Find(b));
    EXPECT_GE(r.height, 48.0f) << b;
  }
}

TEST_F(KeptGamesPathsTest, RestartWithNothingDoneStartsAgainAtOnce) {
  OpenA();
  Tap(path::kPause);
  Tap(path::kRestart);
  EXPECT_FALSE(Shown(kAskRestart));
  EXPECT_TRUE(Shown(path::kLoading));
}

TEST_F(KeptGamesPathsTest, TwoGamesInProgressAreBothKeptAndAFinishedOneDropsItsFiles) {
  OpenA();
  Move();
  Back();
  Choose(2, 0);
  Move();
  Back();
  const std::vector<KeptGames::Game> kept = KeptGames::List();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].folder, "0_2_3x3");  // left last, listed first
  EXPECT_EQ(kept[1].folder, "1_0_3x3");
  EXPECT_EQ(kept[1].moves, 1);
  // A one-piece game, finished at once, is never kept.
  Choose(1, 0);
  RunFixed(0.2);
  ASSERT_TRUE(game->HasEnd());
  EXPECT_EQ(KeptGames::List().size(), 2u);
}

}  // namespace
}  // namespace snapfit
