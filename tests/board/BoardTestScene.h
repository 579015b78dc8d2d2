#pragma once
// A headless game scene for the board and piece tests: settings, a camera on
// which one world unit is one screen pixel (800 x 800 screen, centred on the
// origin), a fresh data folder, and a board copied from the board template
// with a picture whose every pixel tells its own coordinates.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "TickOrders.h"
#include "board/Puzzle_Field.h"
#include "pieces/Puzzle_obj.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Screen.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "scenes/BoardTemplate.h"
#include "scenes/PieceTemplate.h"
#include "settings/Settings.h"

namespace snapfit::boardtest {

// A frame of 1/64 s keeps the engine's clock exact in binary.
constexpr double kFrame = 1.0 / 64;
constexpr int kScreen = 800;

// RGBA8 bytes of a w x h picture whose pixel (x, y) is (x & 255, y & 255,
// (x >> 8) | (y >> 8) << 4, 255): every pixel of a picture up to 4096 x 4096
// names its own place.
inline std::vector<uint8_t> CoordinateBytes(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = uint8_t(x & 255);
      p[1] = uint8_t(y & 255);
      p[2] = uint8_t((x >> 8) | ((y >> 8) << 4));
      p[3] = 255;
    }
  return px;
}

struct Pixel {
  int x, y;
  bool operator==(const Pixel&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}

// The picture coordinates held by pixel (x, y) of a texture cut from a
// coordinate picture.
inline Pixel SourceOf(const Texture& t, int x, int y) {
  const uint8_t* p = t.data() + (size_t(y) * size_t(t.width()) + size_t(x)) * 4;
  return {p[0] | ((p[2] & 15) << 8), p[1] | ((p[2] >> 4) << 8)};
}

inline uint8_t AlphaAt(const Texture& t, int x, int y) {
  return t.data()[(size_t(y) * size_t(t.width()) + size_t(x)) * 4 + 3];
}

// The pixels of a sprite's rectangle (the cut's sprites are cells of shared
// atlas pages) as a texture of their own, for SourceOf and AlphaAt.
inline std::shared_ptr<Texture> CellOf(const std::shared_ptr<Sprite>& s) {
  const Rect r = s->rect();
  return Texture::FromRgba(
      int(r.width), int(r.height),
      s->texture()->GetPixels32(int(r.x), int(r.y), int(r.width), int(r.height)));
}

inline std::shared_ptr<Sprite> PictureSprite(int w, int h, float ppu) {
  auto t = Texture::FromRgba(w, h, CoordinateBytes(w, h));
  return Sprite::Create(t, Rect{0, 0, float(w), float(h)}, {0.5f, 0.5f}, ppu);
}

// A square tab mask of n x n pixels: a rectangular knob from the left edge,
// 3/4 of the width long and the middle half of the height tall.
inline std::shared_ptr<Sprite> BoxTabMask(int n = 48) {
  std::vector<uint8_t> px(size_t(n) * size_t(n) * 4, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      uint8_t* p = &px[(size_t(y) * size_t(n) + size_t(x)) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = (x < n * 3 / 4 && y >= n / 4 && y < n * 3 / 4) ? 255 : 0;
    }
  return Sprite::Create(Texture::FromRgba(n, n, std::move(px)), Rect{0, 0, float(n), float(n)},
                        {0.5f, 0.5f});
}

using test::ReadPlainFile;
using test::TestFolder;
using test::WritePlainFile;

// One engine with the game's shared objects; the board is added by Build.
class BoardScene {
 public:
  // `dataFolder`: an existing folder to use (and keep) as the data folder;
  // by default a fresh one is made and removed with the scene.
  explicit BoardScene(TickOrder order = TickOrder::Forward, uint64_t seed = 7,
                      std::string dataFolder = "")
      : folder(std::move(dataFolder)) {
    if (folder.empty()) {
      ownFolder = std::make_unique<TestFolder>();
      folder = ownFolder->path();
    }
    DataFolder::SetOverride(folder);
    Prefs::Global().DeleteAll();
    Settings::ResetStatics();
    Log::SetQuiet(true);
    Log::Clear();
    Screen::SetSize(kScreen, kScreen);
    engine.SetTickOrder(order, seed);
    engine.random().Seed(seed);
    settings = engine.CreateObject("Settings")->AddComponent<Settings>();
    SceneObject* cam = engine.CreateObject("Main Camera");
    camera = cam->AddComponent<Camera>();
    camera->orthographicSize = kScreen / 2.0f;
    cam->transform().SetPosition({0, 0, -10});
    settings->SetComplexity(Complexity::easy);
    settings->SetLevel(0);
  }
  ~BoardScene() {
    BackgroundWriter::Global().Flush();  // nothing lands in the folder once it is gone
    Settings::ResetStatics();
    DataFolder::SetOverride("");
    ownFolder.reset();
    Log::SetQuiet(false);
  }
  BoardScene(const BoardScene&) = delete;
  BoardScene& operator=(const BoardScene&) = delete;

  // Copies the board template with a w x h coordinate picture cut into a
  // columns x rows grid and runs the first frame (cut, restore, save, piece
  // set-up); `piece`: another piece template than the game's.
  Puzzle_Field* Build(float columns, float rows, int w, int h, float ppu = 100,
                      std::shared_ptr<Sprite> mask = BoxTabMask(), PrefabRef piece = nullptr) {
    SceneObject* copy =
        Instantiate(BoardTemplate(std::move(mask), piece ? std::move(piece) : PieceTemplate()));
    board = copy->GetComponent<Puzzle_Field>();
    board->Sp = PictureSprite(w, h, ppu);
    board->SizeField = {columns, rows};
    engine.Step(kFrame);
    return board;
  }

  const ListPuzzle& Entry(int r, int c) const {
    const int nx = int(board->SizeField.x);
    return board->GetPuzzles().at(size_t(r * nx + c));
  }
  Puzzle_obj* Piece(int r, int c) const { return Entry(r, c).po.get(); }
  Puzzle_obj* Piece(size_t k) const { return board->GetPuzzles().at(k).po.get(); }
  size_t Count() const { return board->GetPuzzles().size(); }

  // Screen pixel of a world point.
  Vec2 Screen(Vec3 world) const { return camera->WorldToScreenPoint(world).xy(); }
  Vec2 ScreenOf(const Puzzle_obj* p) const { return Screen(p->transform().position()); }

  // Places a piece in world space and refreshes its body rectangle.
  static void Place(Puzzle_obj* p, Vec3 world) {
    p->transform().SetPosition(world);
    p->UpdPoints();
  }

  void Push(InputEvent::Kind kind, Vec2 at, int id = 0) { engine.PushInput({kind, at, id}); }
  // One frame; the files it saved in the background are on disk after it.
  void Step(double dt = kFrame) {
    engine.Step(dt);
    BackgroundWriter::Global().Flush();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // Mouse press, one frame, and release, one frame, at the same point.
  void Press(Vec2 at, double dt = kFrame) {
    Push(InputEvent::Kind::MouseDown, at);
    Step(dt);
  }
  void Release(Vec2 at, double dt = kFrame) {
    Push(InputEvent::Kind::MouseUp, at);
    Step(dt);
  }
  void Click(Vec2 at) {
    Press(at);
    Release(at);
  }

  std::string SavePath() const { return Puzzle_Field::SavePath(); }

  std::string folder;
  std::unique_ptr<TestFolder> ownFolder;  // set when the scene made its own data folder
  Engine engine;
  Settings* settings = nullptr;
  Camera* camera = nullptr;
  Puzzle_Field* board = nullptr;
};

using test::AllTickOrders;
using test::OrderName;

}  // namespace snapfit::boardtest
