#pragma once
// UI_Aids: the game screen's play aids. A row of buttons at the bottom of the
// screen: Undo (takes back the last move), Preview (the picture faintly at
// its finished place while held; a short tap keeps it on until the next tap),
// Edges (gathers the loose edge pieces around the picture's place) and Find
// (brings the pieces lying outside the view back into it); and the progress
// counter "37 / 96" of pieces joined to the biggest group. It reaches the
// board only through the game controller. The row hides once the picture is
// finished. Every frame costs a few flag reads; the counter's text changes
// only when the count does.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace snapfit {

class Button;
class GAME;
class Image;
class PlayButtonSound;
class SceneObject;
class Text;

class UI_Aids final : public Component {
 public:
  // First activity: takes the controller and the click player, wires the buttons.
  void Start() override;
  // Frame tick: the preview follows the held or tapped button, Undo is
  // offered only when a move can be taken back, the counter follows the board.
  void Update() override;

  // The view (world rectangle) the Find button brings pieces into: the
  // screen less the bars at the top and the bottom.
  bool ViewRect(Vec2& min, Vec2& max) const;

  // ---- Set by the scene set-up ----
  Ref<SceneObject> AidBar;  // the row of buttons; hidden once the picture is finished
  Ref<Button> Undo;
  Ref<Button> Preview;
  Ref<Button> Edges;
  Ref<Button> Find;
  Ref<Text> Progress;  // "37 / 96"
  // Canvas units at the top and the bottom of the screen that the bars cover.
  float TopInset = 0;
  float BottomInset = 0;
  // A press on Preview shorter than this is a tap: it turns the preview on
  // (or off) to stay; a longer one shows it only while held.
  float TapSeconds = 0.35f;
  // The Preview button's colour while the preview shows, and otherwise.
  Color PreviewOn{1, 1, 1, 1};
  Color PreviewOff{1, 1, 1, 1};

 private:
  void OnUndo();
  void OnPreview();
  void OnEdges();
  void OnFind();
  void Click();

  Ref<GAME> game;
  Ref<PlayButtonSound> playButtonSound;
  // The preview stays on after a tap.
  bool latched_ = false;
  // Preview is held down, since this time.
  bool held_ = false;
  float heldSince_ = 0;
  // What the counter shows.
  int shownPlaced_ = -1;
  int shownCount_ = -1;
  bool barShown_ = true;
};

}  // namespace snapfit
