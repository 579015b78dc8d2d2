#pragma once
// ListPuzzle: the board's record of one of its pieces.
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/SpriteRenderer.h"

namespace snapfit {

class Puzzle_obj;

struct ListPuzzle {
  // The body renderer on the piece's own object (the piece's `SR`).
  Ref<SpriteRenderer> sr;
  // The piece component.
  Ref<Puzzle_obj> po;
  // The piece's scene object.
  Ref<SceneObject> go;
};

}  // namespace snapfit
