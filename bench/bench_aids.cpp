// The play aids at 10,000 pieces (a 100 x 100 board): what one move's undo
// record costs (the snapshot at the press and the comparison at the release,
// once per move, never per frame), a join to a group of 9,999 and its undo,
// the one-shot gathering of the edges and finding of lost pieces, and the
// saved game each of them writes, for comparison.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchDataFolder.h"
#include "board/Puzzle_Field.h"
#include "content/Content.h"
#include "pieces/Puzzle_obj.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Screen.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "scenes/BoardTemplate.h"
#include "scenes/PieceTemplate.h"
#include "settings/Settings.h"

namespace snapfit {

// Reaches the board's move history.
struct AidsBench {
  static void Begin(Puzzle_Field& b) { b.history_.Begin(b.sr_puzzles); }
  static void End(Puzzle_Field& b) { b.EndMove(); }
  static size_t Records(Puzzle_Field& b) { return b.history_.size(); }
  static void Save(Puzzle_Field& b) { b.SaveGAME(); }
};

namespace {

constexpr int kSide = 100;

std::shared_ptr<Sprite> Picture(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 2654435761u) >> 13);
  auto t = Texture::FromRgba(w, h, std::move(px));
  return Sprite::Create(t, Rect{0, 0, float(w), float(h)}, {0.5f, 0.5f}, 100.0f);
}

// An engine with settings, a camera and a set-up 100 x 100 board, its data
// folder in a fresh temporary folder.
class TenThousandPieces {
  bench::BenchDataFolder data_;  // first: outlives the engine

 public:
  TenThousandPieces() {
    Screen::SetSize(1080, 1920);
    settings = engine.CreateObject("Settings")->AddComponent<Settings>();
    settings->SetComplexity(Complexity::heavy);
    settings->SetLevel(0);
    engine.CreateObject("Main Camera")->AddComponent<Camera>();
    SceneObject* copy = Instantiate(BoardTemplate(Content::Global().MaskSprite(), PieceTemplate()));
    board = copy->GetComponent<Puzzle_Field>();
    board->Sp = Picture(2000, 2000);
    board->SizeField = {kSide, kSide};
    engine.Step(1.0 / 60);  // cut, save, piece set-up
  }
  Puzzle_obj* Piece(int k) const { return board->GetPuzzles()[size_t(k)].po.get(); }
  Vec3 At(int k) const { return Piece(k)->transform().position(); }
  void Place(int k, Vec3 p) const {
    Piece(k)->transform().SetPosition(p);
    Piece(k)->UpdPoints();
  }
  // Every piece but the last on its place in the finished picture, joined.
  void JoinAllButTheLast() const {
    const Vec2 cell = Piece(0)->Sp->bounds().size();
    for (int k = 0; k < kSide * kSide - 1; ++k) {
      const int r = k / kSide, c = k % kSide;
      Place(k, {float(c) * cell.x, -float(r) * cell.y, 0});
      const bool last = k == kSide * kSide - 2;  // its right neighbour is the loose one
      Piece(k)->SetJoins(r > 0, r < kSide - 1 && k + kSide<kSide * kSide - 1, c> 0,
                         c < kSide - 1 && !last);
    }
  }

  Engine engine;
  Settings* settings = nullptr;
  Puzzle_Field* board = nullptr;

};

// One loose piece dragged: the snapshot at the press and the comparison
// (and the history file) at the release.
void MoveRecordBench(benchmark::State& state) {
  TenThousandPieces scene;
  const Vec3 home = scene.At(0);
  bool away = false;
  for (auto _ : state) {
    AidsBench::Begin(*scene.board);
    away = !away;
    scene.Place(0, home + Vec3{away ? 1.0f : 0.0f, 0, 0});
    AidsBench::End(*scene.board);
  }
  state.counters["records"] = double(AidsBench::Records(*scene.board));
}

// The last piece joins a group of 9,999, which slides onto its grid: the
// record of that move (timed), then the join taken back (timed apart, with
// the save every undo makes).
void SetUpJoin(TenThousandPieces& scene, Vec3 slot) {
  const int last = kSide * kSide - 1;
  scene.Place(last, slot);
  // What a join does: both flags, and the group laid a hundredth off.
  scene.Piece(last)->SetJoins(true, false, true, false);
  scene.Piece(last - 1)->SetJoins(true, false, true, true);
  scene.Piece(last - kSide)->SetJoins(true, true, true, false);
  for (int k = 0; k < last; ++k) scene.Place(k, scene.At(k) + Vec3{0.01f, 0, 0});
}

// Joins every piece but the last, which waits 50 units above its slot
// beside the group's last piece; returns that slot.
Vec3 JoinAllButTheLastAboveItsSlot(TenThousandPieces& scene) {
  scene.JoinAllButTheLast();
  const int last = kSide * kSide - 1;
  const Vec3 slot = scene.At(last - 1) + Vec3{scene.Piece(0)->Sp->bounds().size().x, 0, 0};
  scene.Place(last, slot + Vec3{0, 50, 0});
  return slot;
}

void JoinRecordBench(benchmark::State& state) {
  TenThousandPieces scene;
  const Vec3 slot = JoinAllButTheLastAboveItsSlot(scene);
  for (auto _ : state) {
    AidsBench::Begin(*scene.board);
    state.PauseTiming();
    SetUpJoin(scene, slot);
    state.ResumeTiming();
    AidsBench::End(*scene.board);
    state.PauseTiming();
    if (!scene.board->Undo()) state.SkipWithError("the join was not taken back");
    state.ResumeTiming();
  }
}

void UndoJoinBench(benchmark::State& state) {
  TenThousandPieces scene;
  const Vec3 slot = JoinAllButTheLastAboveItsSlot(scene);
  for (auto _ : state) {
    state.PauseTiming();
    AidsBench::Begin(*scene.board);
    SetUpJoin(scene, slot);
    AidsBench::End(*scene.board);
    state.ResumeTiming();
    if (!scene.board->Undo()) state.SkipWithError("the join was not taken back");
  }
}

// The saved game every move (and every undo) writes, for comparison.
void SaveGameBench(benchmark::State& state) {
  TenThousandPieces scene;
  for (auto _ : state) AidsBench::Save(*scene.board);
}

void GatherEdgesBench(benchmark::State& state) {
  TenThousandPieces scene;
  int moved = 0;
  for (auto _ : state) {
    moved = scene.board->GatherEdges();
    state.PauseTiming();
    scene.board->Undo();
    state.ResumeTiming();
  }
  state.counters["moved"] = moved;
}

void FindPiecesBench(benchmark::State& state) {
  TenThousandPieces scene;
  int moved = 0;
  // A view a fifth of the board's width: most pieces are outside it.
  const Vec2 min = scene.board->GetMinPos(), max = scene.board->GetMaxPos();
  const Vec2 c = (min + max) * 0.5f, half = (max - min) * 0.1f;
  for (auto _ : state) {
    moved = scene.board->FindPieces(c - half, c + half);
    state.PauseTiming();
    scene.board->Undo();
    state.ResumeTiming();
  }
  state.counters["moved"] = moved;
}

const bool kRegistered = [] {
  benchmark::RegisterBenchmark("Aids/MoveRecord/10000", MoveRecordBench)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Aids/JoinRecord/9999+1", JoinRecordBench)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Aids/UndoJoin/9999+1", UndoJoinBench)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Aids/SaveGame/10000", SaveGameBench)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Aids/GatherEdges/10000", GatherEdgesBench)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Aids/FindPieces/10000", FindPiecesBench)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace snapfit
