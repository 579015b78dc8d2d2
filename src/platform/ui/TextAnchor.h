#pragma once
// Where text sits in its rectangle, or a block of grid cells in its container.
namespace snapfit {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// The anchor as fractions of the rectangle: x 0 left .. 1 right, y 0 bottom .. 1 top.
inline float AnchorX(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
inline float AnchorY(TextAnchor a) { return 1.0f - float(int(a) / 3) * 0.5f; }

}  // namespace snapfit
