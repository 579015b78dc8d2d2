#pragma once
// The UI's draw collector: the screen quads of every active canvas, in
// sorting order, and within a canvas in hierarchy order (a parent under its
// children), text glyphs from the font atlases. The frame's renderer draws
// them over the world in list order.
#include <vector>

#include "platform/gfx/Renderer.h"

namespace snapfit {

// Lays the UI out, then appends its quads to `out` and publishes any glyphs
// drawn into the font atlases for the first time.
void CollectUi(std::vector<ScreenItem>& out);

}  // namespace snapfit
