#pragma once
// The OpenGL ES 2.0 renderer of the desktop window and of the page (its
// GLSL ES 1.00 shaders suit WebGL 1). Draws into the current context's
// default framebuffer, bottom-left view.width x view.height pixels.
//
// Provides:
// - the plain sprite and the piece shader
// - textures uploaded on first use and again whenever their version changes
//   (or ahead of the draw in parts, Prepare); point or bilinear filtering per
//   texture, clamped to the edge; GL textures freed once their texture is
//   destroyed or gone
// - straight alpha blending as the CPU renderer (glBlendFuncSeparate keeps
//   destination alpha = a + dst.a * (1 - a))
// - batches of quads that share shader and textures; screen items clipped by
//   scissor
// - the kept layer: the longest run of world items from the bottom of the draw
//   order that did not change since the last frame stays drawn in a texture of
//   the frame's size, so a frame copies it and draws only the rest (a dragged
//   piece is raised to the top: the rest is that piece)
// - the draw order, the quads and their batches kept between frames: a
//   frame looks only at the items that changed (RenderKept) and lays out
//   again only from the first place where an item came, went or moved in
//   the order; a pan or a zoom sends nothing and walks no item
// Limits:
// - textures larger than GL_MAX_TEXTURE_SIZE are logged, not drawn
// - a lost context is the backend's to handle: it drops the renderer and makes
//   a new one once the context is back (the textures' CPU pixels are uploaded
//   again)
// Depends on: OpenGL ES 2 headers and a current context (sdl/GlContext on the
// desktop, the page's WebGL 1 context in the browser); no SDL, no windowing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Renderer.h"

namespace snapfit {

class GlRenderer final : public Renderer {
 public:
  // Compiles the shaders in the current context. Null, with the reason in
  // *error (when given), when the driver rejects them.
  static std::unique_ptr<GlRenderer> Create(std::string* error);
  // Frees every GL object; the context must still be current.
  ~GlRenderer() override;

  const char* name() const override { return "gl"; }
  void Render(const CameraView& view, std::vector<DrawItem>& world,
              const std::vector<ScreenItem>& screen) override;
  // Reads only the kept list's items logged since the last frame (and the
  // frame's own items): a frame costs what changed in it.
  void RenderKept(const CameraView& view, const FrameWorld& world,
                  const std::vector<ScreenItem>& screen) override;
  // Uploads the frame's missing textures in bands of rows (glTexSubImage2D
  // into a texture allocated whole at its first band); a texture whose
  // version changes midway starts again, and one drawn before it is whole
  // is uploaded whole by the draw, as ever.
  bool Prepare(const CameraView& view, const std::vector<DrawItem>& world,
               const std::vector<ScreenItem>& screen, uint64_t byteBudget) override;
  // Works out the kept list's items for the world buffer, `itemBudget` at a
  // time, so that the first draw of a large board only lays them out.
  bool PrepareWorld(const FrameWorld& world, size_t itemBudget) override;
  // Reads the frame just drawn (call before swapping).
  bool ReadPixels(std::vector<uint8_t>& rgbaRowsFromBottom, int& w, int& h) override;

  // Waits until the GPU has drawn everything sent so far (benchmarks).
  void Finish();

  // Textures now held by GL, and uploads made since creation.
  size_t textureCount() const;
  uint64_t uploadCount() const;

  // Whether a texture that asks (Texture::ReleasePixelsOnceUploaded) gives
  // its CPU pixels up once uploaded (on unless set): off where a CPU
  // renderer draws the same textures beside it (the comparison tests).
  void SetFreeUploadedPixels(bool free);

  // The kept layer is used once at least `quads` world quads stand still
  // (64 unless set); 0 turns it off and frees it.
  void SetLayerMinQuads(size_t quads);

  // Reads GL's error flag after one frame in `frames` (every frame unless
  // set). WebGL answers glGetError only after the GPU process has run every
  // command sent before it, so a check each frame makes the page wait for
  // the whole frame's drawing and uploads instead of going on beside them.
  void SetErrorCheckInterval(int frames);

  struct Impl;

 private:
  struct PrivateTag {};

 public:
  GlRenderer(PrivateTag, std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace snapfit
