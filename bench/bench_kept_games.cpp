// Switching between two games in progress of 999 pieces (37 x 27), in the
// real game scene, headless and without drawing:
// - BM_SwitchKeptGames: one switch as the player makes it: the game on the
//   board saved and kept, the other picture's game taken back over GAME.xml,
//   the scene loaded, cut and restored until its set-up save is on disk;
// - BM_KeepAndTake: the kept games' own part of it, the files only;
// - BM_ResumeOnBoard: for comparison, the game scene opened again on the game
//   GAME.xml holds (a resume at start-up), nothing kept or taken.
#include <benchmark/benchmark.h>

#include "GameBoard.h"
#include "board/KeptGames.h"

namespace snapfit::bench {
namespace {

// Two kept games: the first two pictures at "heavy" (the benchmark's grid).
struct TwoGames {
  TwoGames() : game(37, 27) {
    for (int level : {1, 0}) Switch(level);
  }
  // Keeps the game on the board and opens `level`'s: taken back when kept.
  void Switch(int level) {
    Settings* settings = Settings::Instance();
    if (game.board) game.board->SaveNow();
    KeptGames::Keep(*settings);
    settings->SetLevel(level);
    game.engine.LoadScene(kGameScene);
    for (int i = 0; i < 3; ++i) game.engine.Step(GameBoard::kFrame);
    game.board = game.engine.FindObjectOfType<Puzzle_Field>();
  }
  GameBoard game;
};

void BM_SwitchKeptGames(benchmark::State& state) {
  TwoGames two;
  int level = 1;
  for (auto _ : state) {
    two.Switch(level);
    level = 1 - level;
  }
  state.counters["pieces"] = double(two.game.pieces());
  state.counters["kept"] = double(KeptGames::List().size());
}
BENCHMARK(BM_SwitchKeptGames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ResumeOnBoard(benchmark::State& state) {
  TwoGames two;
  Settings* settings = Settings::Instance();
  for (auto _ : state) {
    two.game.board->SaveNow();
    settings->SetLoading(true);
    two.game.engine.LoadScene(kGameScene);
    for (int i = 0; i < 3; ++i) two.game.engine.Step(GameBoard::kFrame);
    two.game.board = two.game.engine.FindObjectOfType<Puzzle_Field>();
  }
  state.counters["pieces"] = double(two.game.pieces());
}
BENCHMARK(BM_ResumeOnBoard)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_KeepAndTake(benchmark::State& state) {
  TwoGames two;
  Settings* settings = Settings::Instance();
  int level = 1;
  for (auto _ : state) {
    KeptGames::Keep(*settings);
    settings->SetLevel(level);
    benchmark::DoNotOptimize(KeptGames::Take(*settings));
    level = 1 - level;
  }
}
BENCHMARK(BM_KeepAndTake)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace snapfit::bench
