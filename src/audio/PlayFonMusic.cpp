/*
 * Settles which music player survives, then gives that one a random track and starts it muted.
 */
#include "audio/PlayFonMusic.h"

#include "audio/KeptPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace snapfit {

Ref<SceneObject> PlayFonMusic::musicTransform;
bool PlayFonMusic::isMenu = true;
Ref<PlayFonMusic> PlayFonMusic::playFonMusic;

void PlayFonMusic::Awake() {
  // A player marked for destruction stops here, so it neither picks a track nor starts a second
  // one.
  if (!SettleKeptPlayer(gameObject(), isGame, musicTransform, isMenu)) return;
  if (!Musics.empty() && Music)
    Music->SetClip(Musics[size_t(Random::Range(0, int(Musics.size())))]);
  // Muted before playing, so nothing is heard until it is unmuted.
  SetMute(true);
  PlayMusic();
}

PlayFonMusic* PlayFonMusic::Instance() {
  return LookupInstance(playFonMusic, "Error PlayFonMusic script class not found in scene ");
}

void PlayFonMusic::SetMute(bool b) {
  if (Music) Music->SetMute(b);
}

void PlayFonMusic::PlayMusic() {
  if (Music) Music->Play();
}

void PlayFonMusic::ResetStatics() {
  musicTransform.reset();
  isMenu = true;
  playFonMusic.reset();
}

}  // namespace snapfit
