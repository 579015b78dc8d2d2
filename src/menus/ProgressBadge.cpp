/*
 * Writes a kept game's percentage into the label and activates either the badge or the object it
 * replaces, never both.
 */
#include "menus/ProgressBadge.h"

#include "platform/ui/Text.h"

namespace snapfit {

void ProgressBadge::Show(const std::optional<KeptGames::Game>& game, const std::string& prefix) {
  if (game)
    if (Text* t = Label.get()) t->text = prefix + std::to_string(game->Percent()) + " %";
  gameObject().SetActive(game.has_value());
  if (SceneObject* r = Replaces.get()) r->SetActive(!game);
}

// Show leaves the old text in the label when there is no game, hence the activeSelf test.
std::string ProgressBadge::Shown() const {
  const Text* t = Label.get();
  return t && gameObject().activeSelf() ? t->text : std::string();
}

}  // namespace snapfit
