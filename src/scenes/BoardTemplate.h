#pragma once
// The board template: the root "Puzzle_Field" carrying the Puzzle_Field with
// its tab mask `Mask` and piece template `PuzzleObj` set. The game
// controller copies it and sets `Sp` and `SizeField` on the copy.
#include <memory>

#include "platform/core/Prefab.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

// `mask` defaults to the content's tab mask (assets/mask/tab.png); when that
// cannot be decoded a plain round tab drawn here is used instead, and logged.
// `piece` defaults to PieceTemplate().
PrefabRef BoardTemplate(std::shared_ptr<Sprite> mask = nullptr, PrefabRef piece = nullptr);

}  // namespace snapfit
