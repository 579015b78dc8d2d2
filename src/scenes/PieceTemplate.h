#pragma once
// The piece template: the recipe of one jigsaw piece. The
// root "Puzzle" carries the body renderer and the Puzzle_obj; its four
// children "TopOut", "BottomOut", "LeftOut" and "RightOut" carry one tab
// renderer each, without a sprite, and "Shade" the renderer of its shade. The piece's shader is the piece shader
// (colour from "_MainTex", opacity from "_Alpha"). Copies are named
// "Puzzle(Clone)"; the board appends "_row_column".
#include "platform/core/Prefab.h"

namespace snapfit {

PrefabRef PieceTemplate();

}  // namespace snapfit
