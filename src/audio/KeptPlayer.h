#pragma once
// The rule both audio players follow on creation, each class with its own
// class-wide fields: at most one kept player survives scene loads; a player
// of the other kind than the kept one replaces it, one of the same kind
// removes itself.
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace snapfit {

// Settles whether the player on `self` becomes the kept player. `keptObject`
// is the class's kept player object (empty while there is none), `isMenu`
// the kind of the kept (or next) player. Returns false when `self` has been
// marked for destruction.
inline bool SettleKeptPlayer(SceneObject& self, bool isGame, Ref<SceneObject>& keptObject,
                             bool& isMenu) {
  if (isGame == isMenu) {  // a game player while the kept one is a menu player, or the reverse
    if (SceneObject* kept = keptObject.get()) Destroy(kept);
    keptObject.reset();
    isMenu = !isGame;
  }
  if (keptObject) {
    Destroy(&self);
    return false;
  }
  DontDestroyOnLoad(&self);
  keptObject = &self;
  return true;
}

}  // namespace snapfit
