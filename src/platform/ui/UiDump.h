#pragma once
// The UI part of the state dump: one entry per UI element of the loaded
// scenes, active or not, canvases in draw order and elements in hierarchy
// order. Outside scripts tap the centres of these rectangles.
#include <nlohmann/json.hpp>

namespace snapfit {

// [{"path", "kind" ("canvas", "button", "toggle", "image" or "text"),
//   "active" (in the hierarchy), "interactable", "rect": [x0, y0, x1, y1]
//   (screen pixels, origin bottom left), "text" (a text's string, or a
//   button's or toggle's label), "value" (a toggle's state, else null),
//   "sprite" (name of the sprite shown, "" when none)}]
nlohmann::json DumpUi();

}  // namespace snapfit
