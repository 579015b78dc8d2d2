#pragma once
// PieceColour: a piece's mean colour and an order of colours as the eye sees
// them, for sorting a tray: colours by hue in OKLab (a perceptual space, so
// steps of hue look even), greys apart after them from dark to light.
#include "platform/core/Math.h"

namespace snapfit {

class Puzzle_obj;

// The mean of the body picture's pixels that its mask keeps (at least half
// opaque), in sRGB; mid grey when the piece has no readable picture.
Color MeanColour(const Puzzle_obj& piece);
// A sort key: hues from red round through yellow, green and blue, in [0, 1);
// colours of little chroma (greys) after every hue, from dark to light, in [1, 2].
float ColourOrder(Color srgb);

}  // namespace snapfit
