// One frame of the game scene on a board of about 1,000, 10,000 and 50,000
// pieces (the last of an own 4096-pixel photo, as the count card cuts it),
// headless and without drawing: EngineFrame with no input, EngineFrameDrag
// with one piece held and moved by the mouse every frame. What a frame costs
// here grows with what the frame does, not with the number of components.
// EngineFramePressRelease: a press on a piece and its release, two frames.
// MenuFrameStill: a frame of the level menu left still, with the UI's draw list.
// DrawCollect: the world's draw list a frame hands the renderer (the sprite
// renderers' kept list, brought up to date) while one piece moves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <limits>

#include "GameBoard.h"
#include "pieces/Puzzle_obj.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/input/Input.h"
#include "platform/ui/UiDraw.h"

namespace snapfit::bench {
namespace {

// About 1,000 or 10,000 pieces of the bundled picture, or 50,000 (the count
// card's largest) of an own 4096-pixel photo.
std::unique_ptr<GameBoard> MakeBoard(long pieces) {
  if (pieces >= kLargestCount.count) return std::make_unique<GameBoard>(kLargestCount);
  const BoardGrid grid = GridFor(pieces);
  return std::make_unique<GameBoard>(grid.columns, grid.rows);
}

void EngineFrameBench(benchmark::State& state, long pieces) {
  const std::unique_ptr<GameBoard> made = MakeBoard(pieces);
  GameBoard& game = *made;
  if (!game.board) return state.SkipWithError("the game scene has no board");
  for (auto _ : state) game.engine.Step(GameBoard::kFrame);
  state.counters["pieces"] = double(game.pieces());
  state.counters["components"] = double(game.engine.AllComponents().size());
}

// The screen point of the piece nearest the middle of the screen, away from the bars.
Vec2 MiddlePiece(const GameBoard& game) {
  const Vec2 middle{540 / 2.0f, 960 / 2.0f};
  Vec2 at = middle;
  float best = std::numeric_limits<float>::max();
  for (const ListPuzzle& lp : game.board->GetPuzzles()) {
    const Vec2 s = game.Screen(lp.go->transform().position());
    const float d = Vec2::Distance(s, middle);
    if (d < best) best = d, at = s;
  }
  return at;
}

// A board of about `pieces` with the mouse over the piece nearest the middle
// of the screen (`at`), a frame after it came there; no board: none pointed at.
std::unique_ptr<GameBoard> MakeBoardPointedAtMiddle(long pieces, Vec2& at) {
  std::unique_ptr<GameBoard> game = MakeBoard(pieces);
  if (!game->board) return game;
  at = MiddlePiece(*game);
  game->engine.PushInput({InputEvent::Kind::MouseMove, at, 0});
  game->engine.Step(GameBoard::kFrame);
  return game;
}

// A press on a piece and its release a frame later, where it was taken
// (two frames an iteration): the frames that hand the pointer to every piece.
void EngineFramePressReleaseBench(benchmark::State& state, long pieces) {
  Vec2 at;
  const std::unique_ptr<GameBoard> made = MakeBoardPointedAtMiddle(pieces, at);
  GameBoard& game = *made;
  if (!game.board) return state.SkipWithError("the game scene has no board");
  for (auto _ : state) {
    game.engine.PushInput({InputEvent::Kind::MouseDown, at, 0});
    game.engine.Step(GameBoard::kFrame);
    game.engine.PushInput({InputEvent::Kind::MouseUp, at, 0});
    game.engine.Step(GameBoard::kFrame);
    // Apart from the double press that turns a piece.
    state.PauseTiming();
    for (int i = 0; i < 30; ++i) game.engine.Step(GameBoard::kFrame);
    state.ResumeTiming();
  }
  state.counters["pieces"] = double(game.pieces());
}

void EngineFrameDragBench(benchmark::State& state, long pieces) {
  Vec2 at;
  const std::unique_ptr<GameBoard> made = MakeBoardPointedAtMiddle(pieces, at);
  GameBoard& game = *made;
  if (!game.board) return state.SkipWithError("the game scene has no board");
  game.engine.PushInput({InputEvent::Kind::MouseDown, at, 0});
  game.engine.Step(GameBoard::kFrame);
  int held = 0;
  for (const ListPuzzle& lp : game.board->GetPuzzles()) held += lp.po->GetIsDown() ? 1 : 0;
  if (held == 0) return state.SkipWithError("no piece was taken");
  long frame = 0;
  for (auto _ : state) {
    const float dx = float(frame++ % 40) - 20.0f;
    game.engine.PushInput({InputEvent::Kind::MouseMove, {at.x + dx, at.y}, 0});
    game.engine.Step(GameBoard::kFrame);
  }
  state.counters["pieces"] = double(game.pieces());
  state.counters["held"] = double(held);
}

// The level menu left still: one frame and the UI's share of its draw list
// (a still frame draws nothing, but its list is made to see that).
void MenuFrameStillBench(benchmark::State& state) {
  GameBoard menu(2, 2, kMenuScene);
  for (int i = 0; i < 120; ++i) menu.engine.Step(GameBoard::kFrame);  // the pictures are in
  if (menu.engine.activeSceneName() != kMenuScene) return state.SkipWithError("no level menu");
  std::vector<ScreenItem> screen;
  for (auto _ : state) {
    menu.engine.Step(GameBoard::kFrame);
    screen.clear();
    CollectUi(screen);
    benchmark::DoNotOptimize(screen.data());
  }
  state.counters["quads"] = double(screen.size());
}
BENCHMARK(MenuFrameStillBench)->Name("MenuFrameStill")->Unit(benchmark::kMicrosecond);

void DrawCollectBench(benchmark::State& state, long pieces) {
  const std::unique_ptr<GameBoard> made = MakeBoard(pieces);
  GameBoard& game = *made;
  if (!game.board) return state.SkipWithError("the game scene has no board");
  Transform& moved = game.board->GetPuzzles()[0].go->transform();
  const Vec3 from = moved.position();
  const KeptDrawList* list = nullptr;
  long frame = 0;
  for (auto _ : state) {
    moved.SetPosition(from + Vec3{float(frame++ % 40) * 0.01f, 0, 0});
    list = &SpriteRenderer::Collect();
    benchmark::DoNotOptimize(list->log.data());
  }
  std::vector<DrawItem> drawn;
  if (list) list->AppendDrawn(drawn);
  state.counters["items"] = double(drawn.size());
}

const bool kRegistered = [] {
  for (const long n : {1000L, 10000L, 50000L}) {
    benchmark::RegisterBenchmark(("EngineFrame/" + std::to_string(n)).c_str(), EngineFrameBench, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("EngineFrameDrag/" + std::to_string(n)).c_str(),
                                 EngineFrameDragBench, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("EngineFramePressRelease/" + std::to_string(n)).c_str(),
                                 EngineFramePressReleaseBench, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("DrawCollect/" + std::to_string(n)).c_str(), DrawCollectBench,
                                 n)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace snapfit::bench
