#pragma once
// Levels: the menu's level grid. When first active it copies the level tile
// template once per level picture, in level order, into the container that
// lays the tiles out, and hands each tile its level number, the difficulty
// panel and the own pictures' menus (remove, rename); after them the "+" tile
// that adds an own picture. A picture added later gets its tile in place: the
// grid scrolls to it and the tile is marked for a moment.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneObject.h"

namespace snapfit {

class AddPicture;
class RenamePicture;
class LOADING;
class Settings;

class Levels final : public Component {
 public:
  // First activity (before the first frame tick): builds the level tiles.
  void Start() override;
  // Frame tick: the frame after a tile was added, scrolls the grid (the
  // scroll view above the container) so that it shows the tile whole.
  void Update() override;

  // Adds the tile of level `l`, a picture just added after the others,
  // before the "+" tile; scrolls to it and marks it.
  void AddLevel(int l);

  // Set by the scene set-up: the container that receives the level tiles and lays them out.
  Ref<SceneObject> ParentPanel;
  // Set by the scene set-up: one level tile; carries a LevelSelect.
  PrefabRef ObjLevel;
  // Set by the scene set-up: the difficulty panel, handed to every level tile.
  Ref<SceneObject> PanelComplexitis;
  // Set by the scene set-up, may be empty: the "+" tile copied after the level tiles (its
  // Button opens Adder), and the own pictures' menu, handed to every tile.
  PrefabRef ObjAdd;
  // Set by the scene set-up, may be empty: the daily puzzle's tile (carries a
  // DailyTile), first in the grid, and the progress indicator it shows.
  PrefabRef ObjDaily;
  Ref<LOADING> load;
  Ref<AddPicture> Adder;
  // Set by the scene set-up, may be empty: the rename panel, handed to every tile.
  Ref<RenamePicture> Renamer;

 private:
  // Copies the level tile of level `l` (or the "+" tile) to the end of the container.
  SceneObject* MakeLevelTile(int l);
  void MakeAddTile();

  Ref<Settings> settings;
  Ref<SceneObject> addTile;  // the "+" tile
  Ref<SceneObject> reveal;   // a tile to scroll into view on the next frame tick
};

}  // namespace snapfit
