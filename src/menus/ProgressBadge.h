#pragma once
// ProgressBadge: the mark of a game in progress on a menu tile, a pill with
// the share joined ("37 %", "Go on · 37 %"). Shown while a game is kept for
// its tile, hidden otherwise; while shown, the label it stands in for (if
// any) is hidden.
#include <optional>
#include <string>

#include "board/KeptGames.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace snapfit {

class Text;

class ProgressBadge final : public Component {
 public:
  // Shows `prefix` and the game's share, or hides the badge without a game.
  void Show(const std::optional<KeptGames::Game>& game, const std::string& prefix = "");
  // The text shown, "" while hidden.
  std::string Shown() const;

  // Set by the scene set-up: the badge's text.
  Ref<Text> Label;
  // Set by the scene set-up, may be empty: what the badge takes the place of.
  Ref<SceneObject> Replaces;
};

}  // namespace snapfit
