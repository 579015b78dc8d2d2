#pragma once
// The real game scene on a board of a chosen grid, headless and without
// drawing, for the benchmarks: a fresh temporary folder holds the data folder
// and a copy of the bundled assets (links to the real files) whose
// content.json sets the chosen grid as the "heavy" size; the stored choice is
// the first picture at heavy with the help already seen; the program's own
// scenes are registered and "GAME" is entered through the start-up scene, as
// `snapfit --scene GAME` does, on a 540 x 960 screen.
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
#include "platform/storage/Prefs.h"
#include "scenes/GameScenes.h"
#include "settings/Settings.h"

namespace snapfit::bench {

class GameBoard {
 public:
  // `enter`: false leaves the engine in the start-up scene, for a benchmark
  // that times the game's load itself.
  GameBoard(int columns, int rows, bool enter = true) {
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
    content["sizes"][2]["columns"] = columns;
    content["sizes"][2]["rows"] = rows;
    std::ofstream(assets / "content.json") << content.dump(2);

    Log::SetQuiet(true);
    SetAudioDevice(std::make_unique<SilentAudioDevice>());
    DataFolder::SetOverride(data.string());
    Prefs::Global().DeleteAll();
    ResetStatics();
    Content::UseRoot(assets.string());
    Screen::SetSize(540, 960);
    Prefs::Global().SetInt("FirstStart", 1);
    Prefs::Global().SetInt("Complexity", 2);
    Prefs::Global().SetInt("Level", 0);

    RegisterGameScenes(engine);
    engine.LoadScene(kStartScene);
    if (!enter) return;
    engine.LoadScene(kGameScene);
    for (int i = 0; i < 3; ++i) engine.Step(kFrame);  // cut, save, piece set-up, view fit
    board = engine.FindObjectOfType<Puzzle_Field>();
  }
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

}  // namespace snapfit::bench
