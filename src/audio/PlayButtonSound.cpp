/*
 * Restarts short sounds on up to three sources, while the class-wide fields decide which player
 * outlives a scene load.
 */
#include "audio/PlayButtonSound.h"

#include "audio/KeptPlayer.h"
#include "platform/core/Engine.h"

namespace snapfit {

Ref<SceneObject> PlayButtonSound::musicTransform;
bool PlayButtonSound::isMenu = true;
Ref<PlayButtonSound> PlayButtonSound::playButtonSound;

// If the first player is a game player, isGame equals the initial isMenu (both true), so isMenu
// turns false and the player is kept.
void PlayButtonSound::Awake() { SettleKeptPlayer(gameObject(), isGame, musicTransform, isMenu); }

PlayButtonSound* PlayButtonSound::Instance() {
  return LookupInstance(playButtonSound, "Error script class PlayButtonSound not found in scene ");
}

namespace {

// Starts `source` from its beginning (a sound still playing restarts).
void Restart(AudioSource& source) {
  if (source.isPlaying()) source.Stop();
  source.Play();
}

}  // namespace

void PlayButtonSound::SetMute(bool b) {
  for (const Ref<AudioSource>* source : {&Sound, &Snap, &Finish})
    if (AudioSource* s = source->get()) s->SetMute(b);
}

void PlayButtonSound::PlaySound() {
  if (AudioSource* s = Sound.get()) Restart(*s);
}

void PlayButtonSound::PlaySnap() {
  // The mute test stands here and in PlayFinish only; PlaySound restarts the click even on a muted
  // source.
  if (AudioSource* s = Snap.get(); s && !s->mute()) Restart(*s);
}

void PlayButtonSound::PlayFinish() {
  if (AudioSource* s = Finish.get(); s && !s->mute()) Restart(*s);
}

void PlayButtonSound::ResetStatics() {
  musicTransform.reset();
  isMenu = true;
  playButtonSound.reset();
}

}  // namespace snapfit
