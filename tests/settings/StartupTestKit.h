#pragma once
// A fixture for the start-up components: a fresh engine with a fixed clock,
// an empty preference store, the class-wide fields of Settings and the audio
// players reset, a silent audio device the test can read, and builders for
// the start-up scene's objects with small content (10 one-pixel pictures,
// three grid sizes, two backgrounds).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/PlayButtonSound.h"
#include "audio/PlayFonMusic.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/services/Ads.h"
#include "platform/storage/Prefs.h"
#include "settings/Settings.h"

namespace snapfit::startup_test {

constexpr double kFrame = 1.0 / 60;

inline std::shared_ptr<Sprite> TinySprite(const std::string& name) {
  auto sprite = Sprite::Create(Texture::Create(1, 1), Rect{0, 0, 1, 1}, Vec2{0.5f, 0.5f});
  sprite->name = name;
  return sprite;
}

// A settings component with `levels` pictures, three sizes and two backgrounds.
inline Settings* AddSettings(Scene& scene, int levels = 10) {
  auto* s = scene.CreateObject("Settings")->AddComponent<Settings>();
  for (int i = 0; i < levels; ++i)
    s->SpriteLevels.push_back(TinySprite("level" + std::to_string(i)));
  s->SizeFieldComplexity = {{6, 4}, {9, 6}, {12, 8}};
  s->SpriteBackgrounds = {TinySprite("bg0"), TinySprite("bg1")};
  return s;
}

inline PlayFonMusic* AddMusic(Scene& scene, bool isGame) {
  SceneObject* obj = scene.CreateObject(isGame ? "GameMusic" : "Music");
  auto* source = obj->AddComponent<AudioSource>();
  auto* p = obj->AddComponent<PlayFonMusic>();
  p->isGame = isGame;
  p->Music = source;
  p->Musics = {AudioClip::Create(isGame ? "game.ogg" : "menu.ogg", AudioClip::LoadType::Streaming)};
  return p;
}

inline PlayButtonSound* AddClick(Scene& scene, bool isGame) {
  SceneObject* obj = scene.CreateObject(isGame ? "GameClick" : "ButtonSound");
  auto* source = obj->AddComponent<AudioSource>();
  source->SetClip(AudioClip::Create("click.wav", AudioClip::LoadType::InMemory));
  auto* p = obj->AddComponent<PlayButtonSound>();
  p->isGame = isGame;
  p->Sound = source;
  return p;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::Global().DeleteAll();
    Settings::ResetStatics();
    PlayFonMusic::ResetStatics();
    PlayButtonSound::ResetStatics();
    Ads::ResetCounts();
    auto device = std::make_unique<SilentAudioDevice>();
    silent = device.get();
    SetAudioDevice(std::move(device));
    Log::Clear();
  }
  void TearDown() override {
    Prefs::Global().DeleteAll();
    Settings::ResetStatics();
    PlayFonMusic::ResetStatics();
    PlayButtonSound::ResetStatics();
  }

  // Registers `name` with `setup` and opens it at once.
  void Open(const std::string& name, std::function<void(Scene&)> setup) {
    engine.RegisterScene(name, {std::move(setup)});
    engine.LoadScene(name);
  }
  // Opens a scene holding a settings component (and the two players when
  // `withPlayers`), returns the settings component.
  Settings* OpenSettingsScene(bool withPlayers = true, int levels = 10) {
    Settings* made = nullptr;
    Open("Start", [&made, withPlayers, levels](Scene& s) {
      made = AddSettings(s, levels);
      if (withPlayers) {
        AddMusic(s, false);
        AddClick(s, false);
      }
    });
    return made;
  }
  // Steps frames of 1/60 s until game time reaches `t`.
  void RunUntil(double t) {
    while (engine.time() + 1e-9 < t) engine.Step(kFrame);
  }

  Prefs& prefs() { return Prefs::Global(); }

  Engine engine;
  SilentAudioDevice* silent = nullptr;
};

}  // namespace snapfit::startup_test
