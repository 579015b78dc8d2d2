// One frame of the game scene on a board of about 1,000 and 10,000 pieces,
// headless and without drawing: EngineFrame with no input, EngineFrameDrag
// with one piece held and moved by the mouse every frame. What a frame costs
// here grows with what the frame does, not with the number of components.
// DrawCollect: the world's draw list a frame hands the renderer (the sprite
// renderers' kept list, brought up to date) while one piece moves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>

#include "GameBoard.h"
#include "pieces/Puzzle_obj.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/input/Input.h"

namespace snapfit::bench {
namespace {

void EngineFrameBench(benchmark::State& state, long pieces) {
  const BoardGrid grid = GridFor(pieces);
  GameBoard game(grid.columns, grid.rows);
  if (!game.board) return state.SkipWithError("the game scene has no board");
  for (auto _ : state) game.engine.Step(GameBoard::kFrame);
  state.counters["pieces"] = double(game.pieces());
  state.counters["components"] = double(game.engine.AllComponents().size());
}

void EngineFrameDragBench(benchmark::State& state, long pieces) {
  const BoardGrid grid = GridFor(pieces);
  GameBoard game(grid.columns, grid.rows);
  if (!game.board) return state.SkipWithError("the game scene has no board");
  // The piece nearest the middle of the screen, away from the bars.
  const Vec2 middle{540 / 2.0f, 960 / 2.0f};
  Vec2 at = middle;
  float best = std::numeric_limits<float>::max();
  for (const ListPuzzle& lp : game.board->GetPuzzles()) {
    const Vec2 s = game.Screen(lp.go->transform().position());
    const float d = Vec2::Distance(s, middle);
    if (d < best) best = d, at = s;
  }
  game.engine.PushInput({InputEvent::Kind::MouseMove, at, 0});
  game.engine.Step(GameBoard::kFrame);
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

void DrawCollectBench(benchmark::State& state, long pieces) {
  const BoardGrid grid = GridFor(pieces);
  GameBoard game(grid.columns, grid.rows);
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
  for (const long n : {1000L, 10000L}) {
    benchmark::RegisterBenchmark(("EngineFrame/" + std::to_string(n)).c_str(), EngineFrameBench, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("EngineFrameDrag/" + std::to_string(n)).c_str(),
                                 EngineFrameDragBench, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("DrawCollect/" + std::to_string(n)).c_str(), DrawCollectBench,
                                 n)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace snapfit::bench
