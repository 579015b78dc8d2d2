/*
 * Builds a JSON array with one object per shown sprite renderer, giving its path, sorting and
 * rectangles in the world and on the screen. The main camera's view is read once, so all entries
 * are projected alike.
 */
#include "platform/gfx/RendererDump.h"

#include <algorithm>

#include "platform/core/DumpSections.h"
#include "platform/core/Engine.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/SpriteRenderer.h"

namespace snapfit {

nlohmann::json DumpRenderers() {
  nlohmann::json out = nlohmann::json::array();
  Engine* engine = Engine::TryCurrent();
  if (!engine) return out;
  const CameraView view = Camera::MainView();
  for (SpriteRenderer* r : engine->FindObjectsOfType<SpriteRenderer>()) {
    // The sprite test must stay: the sprite is dereferenced below for its pixel size.
    if (!r->sprite() || !r->isActiveAndEnabled() || r->gameObject().destroyPending()) continue;
    const Sprite::Bounds w = r->worldBounds();
    // Two opposite corners are projected at z 0; the min and max below put them in order again
    // should the view swap them.
    const Vec3 s0 = WorldToScreen(view, {w.min.x, w.min.y, 0});
    const Vec3 s1 = WorldToScreen(view, {w.max.x, w.max.y, 0});
    const Rect px = r->sprite()->rect();
    out.push_back({
        {"path", r->gameObject().path()},
        {"sprite_px", {px.width, px.height}},
        {"layer", r->sortingLayer()},
        {"order", r->sortingOrder()},
        {"world", {w.min.x, w.min.y, w.max.x, w.max.y}},
        {"screen",
         {std::min(s0.x, s1.x), std::min(s0.y, s1.y), std::max(s0.x, s1.x), std::max(s0.y, s1.y)}},
    });
  }
  return out;
}

void RegisterRendererDump() { RegisterDumpSection("renderers", DumpRenderers); }

}  // namespace snapfit
