#include "menus/Levels.h"

#include <algorithm>

#include "menus/AddPicture.h"
#include "menus/DailyTile.h"
#include "menus/LevelSelect.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiTree.h"
#include "settings/Settings.h"

namespace snapfit {

void Levels::Start() {
  settings = Settings::Instance();
  if (ObjDaily) {
    SceneObject* tile = Instantiate(ObjDaily, ParentPanel.get());
    if (auto* daily = tile ? tile->GetComponent<DailyTile>() : nullptr) {
      daily->load = load;
      daily->Owner = Adder;
    }
  }
  const int count = int(settings->SpriteLevels.size());
  for (int i = 0; i < count; ++i) MakeLevelTile(i);
  MakeAddTile();
}

SceneObject* Levels::MakeLevelTile(int l) {
  // The copy is made under the container directly, so it keeps the
  // template's local placement and the container lays it out.
  SceneObject* tile = Instantiate(ObjLevel, ParentPanel.get());
  auto* select = tile->GetComponent<LevelSelect>();
  select->levelID = l;
  select->PanelComplexity = PanelComplexitis;
  select->Owner = Adder;
  select->Renamer = Renamer;
  return tile;
}

void Levels::MakeAddTile() {
  if (!ObjAdd) return;
  SceneObject* tile = Instantiate(ObjAdd, ParentPanel.get());
  addTile = tile;
  if (Button* button = tile ? tile->GetComponent<Button>() : nullptr) {
    button->onClick.RemoveAllListeners();
    Ref<AddPicture> adder = Adder;
    button->onClick.AddListener([adder] {
      if (AddPicture* a = adder.get()) a->OpenAdd();
    });
  }
}

void Levels::AddLevel(int l) {
  // The "+" tile stays last: the old one goes (hidden now, removed at the
  // frame's end) and a new one follows the new tile.
  if (SceneObject* old = addTile.get()) {
    old->SetActive(false);
    Destroy(old);
  }
  SceneObject* tile = MakeLevelTile(l);
  MakeAddTile();
  if (auto* select = tile->GetComponent<LevelSelect>()) select->MarkNew();
  reveal = tile;
}

void Levels::Update() {
  SceneObject* tile = reveal.get();
  SceneObject* panel = ParentPanel.get();
  if (!tile || !panel) return;
  reveal = nullptr;
  ScrollView* view = FindInParents<ScrollView>(panel);
  const Canvas* canvas = FindInParents<Canvas>(panel);
  if (!view || !canvas || canvas->scaleFactor() <= 0) return;
  if (auto* grid = panel->GetComponent<GridLayout>()) grid->Layout();
  const Rect t = UiScreenRectOf(*tile);
  const Rect v = UiScreenRectOf(view->viewportObject());
  // Moves the content up (positive) until the tile's bottom is in view, or
  // down until its top is, with a little room around it.
  const float room = 24 * canvas->scaleFactor();
  float up = 0;
  if (t.y < v.y + room) up = v.y + room - t.y;
  if (t.y + t.height + up > v.y + v.height - room) up = v.y + v.height - room - (t.y + t.height);
  view->ScrollBy({0, up / canvas->scaleFactor()});
}

}  // namespace snapfit
