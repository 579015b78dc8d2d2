// A whole game by input events only: the real game scene cuts the bundled
// test picture into 4 x 3 pieces (rotation off); mouse drags, aimed from the
// pieces' world rectangles through the main camera, put every piece beside
// a neighbour until the board is complete. Then the solved board, drawn by
// the CPU renderer at one screen pixel per picture pixel, must show the
// picture itself: every pixel inside the board is the picture's pixel at
// that place (no background, no seams, every cell at its grid place), and
// the star and the one advertisement request are recorded. Run with the
// frame ticks forward, reversed and shuffled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GameSceneTest.h"
#include "TickOrders.h"
#include "audio/PlayButtonSound.h"
#include "game/LightSweep.h"
#include "game/UI_Aids.h"
#include "pieces/Puzzle_obj.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/gfx/CpuRenderer.h"
#include "platform/services/Haptics.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"
#include "settings/Challenge.h"
#include "settings/PieceCount.h"

namespace snapfit {
namespace {

using gametest::GameSceneTest;
using gametest::kFrame;
using gametest::kScreen;
using K = InputEvent::Kind;

constexpr int kColumns = 4;
constexpr int kRows = 3;
constexpr int kComplexity = 0;
constexpr int kLevel = 1;

enum Side { kTop, kBottom, kLeft, kRight };

class GameSolveTest : public GameSceneTest, public ::testing::WithParamInterface<TickOrder> {
 protected:
  const std::vector<ListPuzzle>& Pieces() const { return board->GetPuzzles(); }
  int Count() const { return int(Pieces().size()); }
  Sprite::Bounds Body(int i) const { return Pieces()[size_t(i)].sr->worldBounds(); }
  Vec2 ScreenOf(Vec2 w) const { return camera->WorldToScreenPoint({w.x, w.y, 0}).xy(); }
  Vec2 WorldOf(Vec2 s) const { return camera->ScreenToWorldPoint({s.x, s.y, 0}).xy(); }

  // The grid neighbour of piece i on `side`, or -1 at the picture's edge.
  static int Neighbour(int i, int side) {
    const int r = i / kColumns, c = i % kColumns;
    switch (side) {
      case kTop:
        return r > 0 ? i - kColumns : -1;
      case kBottom:
        return r < kRows - 1 ? i + kColumns : -1;
      case kLeft:
        return c > 0 ? i - 1 : -1;
      default:
        return c < kColumns - 1 ? i + 1 : -1;
    }
  }
  bool JoinFlag(int i, int side) const {
    const Puzzle_obj* p = Pieces()[size_t(i)].po.get();
    switch (side) {
      case kTop:
        return p->GetPzTop();
      case kBottom:
        return p->GetPzBottom();
      case kLeft:
        return p->GetPzLeft();
      default:
        return p->GetPzRight();
    }
  }

  // Group number of every piece, from the join flags.
  std::vector<int> Groups() const {
    std::vector<int> g(size_t(Count()), -1);
    for (int s = 0; s < Count(); ++s) {
      if (g[size_t(s)] >= 0) continue;
      std::vector<int> todo{s};
      g[size_t(s)] = s;
      while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        for (int side = 0; side < 4; ++side) {
          const int j = Neighbour(i, side);
          if (j >= 0 && JoinFlag(i, side) && g[size_t(j)] < 0) {
            g[size_t(j)] = s;
            todo.push_back(j);
          }
        }
      }
    }
    return g;
  }

  // The piece a press at world point q takes, as the board picks it: each
  // group hit once, by its first piece in list order whose body holds q; of
  // those, the highest body order, ties to the earlier. -1 when none is hit.
  int TakenAt(Vec2 q, const std::vector<int>& g) const {
    std::vector<bool> marked(size_t(Count()), false);
    int taken = -1, order = 0;
    for (int i = 0; i < Count(); ++i) {
      const Sprite::Bounds b = Body(i);
      if (q.x < b.min.x || q.x > b.max.x || q.y < b.min.y || q.y > b.max.y) continue;
      if (marked[size_t(g[size_t(i)])]) continue;
      marked[size_t(g[size_t(i)])] = true;
      const int o = Pieces()[size_t(i)].sr->sortingOrder();
      if (taken < 0 || o > order) {
        taken = i;
        order = o;
      }
    }
    return taken;
  }

  // A screen point, inside the window and over no UI control, where a press
  // takes the group of piece p; none when the group is covered everywhere.
  std::optional<Vec2> GrabPoint(int p, const std::vector<int>& g) const {
    for (int i = 0; i < Count(); ++i) {
      if (g[size_t(i)] != g[size_t(p)]) continue;
      const Sprite::Bounds b = Body(i);
      for (int sy = 1; sy < 8; ++sy)
        for (int sx = 1; sx < 8; ++sx) {
          const Vec2 w{b.min.x + b.size().x * float(sx) / 8, b.min.y + b.size().y * float(sy) / 8};
          const Vec2 s = ScreenOf(w);
          if (s.x < 1 || s.y < 1 || s.x > kScreen - 1 || s.y > kScreen - 1) continue;
          if (UiHitTest(s)) continue;
          const int k = TakenAt(WorldOf(s), g);
          if (k >= 0 && g[size_t(k)] == g[size_t(p)]) return s;
        }
    }
    return std::nullopt;
  }

  // What the player heard and felt so far: snaps and chimes started on the
  // kept click player's sources, and vibrations asked for.
  struct Feedback {
    int snaps = 0, chimes = 0, buzzes = 0;
    Feedback operator-(const Feedback& o) const {
      return {snaps - o.snaps, chimes - o.chimes, buzzes - o.buzzes};
    }
  };
  static int Starts(const Ref<AudioSource>& source) {
    const auto* silent = dynamic_cast<const SilentAudioDevice*>(&Audio());
    const SilentAudioDevice::Voice* v = silent && source ? silent->voice(source->voice()) : nullptr;
    return v ? v->starts : 0;
  }
  Feedback Heard() const {
    const PlayButtonSound* p = PlayButtonSound::Instance();
    return {p ? Starts(p->Snap) : 0, p ? Starts(p->Finish) : 0, Haptics::vibrateCount()};
  }
  // Groups are numbered by their first piece: one group per piece numbering its own.
  int GroupCount() const {
    const std::vector<int> g = Groups();
    int n = 0;
    for (size_t i = 0; i < g.size(); ++i) n += g[i] == int(i);
    return n;
  }

  // One drag as the player met it: the groups before and after, what came in
  // the frame of the release, what came in the frames after it, and whether
  // that frame finished the picture and had the light sweep running.
  struct Move {
    int groupsBefore = 0, groupsAfter = 0;
    Feedback atRelease, after;
    bool finished = false, sweeping = false;
  };
  std::vector<Move> moves;

  // Presses at `from`, moves the pointer in steps by the world offset `by`,
  // holds, releases, and lets the pieces settle.
  void Drag(Vec2 from, Vec2 by) {
    ++drags;
    Move move;
    move.groupsBefore = GroupCount();
    const Feedback before = Heard();
    const Vec2 to = ScreenOf(WorldOf(from) + by);
    Push(K::MouseDown, from);
    Step();
    for (int k = 1; k <= 3; ++k) {
      Push(K::MouseMove, from + (to - from) * (float(k) / 3));
      Step();
    }
    Step();
    Push(K::MouseUp, to);
    Step();
    move.groupsAfter = GroupCount();
    move.atRelease = Heard() - before;
    move.finished = board->HasEnd();
    const LightSweep* sweep = engine.FindObjectOfType<LightSweep>();
    move.sweeping = sweep && sweep->IsRunning();
    const Feedback released = Heard();
    Frames(2);
    move.after = Heard() - released;
    moves.push_back(move);
  }

  // Where piece i's body centre belongs beside piece j, which lies on `side` of i.
  Vec2 PlaceBeside(int i, int j, int side) const {
    const Vec2 cell = Body(i).size();
    const Vec2 c = Body(j).center();
    switch (side) {
      case kTop:  // j above i
        return {c.x, c.y - cell.y};
      case kBottom:
        return {c.x, c.y + cell.y};
      case kLeft:
        return {c.x + cell.x, c.y};
      default:
        return {c.x - cell.x, c.y};
    }
  }

  // Joins every piece to the group of piece 0, one drag at a time.
  void Solve() {
    // Piece 0 (top left) first goes where the solved picture is centred on
    // the screen, so that the growing group stays in the window.
    {
      const std::vector<int> g = Groups();
      const Vec2 cell = Body(0).size();
      const Vec2 home = WorldOf({kScreen / 2.0f, kScreen / 2.0f}) +
                        Vec2{(-kColumns / 2.0f + 0.5f) * cell.x, (kRows / 2.0f - 0.5f) * cell.y};
      if (auto grab = GrabPoint(0, g)) Drag(*grab, home - Body(0).center());
    }
    int moved = 0;
    for (int guard = 0; guard < 4 * Count(); ++guard) {
      const std::vector<int> g = Groups();
      if (std::all_of(g.begin(), g.end(), [&](int x) { return x == g[0]; })) return;
      bool dragged = false;
      for (int i = 0; i < Count() && !dragged; ++i) {
        if (g[size_t(i)] == g[0]) continue;
        for (int side = 0; side < 4 && !dragged; ++side) {
          const int j = Neighbour(i, side);
          if (j < 0 || g[size_t(j)] != g[0]) continue;
          const auto grab = GrabPoint(i, g);
          if (!grab) break;
          Drag(*grab, PlaceBeside(i, j, side) - Body(i).center());
          const std::vector<int> after = Groups();
          ASSERT_EQ(after[size_t(i)], after[size_t(j)])
              << "piece " << i << " let go beside piece " << j << " did not join it";
          dragged = true;
        }
      }
      if (dragged) continue;
      // Every piece next to the group lies under others: take the piece on
      // top at the group's first neighbour and put it aside at the bottom.
      for (int i = 0; i < Count() && !dragged; ++i) {
        if (g[size_t(i)] == g[0]) continue;
        const int top = TakenAt(Body(i).center(), g);
        const auto grab = top >= 0 ? GrabPoint(top, g) : std::nullopt;
        if (!grab) continue;
        const Vec2 aside = WorldOf({60.0f + 90.0f * float(moved++ % 7), 60.0f});
        Drag(*grab, aside - Body(top).center());
        dragged = true;
      }
      ASSERT_TRUE(dragged) << "no piece can be taken";
    }
    FAIL() << "the board is not joined after " << 4 * Count() << " drags";
  }

  int drags = 0;  // drags made, each taking one group
};

TEST_P(GameSolveTest, SolvedByMouseDrawsThePictureWithoutSeamsAndRecordsTheStar) {
  engine.SetTickOrder(GetParam(), 23);
  engine.random().Seed(5);
  EnterGame({{kColumns, kRows}}, kComplexity, kLevel);
  ASSERT_NE(board, nullptr);
  Frames(3);  // set-up, both fits
  ASSERT_EQ(Count(), kColumns * kRows);
  ASSERT_FALSE(board->HasEnd());

  Solve();
  if (HasFatalFailure()) return;
  Frames(4);
  ASSERT_TRUE(board->HasEnd());
  EXPECT_TRUE(game->HasEnd());
  EXPECT_TRUE(settings->LoadScore(kComplexity, kLevel));
  EXPECT_EQ(Ads::showCount(), 1);
  EXPECT_EQ(Log::Count("ads"), 1);
  Frames(10);
  EXPECT_EQ(Ads::showCount(), 1);
  EXPECT_EQ(Log::Count("ads"), 1);

  // The finished picture is fitted whole below the top bar, and at the
  // smallest size one world unit (100 picture pixels) is 100 screen pixels.
  const Sprite::Bounds box = PiecesBox();
  const Vec2 centre = ScreenOf(box.center()), fitted = FinishedCentre();
  EXPECT_NEAR(centre.x, fitted.x, 1e-3f);
  EXPECT_NEAR(centre.y, fitted.y, 1.0f);
  ASSERT_FLOAT_EQ(camera->orthographicSize, kScreen / 200.0f);

  const Color background{1, 0, 1, 1};
  camera->backgroundColor = background;
  CameraView view = camera->view();
  std::vector<DrawItem> world;
  SpriteRenderer::CollectAll(world);
  CpuRenderer renderer;
  renderer.Render(view, world, {});
  const std::vector<uint8_t>& frame = renderer.pixels();
  ASSERT_EQ(renderer.width(), kScreen);

  const std::shared_ptr<Texture>& picture = board->Sp->texture();
  const int pw = picture->width(), ph = picture->height();
  const std::vector<uint8_t> source = picture->GetPixels32();
  for (size_t i = 3; i < source.size(); i += 4)
    ASSERT_EQ(source[i], 255) << "an opaque picture shows its own colours over any background";
  const Vec2 s0 = ScreenOf(box.min), s1 = ScreenOf(box.max);
  ASSERT_NEAR(s1.x - s0.x, float(pw), 1e-3f);
  ASSERT_NEAR(s1.y - s0.y, float(ph), 1e-3f);

  // Pixel (x, y) shows the picture pixel under its centre.
  const int x0 = int(std::lround(s0.x)), y0 = int(std::lround(s0.y));
  int wrong = 0;
  std::ostringstream first;
  for (int y = y0 - 1; y <= y0 + ph; ++y)
    for (int x = x0 - 1; x <= x0 + pw; ++x) {
      const uint8_t* got = &frame[(size_t(y) * size_t(kScreen) + size_t(x)) * 4];
      const int px = x - x0, py = y - y0;
      const bool inside = px >= 0 && px < pw && py >= 0 && py < ph;
      uint8_t want[3] = {255, 0, 255};  // the background just outside the board
      if (inside) std::copy_n(&source[(size_t(py) * size_t(pw) + size_t(px)) * 4], 3, want);
      bool same = true;
      for (int ch = 0; ch < 3; ++ch) same = same && std::abs(int(got[ch]) - int(want[ch])) <= 2;
      if (!same && wrong++ < 5)
        first << " (" << px << ", " << py << "): got " << int(got[0]) << "," << int(got[1]) << ","
              << int(got[2]) << " want " << int(want[0]) << "," << int(want[1]) << ","
              << int(want[2]) << ";";
    }
  EXPECT_EQ(wrong, 0) << "picture pixels (from the board's lower left) that differ:" << first.str();
}

INSTANTIATE_TEST_SUITE_P(TickOrders, GameSolveTest, test::AllTickOrders(), test::OrderName);

// Solved by mouse with the sound switch on and off: every move that joins
// pieces snaps once (while sounds are on) and buzzes once, in the frame of
// its release; a move that joins nothing is silent; the move that finishes
// the picture is marked in that same frame: the light sweeps over it, the
// chime plays instead of the snap and the buzz is the longer one. Nothing
// comes in the frames after a release.
class GameFeedbackTest : public GameSolveTest {
 protected:
  void Check(bool sound) {
    engine.SetTickOrder(GetParam(), 23);
    engine.random().Seed(5);
    Prefs::Global().SetInt("sound", sound ? 1 : 0);
    EnterGame({{kColumns, kRows}}, kComplexity, kLevel);
    ASSERT_NE(board, nullptr);
    Frames(3);
    Solve();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(board->HasEnd());
    const int on = sound ? 1 : 0;
    int joining = 0;
    for (size_t i = 0; i < moves.size(); ++i) {
      const Move& m = moves[i];
      SCOPED_TRACE("move " + std::to_string(i) + " of " + std::to_string(moves.size()));
      EXPECT_EQ(m.after.snaps + m.after.chimes + m.after.buzzes, 0) << "after the release frame";
      const bool last = i + 1 == moves.size();
      EXPECT_EQ(m.finished, last);
      EXPECT_EQ(m.sweeping, last) << "the light sweeps from the frame the picture is finished";
      if (last) {
        EXPECT_LT(m.groupsAfter, m.groupsBefore);
        EXPECT_EQ(m.atRelease.snaps, 0) << "the chime, not the snap";
        EXPECT_EQ(m.atRelease.chimes, on);
        EXPECT_EQ(m.atRelease.buzzes, 1);
        EXPECT_EQ(Haptics::lastMilliseconds(), game->FinishVibrateMs);
      } else if (m.groupsAfter < m.groupsBefore) {
        ++joining;
        EXPECT_EQ(m.atRelease.snaps, on);
        EXPECT_EQ(m.atRelease.chimes, 0);
        EXPECT_EQ(m.atRelease.buzzes, 1);
      } else {
        EXPECT_EQ(m.atRelease.snaps + m.atRelease.chimes + m.atRelease.buzzes, 0)
            << "a move that joins nothing is silent";
      }
    }
    EXPECT_GE(joining, 3) << "moves that joined pieces before the last";
    // The sweep is over within a second; the end card still opens three
    // seconds after completion, not before.
    Frames(int(1.0 / kFrame));
    EXPECT_FALSE(engine.FindObjectOfType<LightSweep>()->IsRunning());
    SceneObject* next = engine.activeScene().Find("UI_PAUSE/Card/Next");
    ASSERT_NE(next, nullptr);
    Frames(int(1.8 / kFrame));
    EXPECT_FALSE(next->activeInHierarchy());
    Frames(int(0.4 / kFrame));
    EXPECT_TRUE(next->activeInHierarchy());
  }
};

TEST_P(GameFeedbackTest, JoinsSnapAndBuzzAndTheFinishIsMarkedInItsFrameWithSoundsOn) {
  Check(/*sound=*/true);
}

TEST_P(GameFeedbackTest, JoinsSnapAndBuzzAndTheFinishIsMarkedInItsFrameWithSoundsOff) {
  Check(/*sound=*/false);
}

INSTANTIATE_TEST_SUITE_P(TickOrders, GameFeedbackTest, test::AllTickOrders(), test::OrderName);

// A chosen count of 12 cuts the 256 x 192 picture 4 x 3, as the difficulty
// above does; solved, the game records its time and moves (no star: a chosen
// count is scored by its times), and the end menu shows them with the bests.
TEST_P(GameSolveTest, ChosenCountIsScoredByItsTimeAndMoves) {
  engine.SetTickOrder(GetParam(), 23);
  engine.random().Seed(5);
  Prefs::Global().SetInt("Pieces", 12);
  // Best of an earlier game of the same picture and size: fewer moves, slower.
  Prefs::Global().SetInt("best_time_1_4x3", 3600000);
  Prefs::Global().SetInt("best_moves_1_4x3", 3);
  EnterGame({{6, 4}, {9, 6}, {12, 8}}, int(Complexity::custom), kLevel);
  ASSERT_NE(board, nullptr);
  Frames(3);
  ASSERT_EQ(Count(), kColumns * kRows);
  EXPECT_EQ(game->GetGrid(), (Grid{kColumns, kRows}));

  const double started = engine.time();
  Solve();
  if (HasFatalFailure()) return;
  const double solved = engine.time();
  Frames(4);
  ASSERT_TRUE(game->HasEnd());
  Settings::Score last, best;
  ASSERT_TRUE(game->GetScore(last, best));
  EXPECT_EQ(last.moves, drags);
  EXPECT_GT(last.ms, 0);
  EXPECT_LE(last.ms, int((solved - started + 4 * kFrame) * 1000) + 1);
  EXPECT_GE(last.ms, int((solved - started - 4 * kFrame) * 1000) - 1);
  EXPECT_EQ(best.ms, last.ms);
  EXPECT_EQ(best.moves, 3);
  EXPECT_EQ(Prefs::Global().GetInt("best_time_1_4x3"), last.ms);
  EXPECT_EQ(Prefs::Global().GetInt("best_moves_1_4x3"), 3);
  for (const auto& [key, value] : Prefs::Global().All())
    EXPECT_FALSE(key.starts_with("set_")) << key;

  // The clock stopped at completion; the end menu opens after three seconds.
  Frames(int(3.5 / kFrame));
  Settings::Score later, unused;
  ASSERT_TRUE(game->GetScore(later, unused));
  EXPECT_EQ(later.ms, last.ms);
  EXPECT_EQ(board->GetPlayMilliseconds(), last.ms);
  SceneObject* score = engine.activeScene().Find("UI_PAUSE/Card/Next/Score");
  ASSERT_NE(score, nullptr);
  EXPECT_TRUE(score->activeInHierarchy());
  EXPECT_EQ(score->GetComponent<Text>()->text,
            "Time " + FormatDuration(last.ms) + " \xC2\xB7 " + std::to_string(drags) +
                " moves\nBest " + FormatDuration(last.ms) + " \xC2\xB7 3 moves");
}

// A game with both challenge options: the preview and the edge gathering
// are refused (their buttons greyed), the options go with the saved game,
// the bests are its own (the plain ones stay as they were and the tile's
// best is the plain one), and the end card marks the options.
TEST_P(GameSolveTest, ChallengeOptionsRefuseTheirAidsKeepTheirOwnBestsAndAreMarked) {
  engine.SetTickOrder(GetParam(), 23);
  engine.random().Seed(5);
  Prefs::Global().SetInt("Pieces", 12);
  Prefs::Global().SetInt("best_time_1_4x3", 3600000);
  Prefs::Global().SetInt("best_moves_1_4x3", 3);
  Prefs::Global().SetInt("Challenge", challenge::kNoPreview | challenge::kNoEdges);
  EnterGame({{6, 4}, {9, 6}, {12, 8}}, int(Complexity::custom), kLevel);
  ASSERT_NE(board, nullptr);
  Frames(3);
  EXPECT_EQ(board->Challenge, 3);
  EXPECT_EQ(Prefs::Global().GetInt("GameChallenge"), 3) << "kept with the saved game";
  auto* aids = engine.FindObjectOfType<UI_Aids>();
  ASSERT_NE(aids, nullptr);
  EXPECT_FALSE(aids->Preview->interactable);
  EXPECT_FALSE(aids->Edges->interactable);
  EXPECT_TRUE(aids->Find->interactable);
  game->SetPreview(true);
  EXPECT_FALSE(game->GetPreview());
  EXPECT_EQ(game->GatherEdges(), 0);

  Solve();
  if (HasFatalFailure()) return;
  Frames(4);
  ASSERT_TRUE(game->HasEnd());
  Settings::Score last, best;
  ASSERT_TRUE(game->GetScore(last, best));
  EXPECT_EQ(best.moves, last.moves) << "no earlier game with these options";
  EXPECT_EQ(Prefs::Global().GetInt("best_time_1_4x3_c3"), last.ms);
  EXPECT_EQ(Prefs::Global().GetInt("best_time_1_4x3"), 3600000);
  EXPECT_EQ(Prefs::Global().GetInt("best_moves_1_4x3"), 3);
  Grid grid;
  Settings::Score tile;
  ASSERT_TRUE(settings->LoadTileBest(kLevel, grid, tile));
  EXPECT_EQ(tile.ms, 3600000);

  Frames(int(3.5 / kFrame));
  SceneObject* score = engine.activeScene().Find("UI_PAUSE/Card/Next/Score");
  ASSERT_NE(score, nullptr);
  EXPECT_TRUE(score->GetComponent<Text>()->text.ends_with("\nNo preview \xC2\xB7 No edges help"))
      << score->GetComponent<Text>()->text;
}

}  // namespace
}  // namespace snapfit
