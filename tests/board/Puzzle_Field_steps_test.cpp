// Where a scene loads in steps (the page, without background threads), the
// board makes its pieces, restores the game and starts the pieces a part a
// frame. Such a board runs the same hooks, in the same order and on the same
// state, as one loaded in a single frame, and writes the same GAME.xml; it is
// not drawn and takes no press before its last step; a save asked for in the
// middle (a pause, Back) first makes it whole; a scene change in the middle
// leaves no piece behind.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BoardTestScene.h"
#include "platform/core/Component.h"
#include "platform/gfx/SpriteRenderer.h"

namespace snapfit {
namespace {

using namespace boardtest;

std::vector<std::string>& Hooks() {
  static std::vector<std::string> log;
  return log;
}

// Beside each piece (after its own components) and on the board: notes each
// hook with the object's name, where it lies, how it is turned and whether
// its body renderer has its picture at that moment.
class HookLog final : public Component {
 public:
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }

 private:
  void Note(const char* hook) {
    const Transform& t = transform();
    const SpriteRenderer* body = gameObject().GetComponent<SpriteRenderer>();
    Hooks().push_back(std::string(hook) + " " + gameObject().name() + " " +
                      std::to_string(t.position().x) + " " + std::to_string(t.position().y) + " " +
                      std::to_string(t.eulerZ()) + (body && body->sprite() ? " drawn" : ""));
  }
};

PrefabRef LoggedPieceTemplate() {
  const PrefabRef piece = PieceTemplate();
  return std::make_shared<const Prefab>(Prefab{piece->name, [piece](SceneObject& root) {
                                                 piece->build(root);
                                                 root.AddComponent<HookLog>();
                                               }});
}

// Scene loads in steps and files are written in the save itself while it
// stands, as in the page.
struct NoThreads {
  NoThreads() {
    Engine::SetBackgroundThreads(false);
    BackgroundWriter::Global().SetSynchronous(true);
  }
  ~NoThreads() {
    BackgroundWriter::Global().SetSynchronous(false);
    Engine::SetBackgroundThreads(true);
  }
};

class StepsTest : public ::testing::Test {
 protected:
  // A 6 x 4 board with turns is played a little and left (focus lost, then
  // paused); the preferences and GAME.xml it left resume in every load.
  void SetUp() override {
    BoardScene scene(TickOrder::Forward, 1, folder);
    scene.settings->SetPovorot(true);
    scene.Build(6, 4, 300, 200, 10);
    scene.Frames(8);
    const Vec3 from = scene.Piece(0, 1)->transform().position();
    scene.Press(scene.Screen(from));
    scene.Push(InputEvent::Kind::MouseMove, scene.Screen(from + Vec3{7, 3, 0}));
    scene.Step();
    scene.Release(scene.Screen(from + Vec3{7, 3, 0}));
    scene.engine.DeliverFocus(false);
    scene.engine.DeliverPause(true);
    kept = Prefs::Global().All();
    left = ReadPlainFile(scene.SavePath());
    ASSERT_FALSE(left.empty());
  }

  // A fresh run on the preferences and the file left, its board built (one frame).
  void Resume(BoardScene& scene) {
    for (const auto& [key, value] : kept) Prefs::Global().SetInt(key, value);
    WritePlainFile(scene.SavePath(), left);
    ASSERT_TRUE(scene.settings->GetLoading());
    Hooks().clear();
    scene.engine.onDraw = [this, &scene] {
      ++draws;
      if (scene.board && scene.board->IsLoading()) drawnWhileLoading = true;
    };
    scene.Build(6, 4, 300, 200, 10, BoxTabMask(), LoggedPieceTemplate());
  }

  // The hooks and GAME.xml of a resumed load in a single frame.
  void LoadInOneFrame(std::vector<std::string>& hooks, std::string& saved) {
    BoardScene scene(TickOrder::Forward, 2, folder);
    Resume(scene);
    EXPECT_FALSE(scene.board->IsLoading());
    scene.Frames(3);
    hooks = Hooks();
    saved = ReadPlainFile(scene.SavePath());
  }

  TestFolder dataFolder;
  const std::string folder = dataFolder.path();
  std::map<std::string, int> kept;
  std::string left;
  int draws = 0;
  bool drawnWhileLoading = false;
};

TEST_F(StepsTest, RunsTheHooksOfAOneFrameLoadInOrderAndIsShownOnlyWhenWhole) {
  std::vector<std::string> once;
  std::string onceSaved;
  LoadInOneFrame(once, onceSaved);
  ASSERT_EQ(once.size(), 48u) << "every piece's Awake and Start";

  NoThreads page;
  BoardScene scene(TickOrder::Forward, 2, folder);
  scene.engine.SetPreloadStepBudget(0);  // a piece a frame
  Resume(scene);
  ASSERT_TRUE(scene.board->IsLoading());
  const size_t pieces = 6 * 4;
  int frames = 0, pressFrames = 0;
  draws = 0;
  while (scene.board->IsLoading() && frames < 1000) {
    EXPECT_EQ(draws, 0) << "drawn before its last step, frame " << frames;
    const size_t made = scene.Count();
    if (made > 0 && made < pieces && pressFrames == 0) {
      // A press on a piece already made takes nothing.
      const Vec2 at = scene.Screen(scene.board->GetPuzzles().back().go->transform().position());
      scene.Push(InputEvent::Kind::MouseMove, at);
      scene.Push(InputEvent::Kind::MouseDown, at);
      scene.Step();
      EXPECT_FALSE(scene.board->Get_is_move_puzzle()) << "a press while the pieces are made";
      scene.Push(InputEvent::Kind::MouseUp, at);
      pressFrames = 1;
    }
    scene.Step();
    ++frames;
  }
  EXPECT_GT(pressFrames, 0) << "the pieces were made over several frames";
  EXPECT_GT(frames, int(pieces)) << "a piece a frame, made and then started";
  // The set-up's save is still to come, its text built in a frame of its own.
  ASSERT_GT(scene.engine.finishingSteps(), 0u);
  std::remove(scene.SavePath().c_str());
  scene.Step();
  EXPECT_FALSE(FileExists(scene.SavePath())) << "written in the frame after its text";
  for (int i = 0; i < 100 && scene.engine.finishingSteps() > 0; ++i) scene.Step();
  scene.Frames(3);
  EXPECT_FALSE(drawnWhileLoading);
  EXPECT_GT(draws, 0) << "drawn once whole";
  EXPECT_EQ(Hooks(), once) << "the same hooks in the same order on the same state";
  EXPECT_EQ(ReadPlainFile(scene.SavePath()), onceSaved);
  EXPECT_FALSE(Log::Contains("LoadGAME - "));
}

// Back (the game kept: saved now) or a pause in the middle of the load save
// the whole board, as a load in a single frame would.
TEST_F(StepsTest, ASaveInTheMiddleMakesTheBoardWholeFirst) {
  std::vector<std::string> once;
  std::string onceSaved;
  LoadInOneFrame(once, onceSaved);
  const std::string back = "Back", pause = "pause";
  for (const std::string& how : {back, pause}) {
    NoThreads page;
    BoardScene scene(TickOrder::Forward, 2, folder);
    scene.engine.SetPreloadStepBudget(0);
    Resume(scene);
    for (int i = 0; i < 5; ++i) scene.Step();
    ASSERT_TRUE(scene.board->IsLoading()) << how;
    ASSERT_LT(scene.Count(), 24u) << how;
    if (how == back)
      scene.board->SaveNow();
    else
      scene.engine.DeliverPause(true);
    EXPECT_FALSE(scene.board->IsLoading()) << how;
    EXPECT_EQ(scene.Count(), 24u) << how;
    EXPECT_EQ(ReadPlainFile(scene.SavePath()), onceSaved) << how;
    EXPECT_EQ(Hooks(), once) << how;
  }
}

// A scene change while the pieces are made: the pieces made go with the
// board, and the steps left make none.
TEST_F(StepsTest, ASceneChangeInTheMiddleLeavesNoPieceBehind) {
  NoThreads page;
  BoardScene scene(TickOrder::Forward, 2, folder);
  scene.engine.SetPreloadStepBudget(0);
  scene.engine.RegisterScene("Levels", {[](Scene& s) { s.CreateObject("Menu"); }});
  Resume(scene);
  for (int i = 0; i < 5; ++i) scene.Step();
  ASSERT_GT(scene.Count(), 0u);
  ASSERT_LT(scene.Count(), 24u);
  scene.engine.LoadScene("Levels");
  for (int i = 0; i < 100 && scene.engine.finishingSteps() > 0; ++i) scene.Step();
  EXPECT_EQ(scene.engine.finishingSteps(), 0u);
  EXPECT_EQ(scene.engine.activeSceneName(), "Levels");
  EXPECT_TRUE(scene.engine.FindObjectsOfType<Puzzle_Field>().empty());
  EXPECT_TRUE(scene.engine.FindObjectsOfType<Puzzle_obj>().empty());
  EXPECT_TRUE(scene.engine.FindObjectsOfType<SpriteRenderer>().empty());
  EXPECT_TRUE(scene.engine.FindObjectsOfType<HookLog>().empty());
  EXPECT_EQ(scene.engine.activeScene().roots().size(), 1u) << "the menu's object alone";
}

// A drop's save where no thread builds it is built a part a frame: it leaves
// GAME.xml as the save built whole in the drop's frame does, and whatever
// comes in the middle (a pause, a newer drop, the board's end) leaves the
// previous whole file or the new whole one, never a mix, and the last state.
enum class Stop { None, Pause, SecondDrop, BoardGone };
struct PartSaveCase {
  const char* name;
  Stop stop;
};

class PartSaveTest : public ::testing::TestWithParam<PartSaveCase> {
 protected:
  // A 16 x 13 board: its text takes several parts.
  static void Build(BoardScene& scene) {
    scene.Build(16, 13, 320, 260, 2);
    for (int i = 0; i < 1000 && scene.board->IsLoading(); ++i) scene.Step();
    scene.Frames(10);  // the set-up's save, a part a frame in the page
  }
  // Drags piece k by `by` and lets it go (the release's frame last).
  static void Drop(BoardScene& scene, size_t k, Vec3 by) {
    const Vec3 from = scene.Piece(k)->transform().position();
    scene.Press(scene.Screen(from));
    scene.Push(InputEvent::Kind::MouseMove, scene.Screen(from + by));
    scene.Step();
    scene.Release(scene.Screen(from + by));
  }
  static void Drops(BoardScene& scene, int n) {
    Drop(scene, 0, {7, 3, 0});
    scene.Step();
    if (n > 1) Drop(scene, 5, {-6, 4, 0});
  }
  // GAME.xml after the drops, each saved whole in its frame (with threads).
  static std::string SavedWhole(int drops) {
    BoardScene scene;
    Build(scene);
    Drops(scene, drops);
    scene.Frames(3);
    return ReadPlainFile(scene.SavePath());
  }
};

TEST_P(PartSaveTest, LeavesThePreviousOrTheNewWholeFileAndEndsOnTheLastDrop) {
  const PartSaveCase& c = GetParam();
  const int drops = c.stop == Stop::SecondDrop ? 2 : 1;
  const std::string expected = SavedWhole(drops);
  NoThreads page;
  BoardScene scene;
  scene.engine.SetPreloadStepBudget(0);  // one part of the text a frame
  Build(scene);
  const std::string before = ReadPlainFile(scene.SavePath());
  ASSERT_FALSE(before.empty());
  ASSERT_NE(before, expected) << "the drop moves a piece";
  Drops(scene, 1);
  EXPECT_EQ(ReadPlainFile(scene.SavePath()), before) << "a part built, nothing written yet";
  switch (c.stop) {
    case Stop::None:
      break;
    case Stop::Pause:
      scene.engine.DeliverPause(true);
      EXPECT_EQ(ReadPlainFile(scene.SavePath()), expected) << "a pause writes it whole at once";
      break;
    case Stop::SecondDrop:
      Drop(scene, 5, {-6, 4, 0});
      break;
    case Stop::BoardGone:  // as when its scene is left
      scene.engine.Destroy(&scene.board->gameObject());
      break;
  }
  for (int i = 0; i < 20; ++i) {
    const std::string now = ReadPlainFile(scene.SavePath());
    EXPECT_TRUE(now == before || now == expected) << "frame " << i << ": not a whole save";
    scene.Step();
  }
  EXPECT_EQ(ReadPlainFile(scene.SavePath()), expected);
  if (c.stop != Stop::BoardGone) {
    EXPECT_TRUE(scene.settings->GetLoading()) << "resumable";
  }
}

INSTANTIATE_TEST_SUITE_P(Stops, PartSaveTest,
                         ::testing::Values(PartSaveCase{"LeftToFinish", Stop::None},
                                           PartSaveCase{"Paused", Stop::Pause},
                                           PartSaveCase{"DroppedAgain", Stop::SecondDrop},
                                           PartSaveCase{"BoardGone", Stop::BoardGone}),
                         [](const ::testing::TestParamInfo<PartSaveCase>& test) {
                           return std::string(test.param.name);
                         });

// The picture finished while a drop's save is still in parts: the save is
// written first, so the finished game's cleared resume flag stands.
TEST(PartSaveEndTest, TheFinishedPictureWritesTheDropsSaveBeforeClearingTheFlag) {
  NoThreads page;
  BoardScene scene;
  scene.Build(2, 1, 100, 50, 10);
  scene.Frames(10);
  ASSERT_TRUE(scene.settings->GetLoading());
  const std::string before = ReadPlainFile(scene.SavePath());
  const Vec3 from = scene.Piece(0)->transform().position();
  scene.Press(scene.Screen(from));
  scene.Push(InputEvent::Kind::MouseMove, scene.Screen(from + Vec3{7, 3, 0}));
  scene.Step();
  scene.Release(scene.Screen(from + Vec3{7, 3, 0}));
  ASSERT_EQ(ReadPlainFile(scene.SavePath()), before) << "the drop's save still in parts";
  scene.Piece(0)->SetPzRight();
  scene.Piece(1)->SetPzLeft();
  scene.Step();
  ASSERT_TRUE(scene.board->HasEnd());
  EXPECT_NE(ReadPlainFile(scene.SavePath()), before) << "the drop's save written";
  scene.Frames(5);
  EXPECT_FALSE(scene.settings->GetLoading()) << "a finished game is not resumed";
}

}  // namespace
}  // namespace snapfit
