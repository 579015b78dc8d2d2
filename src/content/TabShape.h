#pragma once
// TabShape: one jigsaw tab as a distance field, drawn into an RGBA mask (one
// tab pointing right, base on the left edge, white, alpha the coverage). The
// bundled mask (assets/mask/tab.png, written by the asset generator) is the
// classic shape; the irregular cut draws variations of it. Plain arithmetic,
// no engine: the same numbers give the same bytes everywhere.
#include <cstdint>
#include <vector>

namespace snapfit {

struct TabShape {
  // In unit coordinates of the block: u from the base (0) to the tip (1),
  // v across (0 to 1). The classic knob: the block is a third of the piece's
  // side, so in sides the neck is 0.19 across at its waist, the head 0.31.
  double waistHalfWidth = 0.29;  // the neck is 58 % of the block's height across
  double flare = 0.10;           // radius of the round flare where the neck meets the edge
  double headCentreU = 0.56;
  double headCentreV = 0.5;      // the neck runs at v = 0.5; a head off it leans
  double headRadiusU = 0.40;     // the head reaches 96 % of the width
  double headRadiusV = 0.46;     // and is 92 % of the height across
  double blend = 0.08;           // fillet radius between neck and head

  // Negative inside the tab, positive outside (an approximate distance,
  // enough for the fillet).
  double Field(double u, double v) const;
  // `size` x `size` RGBA pixels, rows from v = 0, each alpha the share of
  // `samples` x `samples` points inside.
  std::vector<uint8_t> Draw(int size, int samples) const;
};

}  // namespace snapfit
