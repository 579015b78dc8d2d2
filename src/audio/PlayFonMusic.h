#pragma once
// PlayFonMusic: the background-music player. The first player ever made is
// kept across scene loads; a later player of the same kind (menu or game)
// removes itself, so the music goes on without a break, and one of the other
// kind replaces the kept one. A kept player picks a random track, mutes
// itself and starts playing; Settings unmutes it when music is switched on.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace snapfit {

class PlayFonMusic final : public Component {
 public:
  // Creation: settles the kept player; a kept one picks a track and starts muted.
  void Awake() override;

  // The kept music player, or a search of the loaded scenes; logs an error
  // naming the active scene when there is none.
  static PlayFonMusic* Instance();
  // Mutes or unmutes `Music`; nothing without it.
  void SetMute(bool b);
  // Starts `Music`'s clip; nothing without `Music`.
  void PlayMusic();

  // Tests only: forgets the kept player and the cache and makes the next
  // player's kind menu again, as at the start of a run.
  static void ResetStatics();

  // The kept music player's object (its transform is the kept transform);
  // empty while there is no kept player.
  static Ref<SceneObject> musicTransform;
  // The kept (or, with none, the next) player is a menu player.
  static bool isMenu;
  // Set by the scene set-up: this is a game player (false: a menu player).
  bool isGame = false;
  // Set by the scene set-up: the source that plays the music.
  Ref<AudioSource> Music;
  // Set by the scene set-up: the tracks to choose from.
  std::vector<std::shared_ptr<AudioClip>> Musics;

 private:
  static Ref<PlayFonMusic> playFonMusic;  // cache of Instance
};

}  // namespace snapfit
