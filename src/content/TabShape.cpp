#include "content/TabShape.h"

#include <algorithm>
#include <cmath>

namespace snapfit {
namespace {

// Polynomial smooth minimum: joins two distance fields with a rounded fillet of size k.
double SmoothMin(double a, double b, double k) {
  const double h = std::max(k - std::abs(a - b), 0.0) / k;
  return std::min(a, b) - h * h * k * 0.25;
}

}  // namespace

double TabShape::Field(double u, double v) const {
  // Half-width of the neck at u: a quarter circle of radius `flare`, tangent
  // to the edge at u = 0 and to the straight neck at u = flare, so the
  // piece's side runs into the tab without a corner.
  auto neckHalfWidth = [this](double at) {
    if (at >= flare) return waistHalfWidth;
    const double d = flare - at;
    return waistHalfWidth + flare - std::sqrt(flare * flare - d * d);
  };
  const double dv = std::abs(v - 0.5);
  // The neck runs from the edge into the middle of the head; beyond the
  // image's left edge it is treated as continuing, so the base stays flat
  // against the edge.
  const double neckU = std::clamp(u, 0.0, headCentreU);
  const double neck = std::max(dv - neckHalfWidth(neckU), u - headCentreU);
  const double head =
      (std::hypot((u - headCentreU) / headRadiusU, std::abs(v - headCentreV) / headRadiusV) - 1.0) *
      std::min(headRadiusU, headRadiusV);
  return SmoothMin(neck, head, blend);
}

std::vector<uint8_t> TabShape::Draw(int size, int samples) const {
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  const int total = samples * samples;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int inside = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const double u = (x + (sx + 0.5) / samples) / size;
          const double v = (y + (sy + 0.5) / samples) / size;
          if (Field(u, v) < 0.0) ++inside;
        }
      }
      uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>((inside * 255 + total / 2) / total);
    }
  }
  return rgba;
}

}  // namespace snapfit
