#pragma once
// Small helpers for the drawing tests: solid and patterned textures, a camera
// on which one world unit is 100 pixels, and pixel reads from a frame.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Material.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/Texture.h"

namespace snapfit::gfxtest {

using Rgba = std::array<uint8_t, 4>;

inline std::shared_ptr<Texture> Solid(int w, int h, Rgba c) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), c.begin(), c.end());
  auto t = Texture::FromRgba(w, h, std::move(px));
  t->SetFilterMode(Texture::FilterMode::Point);
  return t;
}

// `texels` row by row from the bottom.
inline std::shared_ptr<Texture> Pattern(int w, int h, const std::vector<Rgba>& texels) {
  std::vector<uint8_t> px;
  for (const Rgba& c : texels) px.insert(px.end(), c.begin(), c.end());
  auto t = Texture::FromRgba(w, h, std::move(px));
  t->SetFilterMode(Texture::FilterMode::Point);
  return t;
}

// A sprite over the whole texture, 100 pixels per unit.
inline std::shared_ptr<Sprite> WholeSprite(const std::shared_ptr<Texture>& t,
                                           Vec2 pivot = {0.5f, 0.5f}) {
  return Sprite::Create(t, Rect{0, 0, float(t->width()), float(t->height())}, pivot, 100.0f);
}

// A piece material: picture in "_MainTex", mask in "_Alpha".
inline std::shared_ptr<Material> PieceMaterial(const std::shared_ptr<Texture>& picture,
                                               const std::shared_ptr<Texture>& mask) {
  auto m = Material::Create(Shader::Piece());
  m->SetTexture(Shader::kMainTex, picture);
  m->SetTextureOffset(Shader::kMainTex, {0, 0});
  m->SetTextureScale(Shader::kMainTex, {1, 1});
  m->SetTexture(Shader::kAlpha, mask);
  m->SetTextureOffset(Shader::kAlpha, {0, 0});
  m->SetTextureScale(Shader::kAlpha, {1, 1});
  return m;
}

// A w x h view centred on the world origin where one world unit is 100 pixels,
// so sprites at 100 pixels per unit map texel to pixel.
inline CameraView PixelView(int w, int h, Color background = {0, 0, 0, 1}) {
  CameraView v;
  v.width = w;
  v.height = h;
  v.size = float(h) / 200.0f;
  v.position = {0, 0, -10};
  v.background = background;
  return v;
}

// The world position whose pixel grid corner is (px, py) on a PixelView.
inline Vec3 AtPixel(const CameraView& v, float px, float py) {
  return {(px - 0.5f * float(v.width)) / 100.0f, (py - 0.5f * float(v.height)) / 100.0f, 0};
}

// An n x n point-filtered mask: opaque inside the disc of radius r about the
// middle (clear inside it when `hollow`: the disc's inverse, as a hollow is a tab's).
inline std::shared_ptr<Texture> DiscMask(int n, float r, bool hollow = false) {
  std::vector<Rgba> texels;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float dx = float(x) + 0.5f - 0.5f * float(n), dy = float(y) + 0.5f - 0.5f * float(n);
      const bool in = dx * dx + dy * dy <= r * r;
      texels.push_back({255, 255, 255, uint8_t(in != hollow ? 255 : 0)});
    }
  }
  return Pattern(n, n, texels);
}

inline Rgba PixelAt(const std::vector<uint8_t>& frame, int w, int x, int y) {
  const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
  return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
}

}  // namespace snapfit::gfxtest
