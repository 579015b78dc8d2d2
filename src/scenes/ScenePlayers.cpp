/*
 * Sets up the sound objects of a scene: each function creates one root object, adds its
 * AudioSources and a player component, and wires the sources and the clips from Content into the
 * player.
 */
#include "scenes/ScenePlayers.h"

#include <memory>
#include <utility>

#include "audio/PlayButtonSound.h"
#include "audio/PlayFonMusic.h"
#include "content/Content.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

namespace snapfit {
namespace {
constexpr float kMusicVolume = 0.6f;  // under the clicks
}  // namespace

PlayFonMusic* AddMusicPlayer(Scene& scene, bool isGame) {
  SceneObject* obj = scene.CreateObject("Music");
  auto* source = obj->AddComponent<AudioSource>();
  source->SetLoop(true);
  source->SetVolume(kMusicVolume);
  auto* player = obj->AddComponent<PlayFonMusic>();
  // Set after AddComponent has returned, so code that runs while the component is being added
  // cannot see the kind yet.
  player->isGame = isGame;
  player->Music = source;
  player->Musics = Content::Global().MusicClips(isGame);
  return player;
}

PlayButtonSound* AddClickPlayer(Scene& scene, bool isGame) {
  SceneObject* obj = scene.CreateObject("ButtonSound");
  // Each call adds one more AudioSource to the same object, so click, snap and finish each keep
  // their own clip.
  auto clipSource = [obj](std::shared_ptr<AudioClip> clip) {
    auto* source = obj->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    return source;
  };
  const Content& content = Content::Global();
  auto* player = obj->AddComponent<PlayButtonSound>();
  player->isGame = isGame;
  player->Sound = clipSource(content.ClickClip());
  // The game's sounds ride on the kept click player, so the sound switch
  // mutes them with the click.
  player->Snap = clipSource(content.SnapClip());
  player->Finish = clipSource(content.FinishClip());
  return player;
}

}  // namespace snapfit
