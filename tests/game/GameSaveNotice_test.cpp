// The game screen's notice of saves that fail, with the data folder's
// storage made to refuse writes (AtomicFile's refusal hook): a move saved
// to a full or read-only folder shows that the game is not being saved and
// why, below the top bar over no control; the moves go on as before, and
// the notice goes with the first save that works again. A failing
// preference store alone says the settings are not being saved.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "GameScreenTestKit.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/SaveHealth.h"
#include "platform/ui/Button.h"
#include "platform/ui/LastingNotice.h"
#include "platform/ui/Ui.h"

namespace snapfit {
namespace {

using namespace screentest;

const std::string kNotice = "GameCanvas/SaveNotice";

class GameSaveNoticeTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    SaveHealth::Global().Reset();
    // The program's store, on the data folder's file.
    Prefs::Global().Open(folder + "/prefs.xml");
  }
  void TearDown() override {
    detail::SetWriteRefusal(nullptr);
    SaveHealth::Global().Reset();
    Prefs::Global().Open("");
    GameScreenTest::TearDown();
  }
  // Refuses every write whose path ends in `file` ("" for all) with `err`.
  static void Refuse(int err, std::string file = "") {
    detail::SetWriteRefusal([err, file](const std::string& path) {
      return path.size() >= file.size() &&
                     path.compare(path.size() - file.size(), file.size(), file) == 0
                 ? err
                 : 0;
    });
  }
  // One move: a free piece dragged a little; then its save written and collected.
  void Move() {
    const ListPuzzle* piece = FreePiece({30, 20});
    ASSERT_NE(piece, nullptr);
    const Vec2 from = ScreenCentreOf(*piece);
    Drag(from, from + Vec2{30, 20});
    BackgroundWriter::Global().Flush();
    Prefs::Global().Flush();  // the program's flush at the end of each frame
    Step();
    Step();
  }
  LastingNotice* Notice() {
    SceneObject* obj = Find(kNotice);
    return obj ? obj->GetComponent<LastingNotice>() : nullptr;
  }
  std::string Shown() {
    LastingNotice* n = Notice();
    return n && n->gameObject().activeInHierarchy() ? n->text() : std::string("(hidden)");
  }
};

TEST_F(GameSaveNoticeTest, AFailingSaveIsShownWithItsReasonUntilASaveWorksAgain) {
  Open({});
  Frames(4);
  EXPECT_EQ(Shown(), "(hidden)");
  Move();
  EXPECT_EQ(Shown(), "(hidden)") << "saves that work show nothing";

  struct Case {
    const char* name;
    int err;
    const char* file;
    const char* notice;
  };
  const Case cases[] = {
      {"disk full", ENOSPC, "", "The game is not being saved: the storage is full"},
      {"read-only", EROFS, "", "The game is not being saved: the storage is read-only"},
      {"refused", EACCES, "", "The game is not being saved: the storage refused to be written"},
      {"only the saved game", ENOSPC, "GAME.xml",
       "The game is not being saved: the storage is full"},
      {"only the settings", EROFS, "prefs.xml",
       "Settings are not being saved: the storage is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Refuse(c.err, c.file);
    const int moves = board->GetMoves();
    Move();
    EXPECT_EQ(board->GetMoves(), moves + 1) << "play goes on as before";
    EXPECT_EQ(Shown(), c.notice);
    Step();
    EXPECT_EQ(Shown(), c.notice) << "the notice lasts";
    detail::SetWriteRefusal(nullptr);
    Move();
    EXPECT_EQ(Shown(), "(hidden)") << "a save that works clears it";
  }
}

class GameSaveNoticePlaceTest : public GameSaveNoticeTest,
                                public ::testing::WithParamInterface<Vec2> {};

TEST_P(GameSaveNoticePlaceTest, TheNoticeCoversNoControlAndLetsPressesThrough) {
  const Vec2 size = GetParam();
  Screen::SetSize(int(size.x), int(size.y));
  Open({});
  Frames(2);
  SaveHealth::Global().Failed(SaveHealth::Store::Game, "cannot write x: No space left on device");
  Step();
  SceneObject* obj = Find(kNotice);
  ASSERT_NE(obj, nullptr);
  ASSERT_TRUE(obj->activeInHierarchy());
  UpdateUiLayout();
  const Rect r = UiScreenRectOf(*obj);
  // A margin from the screen's sides.
  EXPECT_GE(r.x, 8);
  EXPECT_LE(r.x + r.width, size.x - 8);
  EXPECT_GE(r.y, 0);
  EXPECT_LE(r.y + r.height, size.y);
  // No shown button of the screen under any part of it.
  for (Button* b : engine.FindObjectsOfType<Button>()) {
    if (!b->gameObject().activeInHierarchy()) continue;
    const Rect o = UiScreenRectOf(b->gameObject());
    const bool overlap =
        r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height && o.y < r.y + r.height;
    EXPECT_FALSE(overlap) << "covers " << b->gameObject().path();
  }
  // Presses pass through it to the board.
  EXPECT_EQ(UiHitTest({r.x + r.width / 2, r.y + r.height / 2}), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, GameSaveNoticePlaceTest,
                         ::testing::Values(Vec2{360, 640}, Vec2{412, 915}, Vec2{1280, 720}),
                         [](const ::testing::TestParamInfo<Vec2>& test) {
                           return std::to_string(int(test.param.x)) + "x" +
                                  std::to_string(int(test.param.y));
                         });

}  // namespace
}  // namespace snapfit
