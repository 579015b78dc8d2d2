/*
 * Gathers one frame's UI quads: lays out, maps graphics to their controls' tints, then has each
 * graphic append its quads canvas by canvas.
 */
#include "platform/ui/UiDraw.h"

#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiTree.h"

namespace snapfit {

void CollectUi(std::vector<ScreenItem>& out) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return;
  UpdateUiLayout();
  // Reused from frame to frame (its buckets stay).
  static std::unordered_map<const Graphic*, Color> tints;
  // Keys are raw pointers, so last frame's entries must go before any lookup.
  tints.clear();
  for (Selectable* s : engine->FindObjectsOfType<Selectable>())
    if (s->isActiveAndEnabled())
      if (const Graphic* g = s->tintTarget()) tints[g] = s->tint();

  for (Canvas* canvas : UiCanvases()) {
    const float scale = canvas->scaleFactor();
    CollectUiGraphics(*canvas, [&](const Graphic& g, const Rect& rect, const UiClip& clip) {
      const auto t = tints.find(&g);
      g.Collect(out, rect, scale, t == tints.end() ? Color::White() : t->second, clip);
    });
  }
  // Runs after the loop, once every text has asked for its glyphs.
  Font::ApplyAtlases();
}

}  // namespace snapfit
