/*
 * Holds the click player's class-wide state and forwards mute and play requests to its source,
 * doing nothing when there is none.
 */
#include "audio/PlayButtonSound.h"

#include "audio/KeptPlayer.h"
#include "platform/core/Engine.h"

namespace snapfit {

Ref<SceneObject> PlayButtonSound::musicTransform;
// With nothing kept, a first game player turns this false in SettleKeptPlayer and is then kept
// itself.
bool PlayButtonSound::isMenu = true;
Ref<PlayButtonSound> PlayButtonSound::playButtonSound;

void PlayButtonSound::Awake() { SettleKeptPlayer(gameObject(), isGame, musicTransform, isMenu); }

PlayButtonSound* PlayButtonSound::Instance() {
  return LookupInstance(playButtonSound, "Error script class PlayButtonSound not found in scene ");
}

void PlayButtonSound::SetMute(bool b) {
  if (Sound) Sound->SetMute(b);
}

void PlayButtonSound::PlaySound() {
  if (!Sound) return;
  if (Sound->isPlaying()) Sound->Stop();
  Sound->Play();
}

void PlayButtonSound::ResetStatics() {
  musicTransform.reset();
  isMenu = true;
  playButtonSound.reset();
}

}  // namespace snapfit
