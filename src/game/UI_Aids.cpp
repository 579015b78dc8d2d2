/*
 * Each frame the controller's state is polled and pushed into the bar, the preview, the buttons
 * and the counter, mostly only where it differs from what is shown. Clicks on Undo, Edges and Find
 * act on the controller directly, while a click on Preview only changes a flag that the next
 * frame's update applies. Edges and Find both measure the free part of the screen through the same
 * world rectangle.
 */
#include "game/UI_Aids.h"

#include <algorithm>

#include "audio/PlayButtonSound.h"
#include "game/GAME.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "settings/Challenge.h"

namespace snapfit {
void UI_Aids::Start() {
  game = GAME::Instance();
  playButtonSound = PlayButtonSound::Instance();
  Attach(Undo, [this] { OnUndo(); });
  Attach(Preview, [this] { OnPreview(); });
  Attach(Edges, [this] { OnEdges(); });
  Attach(Find, [this] { OnFind(); });
}

void UI_Aids::Update() {
  GAME* g = game.get();
  if (!g) return;
  const bool end = g->HasEnd();
  // The bar should be shown exactly when the game has not ended, so equal values mean it is out of
  // step.
  if (barShown_ == end) {
    barShown_ = !end;
    if (SceneObject* bar = AidBar.get()) bar->SetActive(barShown_);
  }

  const Button* preview = Preview.get();
  const bool held = preview && preview->isPressed();
  // Stamped only on the first frame of a press, so OnPreview can measure the whole press at its
  // release.
  if (held && !held_) heldSince_ = Time::time();
  held_ = held;
  const bool show = !end && (latched_ || held);
  if (show != g->GetPreview()) {
    g->SetPreview(show);
    if (preview)
      if (Image* img = preview->gameObject().GetComponent<Image>())
        img->color = show ? PreviewOn : PreviewOff;
  }

  if (Button* undo = Undo.get()) undo->interactable = g->CanUndo();
  // A challenge's banned aids stay in their place, greyed.
  const int banned = g->GetChallenge();
  if (Button* b = Preview.get()) b->interactable = !(banned & challenge::kNoPreview);
  if (Button* b = Edges.get()) b->interactable = !(banned & challenge::kNoEdges);

  const int placed = g->GetPlaced(), count = g->GetPieceCount();
  // Both remembered values start at -1, so counts of 0 or more fill the text on the first frame.
  if (placed != shownPlaced_ || count != shownCount_) {
    shownPlaced_ = placed;
    shownCount_ = count;
    if (Text* t = Progress.get()) t->text = std::to_string(placed) + " / " + std::to_string(count);
  }
}

bool UI_Aids::ViewRect(Vec2& min, Vec2& max) const {
  const Camera* camera = Camera::main();
  if (!camera) return false;
  const Canvas* canvas = gameObject().GetComponent<Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const float w = float(Screen::width()), h = float(Screen::height());
  const float bottom = std::clamp(BottomInset * scale, 0.0f, h);
  // With h 1000, scale 2, TopInset 100 and BottomInset 150, the strip runs from 300 to 800. Insets
  // that cover the whole height make top equal bottom, and the method returns false without
  // writing min or max.
  const float top = std::clamp(h - TopInset * scale, bottom, h);
  if (!(top > bottom)) return false;
  const Vec3 a = camera->ScreenToWorldPoint({0, bottom, 0});
  const Vec3 b = camera->ScreenToWorldPoint({w, top, 0});
  min = {std::min(a.x, b.x), std::min(a.y, b.y)};
  max = {std::max(a.x, b.x), std::max(a.y, b.y)};
  return true;
}

void UI_Aids::Click() {
  if (PlayButtonSound* p = playButtonSound.get()) p->PlaySound();
}

void UI_Aids::OnUndo() {
  GAME* g = game.get();
  // A refused undo (nothing left, a piece held) makes no sound.
  if (!g || !g->Undo()) return;
  Click();
}

void UI_Aids::OnPreview() {
  Click();
  // The click comes at the release: a short press toggles the preview to
  // stay, a long one was a look while held and leaves it off.
  const bool tap = Time::time() - heldSince_ < TapSeconds;
  latched_ = tap ? !latched_ : false;
}

void UI_Aids::OnEdges() {
  GAME* g = game.get();
  if (!g || g->HasEnd() || g->GetPause()) return;
  Click();
  Vec2 min, max;
  if (g->GatherEdges(&min, &max) == 0) return;
  // Rows that reach under the bars or off the screen: the view moves out to
  // show them all between the bars.
  Vec2 viewMin, viewMax;
  if (!ViewRect(viewMin, viewMax)) return;
  if (min.x >= viewMin.x && min.y >= viewMin.y && max.x <= viewMax.x && max.y <= viewMax.y) return;
  const Canvas* canvas = gameObject().GetComponent<Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const float h = float(Screen::height());
  // The view is centred on the rows, so the larger inset is reserved on both sides. With h 1000,
  // scale 1 and a larger inset of 150, free is 0.7: rows 7 units high ask for a view 10 high. Bars
  // filling the screen give 1, which avoids dividing by zero or less.
  const float bars = 2.0f * std::max(TopInset, BottomInset) * scale;
  const float free = h > bars ? (h - bars) / h : 1.0f;
  const float cy = (min.y + max.y) * 0.5f, half = (max.y - min.y) * 0.5f / free;
  g->FitView({min.x, cy - half}, {max.x, cy + half});
}

void UI_Aids::OnFind() {
  GAME* g = game.get();
  if (!g || g->HasEnd() || g->GetPause()) return;
  Vec2 min, max;
  // Checked before the click, so without a usable view the button stays silent.
  if (!ViewRect(min, max)) return;
  Click();
  g->FindPieces(min, max);
}

}  // namespace snapfit
