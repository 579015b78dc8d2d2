#pragma once
// The real game scene on a board of a chosen grid, headless and without
// drawing, for the benchmarks: a fresh temporary folder holds the data folder
// and a copy of the bundled assets (links to the real files) whose
// content.json sets the chosen grid as the "heavy" size; the stored choice is
// the first picture at heavy with the help already seen; the program's own
// scenes are registered and "GAME" is entered through the start-up scene, as
// `snapfit --scene GAME` does, on a 540 x 960 screen. Or the same with an own
// picture of a chosen size, added to the data folder as the player adds one
// (with its larger copy), at a chosen count of the count card.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "audio/PlayButtonSound.h"
#include "audio/PlayFonMusic.h"
#include "board/Puzzle_Field.h"
#include "content/Content.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Screen.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PictureImport.h"
#include "platform/storage/Prefs.h"
#include "scenes/GameScenes.h"
#include "settings/PictureStore.h"
#include "settings/Settings.h"

namespace snapfit::bench {

class GameBoard {
 public:
  struct OwnPicture {
    int width, height, count;
  };
  // `scene`: the scene entered after the start-up one (the game's by default).
  GameBoard(int columns, int rows, const char* scene = kGameScene)
      : GameBoard(columns, rows, nullptr, scene) {}
  explicit GameBoard(OwnPicture own) : GameBoard(0, 0, &own, kGameScene) {}

 private:
  GameBoard(int columns, int rows, const OwnPicture* own, const char* scene) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "snapfit-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder_ = pattern;
    const fs::path assets = fs::path(folder_) / "assets", data = fs::path(folder_) / "data";
    fs::create_directories(assets);
    fs::create_directories(data);
    const fs::path real = Content::DefaultRoot();
    for (const auto& entry : fs::directory_iterator(real))
      if (entry.path().filename() != "content.json")
        fs::create_symlink(entry.path(), assets / entry.path().filename());
    nlohmann::json content;
    std::ifstream(real / "content.json") >> content;
    if (!own) {
      content["sizes"][2]["columns"] = columns;
      content["sizes"][2]["rows"] = rows;
    }
    std::ofstream(assets / "content.json") << content.dump(2);
    if (own) {
      // A photo with a different colour at every few pixels.
      std::vector<uint8_t> px(size_t(own->width) * size_t(own->height) * 4);
      for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i / 8 * 2654435761u) >> 13);
      const std::vector<uint8_t> jpg = EncodeJpeg(own->width, own->height, px.data(), 90);
      PictureStore((data / "pictures").string())
          .Add(std::string(jpg.begin(), jpg.end()), "bench.jpg");
    }

    Log::SetQuiet(true);
    SetAudioDevice(std::make_unique<SilentAudioDevice>());
    DataFolder::SetOverride(data.string());
    Prefs::Global().DeleteAll();
    ResetStatics();
    Content::UseRoot(assets.string());
    Screen::SetSize(540, 960);
    Prefs::Global().SetInt("FirstStart", 1);
    Prefs::Global().SetInt("Complexity", own ? int(Complexity::custom) : 2);
    Prefs::Global().SetInt("Level", own ? int(Content::Global().list().levels().size()) : 0);
    if (own) Prefs::Global().SetInt("Pieces", own->count);

    RegisterGameScenes(engine);
    engine.LoadScene(kStartScene);
    engine.LoadScene(scene);
    for (int i = 0; i < 3; ++i) engine.Step(kFrame);  // cut, save, piece set-up, view fit
    board = engine.FindObjectOfType<Puzzle_Field>();
  }

 public:
  ~GameBoard() {
    ResetStatics();
    Prefs::Global().DeleteAll();
    Content::UseRoot(Content::DefaultRoot());
    DataFolder::SetOverride("");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  GameBoard(const GameBoard&) = delete;
  GameBoard& operator=(const GameBoard&) = delete;

  size_t pieces() const { return board ? board->GetPuzzles().size() : 0; }
  // Screen pixel of a world point through the main camera.
  Vec2 Screen(Vec3 world) const {
    Camera* camera = Camera::main();
    return camera ? camera->WorldToScreenPoint(world).xy() : Vec2{0, 0};
  }

  static constexpr double kFrame = 1.0 / 60;
  Engine engine;
  Puzzle_Field* board = nullptr;

 private:
  static void ResetStatics() {
    Settings::ResetStatics();
    PlayFonMusic::ResetStatics();
    PlayButtonSound::ResetStatics();
  }
  std::string folder_;
};

// The grids of the benchmarks: the picture's 4:3 cut into about 1,000 and
// about 10,000 pieces (37 x 27 = 999, 115 x 87 = 10,005).
struct BoardGrid {
  int columns, rows;
};
inline BoardGrid GridFor(long pieces) { return pieces >= 10000 ? BoardGrid{115, 87} : BoardGrid{37, 27}; }

// The largest count of the count card on an own photo of 4096 x 2587 pixels
// (the shape of the largest jigsaw sold, 51,300 pieces as 285 x 180): its
// larger copy cut 281 x 178, 50,018 pieces.
inline constexpr GameBoard::OwnPicture kLargestCount{4096, 2587, 50000};

}  // namespace snapfit::bench
