// The board's costly moments: the cut of a picture into pieces (by the
// board, and the plain cut alone, against a plain memcpy of the same bytes,
// the machine's limit: into memory used before, CutMemcpyBaseline, and into
// memory fresh from the system as a first cut writes its pages,
// CutMemcpyFreshBaseline); the cut of a first game (Cut) and of the next
// one, which writes into the first one's kept pages (CutAgain); one frame's
// ticks of a 1,000-piece board, and the saved game of 1,000 pieces written
// and read back; a 51,300-piece board cut, saved and loaded back (RoundTrip).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchDataFolder.h"
#include "GameBoard.h"
#include "board/PieceCut.h"
#include "board/Puzzle_Field.h"
#include "content/Content.h"
#include "pieces/Puzzle_obj.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/PageBufferPool.h"
#include "platform/gfx/Screen.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "scenes/BoardTemplate.h"
#include "scenes/PieceTemplate.h"
#include "settings/Settings.h"

namespace snapfit {

// Reaches the board's private cut and saved game.
struct BoardBench {
  static void Cut(Puzzle_Field& board) { board.CreateField(); }
  static void Save(Puzzle_Field& board) { board.SaveGAME(); }
  static void Load(Puzzle_Field& board) { board.LoadGAME(); }
};

namespace {

struct Grid {
  int columns, rows, width, height;
  std::string Name(const char* kind) const {
    return std::string(kind) + "/" + std::to_string(columns) + "x" + std::to_string(rows) + "/" +
           std::to_string(width) + "x" + std::to_string(height);
  }
};

const Grid kGrids[] = {{10, 8, 2048, 1536}, {32, 32, 2048, 1536}, {40, 25, 4096, 3072}};

// A picture with a different colour at every pixel.
std::shared_ptr<Sprite> Picture(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 2654435761u) >> 13);
  auto t = Texture::FromRgba(w, h, std::move(px));
  return Sprite::Create(t, Rect{0, 0, float(w), float(h)}, {0.5f, 0.5f}, 100.0f);
}

std::shared_ptr<Sprite> Mask() {
  static const std::shared_ptr<Sprite> mask = [] {
    Log::SetQuiet(true);
    auto m = Content::Global().MaskSprite();
    return m;
  }();
  return mask;
}

// Bytes in the pictures and masks of every piece (their rectangles of the
// atlas pages): what the cut writes.
size_t PieceBytes(const Puzzle_Field& board) {
  size_t bytes = 0;
  for (const ListPuzzle& lp : board.GetPuzzles()) {
    const Puzzle_obj& p = *lp.po;
    for (const auto* s :
         {&p.Sp, &p.Alpha, &p.SpTopOut, &p.AlphaTopOut, &p.SpBottomOut, &p.AlphaBottomOut,
          &p.SpLeftOut, &p.AlphaLeftOut, &p.SpRightOut, &p.AlphaRightOut})
      if (*s) bytes += size_t((*s)->rect().width) * size_t((*s)->rect().height) * 4;
  }
  return bytes;
}

// A board object ready to be cut (its set-up is not run).
Puzzle_Field* UncutBoard(Engine& engine, const Grid& g, const std::shared_ptr<Sprite>& picture) {
  Puzzle_Field* board = engine.CreateObject("Puzzle_Field")->AddComponent<Puzzle_Field>();
  board->Sp = picture;
  board->Mask = Mask();
  board->PuzzleObj = PieceTemplate();
  board->SizeField = {float(g.columns), float(g.rows)};
  return board;
}

void DropDeadRenderers() {
  std::vector<DrawItem> items;
  SpriteRenderer::CollectAll(items);
}

// `again`: the second game's cut in a row, the first game's atlas memory
// kept for it (PageBufferPool); otherwise each cut is a first one.
void CutBench(benchmark::State& state, Grid g, bool again) {
  const auto picture = Picture(g.width, g.height);
  size_t bytes = 0;
  if (again) {  // the first game, outside the timing
    auto engine = std::make_unique<Engine>();
    BoardBench::Cut(*UncutBoard(*engine, g, picture));
    engine.reset();
    DropDeadRenderers();
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (!again) PieceCut::ReleaseKept();  // nothing kept from the cut before
    auto engine = std::make_unique<Engine>();
    Puzzle_Field* board = UncutBoard(*engine, g, picture);
    state.ResumeTiming();
    BoardBench::Cut(*board);
    state.PauseTiming();
    bytes = PieceBytes(*board);
    engine.reset();
    DropDeadRenderers();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["piece_MB"] = double(bytes) / 1e6;
}

// The plain cut with its pixel writes, without an engine or a scene, in the
// cut style `style` (the irregular one makes eight tab shapes and a body
// mask for each mix of them).
void PieceCutBench(benchmark::State& state, Grid g, CutStyle::Id style) {
  const auto picture = Picture(g.width, g.height);
  const PieceCut::Room room{1280, 720, {0, 72, 1280, 576}, 0, 0};
  for (auto _ : state) {
    RandomGenerator random(7);
    PieceCut::Result cut = PieceCut::Cut(*picture, {float(g.columns), float(g.rows)}, *Mask(),
                                         CutStyle::Of(style), random, false, room);
    for (const auto& write : cut.pixelWrites) write();
    benchmark::DoNotOptimize(cut.pieces.data());
    state.PauseTiming();
    cut = {};
    state.ResumeTiming();
  }
}

// The bytes a cut of grid `g` writes.
size_t CutBytes(const Grid& g) {
  size_t bytes = 0;
  {
    Engine engine;
    Puzzle_Field* board = UncutBoard(engine, g, Picture(g.width, g.height));
    BoardBench::Cut(*board);
    bytes = PieceBytes(*board);
  }
  DropDeadRenderers();
  return bytes;
}

// A memcpy of the cut's bytes into the same buffer every time: memory used
// before, its pages mapped and in the cache as far as they fit, as the
// atlas pages a second game's cut writes into (CutAgain) are.
void CutMemcpyBaselineBench(benchmark::State& state, Grid g) {
  const size_t bytes = CutBytes(g);
  std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["piece_MB"] = double(bytes) / 1e6;
}

// The same into a buffer fresh from the system each time (allocated and
// freed in the timing): its page faults and zeroing, as a first cut pays.
void CutMemcpyFreshBaselineBench(benchmark::State& state, Grid g) {
  const size_t bytes = CutBytes(g);
  std::vector<uint8_t> from(bytes, 1);
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> to(new uint8_t[bytes]);
    std::memcpy(to.get(), from.data(), bytes);
    benchmark::DoNotOptimize(to.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["piece_MB"] = double(bytes) / 1e6;
}

// An engine with settings, a camera and a set-up 40 x 25 board (1,000
// pieces), its data folder in a fresh temporary folder.
class ThousandPieces {
  bench::BenchDataFolder data_;  // first: outlives the engine

 public:
  ThousandPieces() {
    Screen::SetSize(1080, 1920);
    settings = engine.CreateObject("Settings")->AddComponent<Settings>();
    settings->SetComplexity(Complexity::heavy);
    settings->SetLevel(0);
    engine.CreateObject("Main Camera")->AddComponent<Camera>();
    SceneObject* copy = Instantiate(BoardTemplate(Mask(), PieceTemplate()));
    board = copy->GetComponent<Puzzle_Field>();
    board->Sp = Picture(1000, 1000);
    board->SizeField = {40, 25};
    engine.Step(1.0 / 60);  // cut, save, piece set-up
  }

  Engine engine;
  Settings* settings = nullptr;
  Puzzle_Field* board = nullptr;

};

void FrameTicksBench(benchmark::State& state) {
  ThousandPieces scene;
  // The board hands the frame's pointer on to every piece in its own tick.
  for (auto _ : state) scene.board->Update();
  state.counters["pieces"] = double(scene.board->GetPuzzles().size());
}

void SaveGameBench(benchmark::State& state) {
  ThousandPieces scene;
  for (auto _ : state) BoardBench::Save(*scene.board);
  state.counters["file_KB"] = double(std::filesystem::file_size(Puzzle_Field::SavePath())) / 1e3;
}

// A save of the game scene's 10,005-piece board: what it costs the frame
// that asks for it.
void SaveGame10kBench(benchmark::State& state) {
  bench::GameBoard game(115, 87);
  if (!game.board) return state.SkipWithError("the game scene has no board");
  for (auto _ : state) BoardBench::Save(*game.board);
  game.engine.Shutdown();  // the last save reaches its file
  state.counters["pieces"] = double(game.pieces());
  state.counters["file_KB"] = double(std::filesystem::file_size(Puzzle_Field::SavePath())) / 1e3;
}

// The same save carried through: its text built and written to disk (the
// background writer's share, which the frame does not wait for).
void SaveGameFile10kBench(benchmark::State& state) {
  bench::GameBoard game(115, 87);
  if (!game.board) return state.SkipWithError("the game scene has no board");
  for (auto _ : state) {
    BoardBench::Save(*game.board);
    BackgroundWriter::Global().Flush();
  }
  state.counters["pieces"] = double(game.pieces());
}

void LoadGameBench(benchmark::State& state) {
  ThousandPieces scene;
  BoardBench::Save(*scene.board);
  for (auto _ : state) BoardBench::Load(*scene.board);
  if (Log::Contains("LoadGAME - ")) state.SkipWithError("the saved game did not load");
}

// The largest jigsaw sold, 51,300 pieces (285 x 180 of the 4096 x 2587
// larger copy of an own picture, as large in the world as its 2048-pixel
// stored copy): cut and saved by one board, then loaded back by a second on
// the same data folder as a resumed game; its GAME.xml must be the first's
// byte for byte and a moved piece where it was left.
void RoundTrip51300Bench(benchmark::State& state) {
  std::vector<uint8_t> px(size_t(4096) * 2587 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 2654435761u) >> 13);
  const auto picture = Sprite::Create(Texture::FromRgba(4096, 2587, std::move(px)),
                                      Rect{0, 0, 4096, 2587}, {0.5f, 0.5f}, 200.0f);
  bench::BenchDataFolder data;
  Screen::SetSize(1080, 1920);
  using Clock = std::chrono::steady_clock;
  double cutMs = 0, loadMs = 0;
  size_t pieces = 0, fileBytes = 0;
  // A board of the picture on a fresh engine, its first frame run (the cut,
  // and for `resume` the load of the saved game); the time it took.
  auto board = [&](Engine& engine, bool resume, double& ms) -> Puzzle_Field* {
    Settings::ResetStatics();
    Settings* settings = engine.CreateObject("Settings")->AddComponent<Settings>();
    settings->SetComplexity(Complexity::heavy);
    settings->SetLevel(0);
    settings->SetLoading(resume);
    engine.CreateObject("Main Camera")->AddComponent<Camera>();
    Puzzle_Field* b =
        Instantiate(BoardTemplate(Mask(), PieceTemplate()))->GetComponent<Puzzle_Field>();
    b->Sp = picture;
    b->SizeField = {285, 180};
    const auto t0 = Clock::now();
    engine.Step(1.0 / 60);
    ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return b;
  };
  auto saved = [](Puzzle_Field& b) {
    BoardBench::Save(b);
    BackgroundWriter::Global().Flush();
    std::string text;
    ReadFile(Puzzle_Field::SavePath(), text);
    return text;
  };
  for (auto _ : state) {
    std::string first, second;
    Vec3 left;
    {
      Engine engine;
      Puzzle_Field* b = board(engine, false, cutMs);
      pieces = b->GetPuzzles().size();
      Transform& moved = b->GetPuzzles()[pieces / 2].go->transform();
      moved.SetPosition(moved.position() + Vec3{0.5f, -0.25f, 0});
      left = moved.position();
      first = saved(*b);
    }
    DropDeadRenderers();
    {
      Engine engine;
      Puzzle_Field* b = board(engine, true, loadMs);
      const Vec3 at = b->GetPuzzles()[pieces / 2].go->transform().position();
      second = saved(*b);
      if (b->GetPuzzles().size() != pieces || at.x != left.x || at.y != left.y)
        return state.SkipWithError("the loaded board is not the one saved");
    }
    DropDeadRenderers();
    if (first.empty() || first != second)
      return state.SkipWithError("the loaded board saves another GAME.xml");
    fileBytes = first.size();
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["pieces"] = double(pieces);
  state.counters["cut_ms"] = cutMs / n;
  state.counters["load_ms"] = loadMs / n;
  state.counters["file_MB"] = double(fileBytes) / 1e6;
}

const bool kRegistered = [] {
  for (const Grid& g : kGrids) {
    benchmark::RegisterBenchmark(g.Name("Cut").c_str(), CutBench, g, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (const Grid& g : kGrids) {
    benchmark::RegisterBenchmark(g.Name("CutAgain").c_str(), CutBench, g, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (const Grid& g : kGrids) {
    benchmark::RegisterBenchmark(g.Name("PieceCut").c_str(), PieceCutBench, g,
                                 CutStyle::Id::classic)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (const Grid& g : kGrids) {
    benchmark::RegisterBenchmark(g.Name("PieceCutIrregular").c_str(), PieceCutBench, g,
                                 CutStyle::Id::irregular)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (const Grid& g : kGrids) {
    benchmark::RegisterBenchmark(g.Name("CutMemcpyBaseline").c_str(), CutMemcpyBaselineBench, g)
        ->Unit(benchmark::kMillisecond);
  }
  for (const Grid& g : kGrids) {
    benchmark::RegisterBenchmark(g.Name("CutMemcpyFreshBaseline").c_str(),
                                 CutMemcpyFreshBaselineBench, g)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("FrameTicks/1000", FrameTicksBench)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("SaveGame/1000", SaveGameBench)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SaveGame/10000", SaveGame10kBench)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SaveGameFile/10000", SaveGameFile10kBench)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("LoadGame/1000", LoadGameBench)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RoundTrip/51300", RoundTrip51300Bench)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(2);
  return true;
}();

}  // namespace
}  // namespace snapfit
