// libFuzzer target: the whole restore path. The input's bytes are GAME.xml
// for a 6 x 4 board of the first level at the easy difficulty with the
// resume flag set; its last 24 bytes (when it has that many) are also read
// as presses, drags and releases after the board's set-up. Whatever the
// file holds, the set-up goes on, no piece leaves the finite range, and the
// file every save writes reads back.
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "board/Puzzle_Field.h"
#include "board/XmlPuzzlesSave.h"
#include "pieces/Puzzle_obj.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Screen.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/Texture.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "scenes/BoardTemplate.h"
#include "scenes/PieceTemplate.h"
#include "settings/Settings.h"

namespace {

using namespace snapfit;

constexpr int kScreen = 800;
constexpr double kFrame = 1.0 / 64;
constexpr size_t kPressBytes = 24;

// A small picture (cells of 24 pixels, quick to cut) of the bundled levels'
// size in world units, about 12 x 8.
std::shared_ptr<Sprite> Picture() {
  static const std::shared_ptr<Sprite> sprite = [] {
    constexpr int w = 144, h = 96;
    std::vector<uint8_t> px(size_t(w) * h * 4, 255);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = uint8_t(i / 4 % 251);
    return Sprite::Create(Texture::FromRgba(w, h, std::move(px)), Rect{0, 0, w, h}, {0.5f, 0.5f},
                          12.0f);
  }();
  return sprite;
}

std::shared_ptr<Sprite> Mask() {
  static const std::shared_ptr<Sprite> sprite = [] {
    constexpr int n = 32;
    std::vector<uint8_t> px(size_t(n) * n * 4, 255);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        px[(size_t(y) * n + size_t(x)) * 4 + 3] =
            x < n * 3 / 4 && y >= n / 4 && y < n * 3 / 4 ? 255 : 0;
    return Sprite::Create(Texture::FromRgba(n, n, std::move(px)), Rect{0, 0, n, n}, {0.5f, 0.5f});
  }();
  return sprite;
}

void CheckSavedFile() {
  std::string text, error;
  if (!ReadFile(Puzzle_Field::SavePath(), text, &error)) std::abort();
  XmlPuzzlesSave doc;
  if (!DeserializeXmlPuzzlesSave(text, doc, error)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Log::SetQuiet(true);
  Log::Clear();
  DataFolder::SetOverride(fuzz::Folder());
  Prefs::Global().DeleteAll();
  Settings::ResetStatics();
  Screen::SetSize(kScreen, kScreen);
  if (!WriteFileAtomic(Puzzle_Field::SavePath(),
                       std::string_view(reinterpret_cast<const char*>(data), size)))
    std::abort();
  {
    Engine engine;
    engine.random().Seed(1);
    Settings* settings = engine.CreateObject("Settings")->AddComponent<Settings>();
    SceneObject* cam = engine.CreateObject("Main Camera");
    Camera* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 5;
    cam->transform().SetPosition({0, 0, -10});
    settings->SetComplexity(Complexity::easy);
    settings->SetLevel(0);
    settings->SetLoading(true);
    SceneObject* copy = Instantiate(BoardTemplate(Mask(), PieceTemplate()));
    Puzzle_Field* board = copy->GetComponent<Puzzle_Field>();
    board->Sp = Picture();
    board->SizeField = {6, 4};
    engine.Step(kFrame);  // cut, restore, save
    CheckSavedFile();

    // Presses, drags and releases from the input's last bytes: three bytes
    // each, a kind and a point on (or well off) the screen.
    if (size >= kPressBytes) {
      const uint8_t* p = data + size - kPressBytes;
      for (size_t i = 0; i + 3 <= kPressBytes; i += 3) {
        const Vec2 at{(float(p[i + 1]) - 32) * 4.5f, (float(p[i + 2]) - 32) * 4.5f};
        using K = InputEvent::Kind;
        static constexpr K kKinds[] = {K::MouseDown, K::MouseMove, K::MouseUp, K::TouchBegan,
                                       K::TouchMoved, K::TouchEnded, K::MouseMove, K::MouseUp};
        engine.PushInput({kKinds[p[i] % 8], at, 0});
        engine.Step(kFrame);
        engine.Step(kFrame);
      }
      engine.DeliverPause(true);
    }
    for (const ListPuzzle& lp : board->GetPuzzles()) {
      const Puzzle_obj* po = lp.po.get();
      if (!po) continue;
      const Vec3 at = po->transform().position();
      if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) std::abort();
    }
    CheckSavedFile();
    engine.Shutdown();
  }
  Settings::ResetStatics();
  return 0;
}
