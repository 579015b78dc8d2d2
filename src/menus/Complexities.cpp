/*
 * Builds the difficulty tiles from the grid sizes in Settings, then keeps the picture's name in
 * step with the stored level. Start fills the panel once; after that Update compares the stored
 * level with named_level and calls UpdPictureName only on a difference.
 */
#include "menus/Complexities.h"

#include "menus/ComplexitySelect.h"
#include "menus/CountSelect.h"
#include "menus/LevelSelect.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "settings/LOADING.h"
#include "settings/Settings.h"

namespace snapfit {

void Complexities::Start() {
  settings = Settings::Instance();
  const int count = int(settings->SizeFieldComplexity.size());
  for (int i = 0; i < count; ++i) {
    SceneObject* tile = Instantiate(ObjCompl, &gameObject());
    auto* select = tile->GetComponent<ComplexitySelect>();
    // The position in SizeFieldComplexity doubles as the difficulty, and ComplexitySelect indexes
    // the same list with it: three sizes give tiles 0, 1 and 2.
    select->complexityID = Complexity(i);
    select->load = load;
  }
  if (ObjCount) {
    SceneObject* card = Instantiate(ObjCount, &gameObject());
    if (auto* select = card ? card->GetComponent<CountSelect>() : nullptr) select->load = load;
  }

  // Back and the toggle change no sound: the overlay just closes, the option
  // is just stored.
  Back->onClick.RemoveAllListeners();
  Back->onClick.AddListener([this] { gameObject().parent()->SetActive(false); });

  TrPovorot->onValueChanged.RemoveAllListeners();
  TrPovorot->onValueChanged.AddListener([this](bool) { settings->SetPovorot(TrPovorot->isOn()); });
  // The handler is attached already, so a change here stores the same value back.
  TrPovorot->SetIsOn(settings->GetPovorot());

  load->gameObject().SetActive(false);
  UpdPictureName();
  gameObject().parent()->SetActive(false);
}

void Complexities::Update() {
  if (settings && settings->GetLevel() != named_level) UpdPictureName();
}

void Complexities::UpdPictureName() {
  // Recorded before the early return, so a panel without PictureName doesn't repeat this call each
  // frame.
  named_level = settings->GetLevel();
  Text* text = PictureName.get();
  if (!text) return;
  const auto& levels = settings->SpriteLevels;
  // Level -1, an index past the end or an empty sprite entry gives a blank title. With five
  // levels, 0 to 4 can be shown.
  const bool known = named_level >= 0 && named_level < int(levels.size()) && levels[size_t(named_level)];
  text->text =
      known ? LevelSelect::ShownTitle(*text, levels[size_t(named_level)]->name, named_level) : "";
}

}  // namespace snapfit
