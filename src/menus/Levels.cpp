#include "menus/Levels.h"

#include "menus/AddPicture.h"
#include "menus/LevelSelect.h"
#include "platform/ui/Button.h"
#include "settings/Settings.h"

namespace snapfit {

void Levels::Start() {
  settings = Settings::Instance();
  const int count = int(settings->SpriteLevels.size());
  for (int i = 0; i < count; ++i) {
    // The copy is made under the container directly, so it keeps the
    // template's local placement and the container lays it out.
    SceneObject* tile = Instantiate(ObjLevel, ParentPanel.get());
    auto* select = tile->GetComponent<LevelSelect>();
    select->levelID = i;
    select->PanelComplexity = PanelComplexitis;
    select->Owner = Adder;
  }
  if (ObjAdd) {
    SceneObject* tile = Instantiate(ObjAdd, ParentPanel.get());
    if (Button* button = tile ? tile->GetComponent<Button>() : nullptr) {
      button->onClick.RemoveAllListeners();
      Ref<AddPicture> adder = Adder;
      button->onClick.AddListener([adder] {
        if (AddPicture* a = adder.get()) a->OpenAdd();
      });
    }
  }
}

}  // namespace snapfit
