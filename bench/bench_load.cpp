// The game's load on a board of about 1,000 and 10,000 pieces, headless and
// without drawing, from the start-up scene to the first frame drawn: the
// time reported is the longest frame of the load (the engine's step), as
// the page (LoadLongestFrameStepped: no background threads, the scene's
// preload, the pieces' making and start, the pixels and the set-up save in
// steps across frames) and the desktop (LoadLongestFrame: a load in one
// frame) run it; "frames" counts the frames it took.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "GameBoard.h"

namespace snapfit::bench {
namespace {

void LoadBench(benchmark::State& state, long pieces, bool stepped) {
  const BoardGrid grid = GridFor(pieces);
  const bool threads = Engine::backgroundThreads();
  Engine::SetBackgroundThreads(!stepped);
  long frames = 0;
  size_t made = 0;
  for (auto _ : state) {
    GameBoard game(grid.columns, grid.rows, /*scene=*/nullptr);
    bool drawn = false;  // a frame of the game scene
    game.engine.onDraw = [&] { drawn = drawn || game.engine.activeSceneName() == kGameScene; };
    game.engine.LoadScene(kGameScene);
    double longest = 0;
    frames = 0;
    while (!drawn && frames < 100000) {
      const auto start = std::chrono::steady_clock::now();
      game.engine.Step(GameBoard::kFrame);
      longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      ++frames;
    }
    state.SetIterationTime(longest);
    const Puzzle_Field* board = game.engine.FindObjectOfType<Puzzle_Field>();
    made = board ? board->GetPuzzles().size() : 0;
  }
  Engine::SetBackgroundThreads(threads);
  if (made == 0) return state.SkipWithError("the game scene has no board");
  state.counters["pieces"] = double(made);
  state.counters["frames"] = double(frames);
}

const bool kRegistered = [] {
  for (const long n : {1000L, 10000L}) {
    benchmark::RegisterBenchmark(("LoadLongestFrame/" + std::to_string(n)).c_str(), LoadBench, n,
                                 false)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("LoadLongestFrameStepped/" + std::to_string(n)).c_str(),
                                 LoadBench, n, true)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace snapfit::bench
