#pragma once
// The reference renderer: draws a frame into an RGBA8 buffer in memory.
// Used by the headless backend, tests and screenshots without a GPU; the GL
// renderer is held to its pixels.
//
// Rules (the GL renderer's rasterisation and sampling, done exactly):
// - a pixel is covered when its centre lies inside the item's quad, with
//   s, t in [0, 1) along the quad's two edges;
// - point filtering reads texel floor(u * width), clamped to the edge;
//   bilinear filtering blends the four texels around u * width - 0.5;
// - straight alpha blending, rgb = src * a + dst * (1 - a),
//   alpha = a + dst.a * (1 - a), rounded to bytes.
#include <cstdint>
#include <vector>

#include "platform/gfx/DrawGeometry.h"
#include "platform/gfx/Renderer.h"

namespace snapfit {

class CpuRenderer final : public Renderer {
 public:
  const char* name() const override { return "cpu"; }
  void Render(const CameraView& view, std::vector<DrawItem>& world,
              const std::vector<ScreenItem>& screen) override;
  bool ReadPixels(std::vector<uint8_t>& rgbaRowsFromBottom, int& w, int& h) override;

  // The last frame, RGBA8, rows from the bottom, width() x height().
  const std::vector<uint8_t>& pixels() const { return frame_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Fill(const DrawQuad& quad, PixelBox box);

  std::vector<uint8_t> frame_;
  int width_ = 0;
  int height_ = 0;
  bool hasFrame_ = false;
};

}  // namespace snapfit
