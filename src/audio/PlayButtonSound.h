#pragma once
// PlayButtonSound: the click-sound player every control asks to click, and
// the game's other short sounds (pieces snapping together, a finished
// picture), muted with the click by the sound switch. The kept-player rule
// is that of PlayFonMusic, with its own class-wide fields: the first player
// is kept across scene loads, a later one of the same kind removes itself,
// one of the other kind replaces the kept one.
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace snapfit {

class PlayButtonSound final : public Component {
 public:
  // Creation: settles the kept player.
  void Awake() override;

  // The kept click player, or a search of the loaded scenes; logs an error
  // naming the active scene when there is none.
  static PlayButtonSound* Instance();
  // Mutes or unmutes `Sound`, `Snap` and `Finish` (those that exist).
  void SetMute(bool b);
  // Plays the click from its beginning: a click still sounding is stopped
  // first, so clicks restart and never overlap.
  void PlaySound();
  // The snap of pieces joining, and the chime of a finished picture, each
  // from its beginning; while muted they do not start at all (their sources
  // must exist).
  void PlaySnap();
  void PlayFinish();

  // Tests only: forgets the kept player and the cache and makes the next
  // player's kind menu again, as at the start of a run.
  static void ResetStatics();

  // The kept click player's object; empty while there is no kept player.
  static Ref<SceneObject> musicTransform;
  // The kept (or, with none, the next) player is a menu player.
  static bool isMenu;
  // Set by the scene set-up: this is a game player (false: a menu player).
  bool isGame = false;
  // Set by the scene set-up: the source that plays the click.
  Ref<AudioSource> Sound;
  // Set by the scene set-up, may be empty: the sources of the snap and the chime.
  Ref<AudioSource> Snap;
  Ref<AudioSource> Finish;

 private:
  static Ref<PlayButtonSound> playButtonSound;  // cache of Instance
};

}  // namespace snapfit
