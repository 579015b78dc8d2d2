#pragma once
// The state dump's "renderers" section: every sprite renderer drawn this
// frame (active, enabled, with a sprite), in creation order, as
//   {"path", "sprite_px": [w, h], "layer", "order",
//    "world": [x0, y0, x1, y1], "screen": [x0, y0, x1, y1]}
// World rectangles are axis-aligned and include rotation; screen rectangles
// are in pixels with the origin at the bottom left, through the main camera
// (or a view of the screen centred on the origin when there is none).
#include <nlohmann/json.hpp>

namespace snapfit {

// The section's value: an array, empty when nothing is drawn.
nlohmann::json DumpRenderers();
// Registers "renderers" with the dump (replacing an earlier registration).
void RegisterRendererDump();

}  // namespace snapfit
