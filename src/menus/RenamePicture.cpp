/*
 * Runs the rename panel from the tile's request to the stored title. Ask remembers the tile and
 * its picture's id and starts the field; Save stores the text under that id and refreshes the
 * tile, while Cancel only closes. Both end in Close, which forgets the tile and the id, so they do
 * nothing unless the panel is open.
 */
#include "menus/RenamePicture.h"

#include "audio/PlayButtonSound.h"
#include "menus/LevelSelect.h"
#include "platform/core/Log.h"
#include "platform/gfx/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "settings/PictureStore.h"
#include "settings/Settings.h"

namespace snapfit {

// kRefusedHint spells out 40 as text, so a changed limit stops the build until the hint is changed
// too.
static_assert(PictureStore::kMaxTitleChars == 40, "kRefusedHint names the limit");

void RenamePicture::Start() {
  playButtonSound = PlayButtonSound::Instance();
  settings = Settings::Instance();
  if (Button* save = SaveButton.get()) {
    save->onClick.RemoveAllListeners();
    save->onClick.AddListener([this] {
      Click();
      Save();
    });
  }
  if (Button* cancel = CancelButton.get()) {
    cancel->onClick.RemoveAllListeners();
    cancel->onClick.AddListener([this] {
      Click();
      Cancel();
    });
  }
  if (TextField* field = Field.get()) {
    field->onAccept.RemoveAllListeners();
    // The accepted text is ignored because Save reads the field itself, as it does for the button.
    field->onAccept.AddListener([this](const std::string&) { Save(); });
    field->onCancel.RemoveAllListeners();
    field->onCancel.AddListener([this] { Cancel(); });
  }
  if (SceneObject* panel = PanelRename.get()) panel->SetActive(false);
}

void RenamePicture::Update() {
  const TextField* field = Field.get();
  Text* hint = Hint.get();
  if (asking() && field && hint && field->edit().refusedSome()) hint->text = kRefusedHint;
}

void RenamePicture::Click() {
  if (PlayButtonSound* p = playButtonSound.get()) p->PlaySound();
}

bool RenamePicture::asking() const {
  const SceneObject* panel = PanelRename.get();
  return panel && panel->activeSelf();
}

void RenamePicture::Ask(LevelSelect* tile) {
  Settings* s = settings.get();
  // A null id, as for a picture that is not the player's own, leaves the panel shut. A found id is
  // also what vouches for levelID as the index into SpriteLevels below, which has no range check
  // of its own.
  const std::string* id = s && tile ? s->OwnIdOf(tile->levelID) : nullptr;
  TextField* field = Field.get();
  if (!id || !field) return;
  Click();
  tile_ = tile;
  id_ = *id;
  const std::shared_ptr<Sprite>& sprite = s->SpriteLevels[size_t(tile->levelID)];
  if (SceneObject* panel = PanelRename.get()) panel->SetActive(true);
  if (Text* hint = Hint.get()) hint->text = kHint;
  field->Begin(sprite ? sprite->name : std::string(), PictureStore::kMaxTitleChars);
}

void RenamePicture::Save() {
  TextField* field = Field.get();
  if (!asking() || !field) return;
  const std::string title = field->text();
  if (!PictureStore::Global().Rename(id_, title)) {
    Log::Error("RenamePicture: " + id_ + " keeps its title; the panel stays open");
    if (Text* hint = Hint.get()) hint->text = "The title could not be stored.";
    // If the field has stopped editing by now, it starts again with the refused title, so the
    // player can retry without retyping.
    if (!field->editing()) field->Begin(title, PictureStore::kMaxTitleChars);
    return;
  }
  if (LevelSelect* tile = tile_.get()) tile->ShowTitle();
  Close();
}

void RenamePicture::Cancel() {
  if (!asking()) return;
  Close();
}

void RenamePicture::Close() {
  if (TextField* field = Field.get()) field->End();
  if (SceneObject* panel = PanelRename.get()) panel->SetActive(false);
  tile_ = nullptr;
  id_.clear();
}

}  // namespace snapfit
