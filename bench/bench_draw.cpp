// Drawing a large board: one frame of the GLES2 renderer in an offscreen GL
// context (SDL's offscreen driver) while one piece is dragged, with the
// frame's draw calls as a counter (the rest of the board is shown from the
// renderer's kept layer); one while the camera pans (all of it drawn); one
// in which a piece is picked up (raised to the top); and
// the whole set-up of a 10,005-piece board of the largest bundled picture
// (the cut, the pieces' set-up, the first save) followed by its first frame;
// each also at 51,300 pieces (the largest jigsaw sold) of a 4096-pixel copy;
// and a sorting tray of 2,000 of those pieces scrolled a little every frame
// (the strip's pieces in sight drawn over the kept board), beside a piece put
// into a tray and taken out again, which costs what a drag's release does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchDataFolder.h"
#include "board/Puzzle_Field.h"
#include "content/Content.h"
#include "pieces/Puzzle_obj.h"
#include "platform/backends/gl/GlRenderer.h"
#include "platform/backends/sdl/GlContext.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Screen.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "scenes/BoardTemplate.h"
#include "scenes/PieceTemplate.h"
#include "settings/Settings.h"

namespace snapfit {
namespace {

constexpr int kWidth = 540, kHeight = 960;

// The largest picture of the bundled levels, or a made-up one of the
// bundled size when none can be read.
std::shared_ptr<Sprite> LargestPicture() {
  static const std::shared_ptr<Sprite> picture = [] {
    Log::SetQuiet(true);
    std::shared_ptr<Sprite> best;
    for (const auto& s : Content::Global().LevelSprites()) {
      if (!s || !s->texture()) continue;
      if (!best || s->rect().width * s->rect().height > best->rect().width * best->rect().height)
        best = s;
    }
    if (best && best->texture()->data()) return best;
    std::vector<uint8_t> px(size_t(2048) * 1536 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 2654435761u) >> 13);
    return Sprite::Create(Texture::FromRgba(2048, 1536, std::move(px)), Rect{0, 0, 2048, 1536},
                          {0.5f, 0.5f}, 100.0f);
  }();
  return picture;
}

// The picture of the largest jigsaw sold, 51,300 pieces: the larger copy
// an own picture keeps, 4096 x 2587 pixels (cut 285 x 180), as large in the
// world as its 2048-pixel stored copy.
std::shared_ptr<Sprite> LargestSoldPicture() {
  static const std::shared_ptr<Sprite> picture = [] {
    std::vector<uint8_t> px(size_t(4096) * 2587 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 2654435761u) >> 13);
    return Sprite::Create(Texture::FromRgba(4096, 2587, std::move(px)), Rect{0, 0, 4096, 2587},
                          {0.5f, 0.5f}, 200.0f);
  }();
  return picture;
}

// The grid of about `pieces` pieces the game would use for the picture.
Vec2 GridFor(int pieces) {
  if (pieces >= 51300) return {285, 180};
  if (pieces >= 10000) return {115, 87};  // 10,005
  return {37, 27};                        // 999
}

// An engine with settings, a camera that shows the whole scatter in a
// 540 x 960 portrait screen, and a board of the largest picture not yet set up.
class BoardScene {
  bench::BenchDataFolder data_;  // first: outlives the engine

 public:
  explicit BoardScene(int pieces) {
    Screen::SetSize(kWidth, kHeight);
    settings = engine.CreateObject("Settings")->AddComponent<Settings>();
    settings->SetComplexity(Complexity::easy);
    settings->SetLevel(0);
    SceneObject* cam = engine.CreateObject("Main Camera");
    camera = cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 0, -10});
    const auto picture = pieces >= 51300 ? LargestSoldPicture() : LargestPicture();
    // The scatter reaches one picture size beyond each edge.
    const Vec2 size = picture->bounds().size();
    camera->orthographicSize =
        std::max(size.y * 1.5f, size.x * 1.5f * float(kHeight) / float(kWidth));
    SceneObject* copy = Instantiate(BoardTemplate(Content::Global().MaskSprite(), PieceTemplate()));
    board = copy->GetComponent<Puzzle_Field>();
    board->Sp = picture;
    board->SizeField = GridFor(pieces);
  }
  // The first frame: the cut, the pieces' set-up and the first save.
  void SetUp() { engine.Step(1.0 / 60); }

  Engine engine;
  Settings* settings = nullptr;
  Camera* camera = nullptr;
  Puzzle_Field* board = nullptr;

};

// An offscreen GL context and its renderer, made once for the program.
struct Gl {
  std::unique_ptr<GlContext> context;
  std::unique_ptr<GlRenderer> renderer;
  std::string error;
};

Gl& OffscreenGl() {
  static Gl gl = [] {
    Gl g;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    g.context = GlContext::Create(kWidth, kHeight, false, &g.error);
    if (g.context) g.renderer = GlRenderer::Create(&g.error);
    return g;
  }();
  return gl;
}

// Collects the scene's sprites and draws them as a frame does (the sprite
// renderers' kept list handed over by reference), waiting for the GPU to finish.
void DrawOnce(GlRenderer& renderer, const std::vector<DrawItem>& own = {}) {
  renderer.RenderKept(Camera::MainView(), FrameWorld{&own, &SpriteRenderer::Collect(), 0}, {});
  renderer.Finish();
}

// The offscreen renderer, or none with the benchmark marked skipped.
GlRenderer* RendererOrSkip(benchmark::State& state) {
  Gl& gl = OffscreenGl();
  if (!gl.renderer) state.SkipWithError(("no offscreen GL context: " + gl.error).c_str());
  return gl.renderer.get();
}

// What the last frame drew, as counters.
void CountFrame(benchmark::State& state, const GlRenderer& renderer) {
  const RenderStats& s = renderer.stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["quads"] = s.quads;
  state.counters["kept_quads"] = s.keptQuads;
}

void DrawFrameBench(benchmark::State& state) {
  GlRenderer* renderer = RendererOrSkip(state);
  if (!renderer) return;
  BoardScene scene(int(state.range(0)));
  scene.SetUp();
  DrawOnce(*renderer);  // the first frame uploads the atlas pages
  // The dragged piece: raised to the top, then moved a little every frame.
  Puzzle_obj* dragged = scene.board->GetPuzzles()[0].po.get();
  dragged->SetOwnOrder(scene.board->GetMaxSort());
  float step = 0;
  for (auto _ : state) {
    step += 0.01f;
    dragged->transform().SetPosition({step, -step, 0});
    DrawOnce(*renderer);
  }
  CountFrame(state, *renderer);
  state.counters["upload_bytes"] = double(renderer->stats().uploadBytes);
  state.counters["pieces"] = double(scene.board->GetPuzzles().size());
}

// A frame while the camera pans: every quad moves on the screen, so the kept
// layer cannot help and the whole board is drawn (a pinch or a pan).
void DrawFramePanBench(benchmark::State& state) {
  GlRenderer* renderer = RendererOrSkip(state);
  if (!renderer) return;
  BoardScene scene(int(state.range(0)));
  scene.SetUp();
  DrawOnce(*renderer);
  Transform& camera = scene.camera->transform();
  float step = 0;
  for (auto _ : state) {
    step += 0.01f;
    camera.SetPosition({step, 0, -10});
    DrawOnce(*renderer);
  }
  CountFrame(state, *renderer);
}

// A frame in which a piece is picked up: raised above every other, so that
// the draw order changes and the quads after its old place move in the
// world buffer (the frame a drag starts with). Each frame raises another.
void DrawFramePickUpBench(benchmark::State& state) {
  GlRenderer* renderer = RendererOrSkip(state);
  if (!renderer) return;
  BoardScene scene(int(state.range(0)));
  scene.SetUp();
  DrawOnce(*renderer);
  const auto& pieces = scene.board->GetPuzzles();
  int top = scene.board->GetMaxSort();
  size_t next = 0;
  for (auto _ : state) {
    next = (next + 7919) % pieces.size();
    pieces[next].po->SetOwnOrder(++top);
    DrawOnce(*renderer);
  }
  CountFrame(state, *renderer);
  state.counters["upload_bytes"] = double(renderer->stats().uploadBytes);
}

void BoardSetUpBench(benchmark::State& state) {
  Gl& gl = OffscreenGl();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<BoardScene>(int(state.range(0)));
    state.ResumeTiming();
    scene->SetUp();
    if (gl.renderer) DrawOnce(*gl.renderer);
    state.PauseTiming();
    state.counters["pieces"] = double(scene->board->GetPuzzles().size());
    if (gl.renderer) state.counters["first_uploads"] = gl.renderer->stats().uploads;
    scene.reset();
    SpriteRenderer::Collect();  // drops the pieces' dead renderers
    state.ResumeTiming();
  }
}

BENCHMARK(DrawFrameBench)
    ->Name("DrawFrame")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(51300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DrawFramePanBench)
    ->Name("DrawFramePan")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(51300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BoardSetUpBench)
    ->Name("BoardSetUp")
    ->Arg(10000)
    ->Arg(51300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DrawFramePickUpBench)
    ->Name("DrawFramePickUp")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Fills the board's trays and places its strip as a 540 x 960 portrait
// screen shows it, without the game screen.
struct TrayBench {
  static void Fill(Puzzle_Field& b, int count) {
    b.trays_.SetOpen(true);
    for (int i = 0; i < count; ++i) {
      b.trays_.Put(i, 0);
      b.sr_puzzles[size_t(i)].po->SetStowed(true);
    }
    // Above an aid bar of 125 pixels: a strip 200 pixels high, its pieces in the upper 125.
    b.strip_.SetArea({0, 125, float(kWidth), 200}, {0, 200, float(kWidth), 125});
  }
  static void Scroll(Puzzle_Field& b, float pixels) { b.ScrollTray(pixels); }
};

namespace {

// A frame of the board with a tray of state.range(0) pieces scrolled by a
// few pixels: the still board comes from the kept layer, the strip is drawn.
void TrayScrollBench(benchmark::State& state) {
  GlRenderer* renderer = RendererOrSkip(state);
  if (!renderer) return;
  BoardScene scene(10000);
  scene.SetUp();
  TrayBench::Fill(*scene.board, int(state.range(0)));
  std::vector<DrawItem> trays;
  auto frame = [&] {
    trays.clear();
    scene.board->CollectTrays(trays);
    DrawOnce(*renderer, trays);
  };
  frame();
  float direction = 7;
  for (auto _ : state) {
    const float was = scene.board->GetStrip().Scroll(0);
    TrayBench::Scroll(*scene.board, direction);
    if (scene.board->GetStrip().Scroll(0) == was) direction = -direction;  // at an end
    frame();
  }
  CountFrame(state, *renderer);
  const auto [first, last] = scene.board->GetStrip().Visible(0, int(state.range(0)));
  state.counters["tray_pieces_drawn"] = last - first;
  state.counters["pieces"] = double(scene.board->GetPuzzles().size());
}

// One piece into the tray and out again, each a move for undo with its save,
// at 10,005 pieces with 2,000 in the tray.
void TrayPutTakeBench(benchmark::State& state) {
  BoardScene scene(10000);
  scene.SetUp();
  TrayBench::Fill(*scene.board, 2000);
  const int piece = 5000;
  const Vec3 at = scene.board->GetPuzzles()[size_t(piece)].go->transform().position();
  for (auto _ : state) {
    scene.board->PutInTray(piece, 0);
    scene.board->TakeFromTray(piece, at);
  }
  state.counters["undo_records"] = double(scene.board->GetUndoCount());
}

BENCHMARK(TrayScrollBench)->Name("TrayScroll")->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(TrayPutTakeBench)->Name("TrayPutTake")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace snapfit
