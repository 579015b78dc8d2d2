#include "platform/gfx/CpuRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace snapfit {
namespace {

// Reads one texture of a quad; a null texture reads as opaque white.
struct Sampler {
  const uint8_t* data = nullptr;
  int w = 1, h = 1;
  float fw = 1, fh = 1;
  bool bilinear = false;
  float u0 = 0, du = 0, v0 = 0, dv = 0;  // u = u0 + s * du, v = v0 + t * dv

  explicit Sampler(const QuadTexture& q) {
    u0 = q.u0;
    du = q.u1 - q.u0;
    v0 = q.v0;
    dv = q.v1 - q.v0;
    if (!q.texture) return;
    // Pixels a texture gave up (Texture::ReleasePixelsOnceUploaded) come back first.
    if (!q.texture->appliedData()) q.texture->ReloadPixels();
    data = q.texture->appliedData();
    w = q.texture->width();
    h = q.texture->height();
    fw = float(w);
    fh = float(h);
    bilinear = q.texture->filterMode() == Texture::FilterMode::Bilinear;
  }

  static int Wrap(int i, int n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }

  const uint8_t* Texel(int x, int y) const {
    return data + (size_t(Wrap(y, h)) * size_t(w) + size_t(Wrap(x, w))) * 4;
  }

  // Nearest texel at (s, t): floor(u * width), clamped to the edge (after the
  // clamp, truncation is the floor).
  const uint8_t* Point(float s, float t) const {
    const int xi = int(std::clamp((u0 + s * du) * fw, 0.0f, fw - 1.0f));
    const int yi = int(std::clamp((v0 + t * dv) * fh, 0.0f, fh - 1.0f));
    return data + (size_t(yi) * size_t(w) + size_t(xi)) * 4;
  }

  // A point-filtered mask's opacity at (s, t), its outline smoothed over
  // `softness` texels (MaskCoverage).
  float Coverage(float s, float t, float softness) const {
    if (!data) return 1.0f;
    const Around a = AroundOf(s, t);
    return MaskCoverage(a.a00, a.a10, a.a01, a.a11, a.ax, a.ay, softness);
  }

  // The alpha at (s, t) in 0..1 blended between the four nearest texels,
  // whatever the texture's filter (a piece shade's mask).
  float BlendedAlpha(float s, float t) const {
    if (!data) return 1.0f;
    const Around a = AroundOf(s, t);
    return BlendedTexels(a.a00, a.a10, a.a01, a.a11, a.ax, a.ay);
  }

  // The alphas (0..1) of the four texels around (s, t) and where it lies between them.
  struct Around {
    float a00, a10, a01, a11, ax, ay;
  };
  Around AroundOf(float s, float t) const {
    const float x = std::clamp((u0 + s * du) * fw - 0.5f, -1.0f, fw);
    const float y = std::clamp((v0 + t * dv) * fh - 0.5f, -1.0f, fh);
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = int(fx), y0 = int(fy);
    constexpr float k = 1.0f / 255.0f;
    return {float(Texel(x0, y0)[3]) * k,     float(Texel(x0 + 1, y0)[3]) * k,
            float(Texel(x0, y0 + 1)[3]) * k, float(Texel(x0 + 1, y0 + 1)[3]) * k,
            x - fx,                          y - fy};
  }

  // The colour at (s, t) in 0..1, filtered as the texture says.
  void Sample(float s, float t, float out[4]) const {
    if (!data) {
      out[0] = out[1] = out[2] = out[3] = 1.0f;
      return;
    }
    if (!bilinear) {
      const uint8_t* p = Point(s, t);
      for (int c = 0; c < 4; ++c) out[c] = float(p[c]) * (1.0f / 255.0f);
      return;
    }
    const float x = std::clamp((u0 + s * du) * fw - 0.5f, -1.0f, fw);
    const float y = std::clamp((v0 + t * dv) * fh - 0.5f, -1.0f, fh);
    const float fx = std::floor(x), fy = std::floor(y);
    const float ax = x - fx, ay = y - fy;
    const int x0 = int(fx), y0 = int(fy);
    const uint8_t* p00 = Texel(x0, y0);
    const uint8_t* p10 = Texel(x0 + 1, y0);
    const uint8_t* p01 = Texel(x0, y0 + 1);
    const uint8_t* p11 = Texel(x0 + 1, y0 + 1);
    for (int c = 0; c < 4; ++c) {
      const float bottom = float(p00[c]) + (float(p10[c]) - float(p00[c])) * ax;
      const float top = float(p01[c]) + (float(p11[c]) - float(p01[c])) * ax;
      out[c] = (bottom + (top - bottom) * ay) * (1.0f / 255.0f);
    }
  }
};

// Walks the nearest texels of a point-filtered sampler along a run of pixels:
// texel coordinates in 32.32 fixed point, started and stepped from doubles,
// so a long run drifts by far less than a texel.
struct TexelWalk {
  int64_t fx = 0, fy = 0, dfx = 0, dfy = 0;
  int64_t maxX = 0, maxY = 0, w = 0;

  static int64_t Fixed(double v) {
    return int64_t(std::llround(std::clamp(v, -1e9, 1e9) * 4294967296.0));
  }

  // (s0, t0) at the first pixel; (ds, dt) per pixel to the right.
  TexelWalk(const Sampler& sm, double s0, double t0, double ds, double dt) {
    fx = Fixed((sm.u0 + s0 * sm.du) * sm.fw);
    fy = Fixed((sm.v0 + t0 * sm.dv) * sm.fh);
    dfx = Fixed(ds * sm.du * sm.fw);
    dfy = Fixed(dt * sm.dv * sm.fh);
    maxX = sm.w - 1;
    maxY = sm.h - 1;
    w = sm.w;
  }

  // The byte offset of this pixel's texel; moves on to the next pixel.
  size_t Next() {
    const int64_t x = std::clamp<int64_t>(fx >> 32, 0, maxX);
    const int64_t y = std::clamp<int64_t>(fy >> 32, 0, maxY);
    fx += dfx;
    fy += dfy;
    return size_t(y * w + x) * 4;
  }
};

// Walks a point-filtered mask along a run of pixels as TexelWalk does, with
// the sample half a texel back so that each step finds the four texels
// around it and its place between them (MaskCoverage).
struct MaskWalk {
  int64_t fx = 0, fy = 0, dfx = 0, dfy = 0;
  int64_t maxX = 0, maxY = 0, w = 0;
  const uint8_t* data = nullptr;
  float softness = 0.5f;

  MaskWalk(const Sampler& sm, double s0, double t0, double ds, double dt, float soft) {
    fx = TexelWalk::Fixed((sm.u0 + s0 * sm.du) * sm.fw - 0.5);
    fy = TexelWalk::Fixed((sm.v0 + t0 * sm.dv) * sm.fh - 0.5);
    dfx = TexelWalk::Fixed(ds * sm.du * sm.fw);
    dfy = TexelWalk::Fixed(dt * sm.dv * sm.fh);
    maxX = sm.w - 1;
    maxY = sm.h - 1;
    w = sm.w;
    data = sm.data;
    softness = soft;
  }

  // The four mask texels around this pixel and where it lies between them;
  // moves on to the next pixel.
  struct Texels {
    uint8_t a00, a10, a01, a11;
    float ax, ay;
  };
  Texels Step() {
    const int64_t x = fx >> 32, y = fy >> 32;
    const int64_t x0 = std::clamp<int64_t>(x, 0, maxX), x1 = std::clamp<int64_t>(x + 1, 0, maxX);
    const int64_t y0 = std::clamp<int64_t>(y, 0, maxY), y1 = std::clamp<int64_t>(y + 1, 0, maxY);
    Texels t{data[size_t(y0 * w + x0) * 4 + 3], data[size_t(y0 * w + x1) * 4 + 3],
             data[size_t(y1 * w + x0) * 4 + 3], data[size_t(y1 * w + x1) * 4 + 3],
             float(fx & 0xffffffff) * (1.0f / 4294967296.0f),
             float(fy & 0xffffffff) * (1.0f / 4294967296.0f)};
    fx += dfx;
    fy += dfy;
    return t;
  }

  // This pixel's opacity, 0..255; moves on to the next pixel.
  int Next() {
    const auto [a00, a10, a01, a11, ax, ay] = Step();
    if (a00 == a10 && a00 == a01 && a00 == a11) return a00;
    constexpr float k = 1.0f / 255.0f;
    const float c = MaskCoverage(float(a00) * k, float(a10) * k, float(a01) * k, float(a11) * k,
                                 ax, ay, softness);
    return int(c * 255.0f + 0.5f);
  }

  // This pixel's mask alpha in 0..1 blended between the four texels
  // (BlendedTexels, a piece shade's); moves on to the next pixel.
  float NextBlended() {
    const auto [a00, a10, a01, a11, ax, ay] = Step();
    constexpr float k = 1.0f / 255.0f;
    return BlendedTexels(float(a00) * k, float(a10) * k, float(a01) * k, float(a11) * k, ax, ay);
  }
};

inline uint8_t Unit(float v) {
  return v <= 0.0f ? 0 : (v >= 1.0f ? 255 : uint8_t(v * 255.0f + 0.5f));
}

// (x + 127) / 255 is x / 255 rounded to nearest for every x >= 0.
inline uint8_t Div255(int x) { return uint8_t((x + 127) / 255); }

inline void BlendBytes(uint8_t* d, int r, int g, int b, int a) {
  if (a == 0) return;
  if (a == 255) {
    d[0] = uint8_t(r);
    d[1] = uint8_t(g);
    d[2] = uint8_t(b);
    d[3] = 255;
    return;
  }
  const int k = 255 - a;
  d[0] = Div255(r * a + d[0] * k);
  d[1] = Div255(g * a + d[1] * k);
  d[2] = Div255(b * a + d[2] * k);
  d[3] = uint8_t(a + Div255(d[3] * k));
}

inline void BlendFloat(uint8_t* d, const float src[4]) {
  const float a = std::clamp(src[3], 0.0f, 1.0f);
  if (a <= 0.0f) return;
  const float k = 1.0f - a;
  for (int c = 0; c < 3; ++c) {
    d[c] = Unit(std::clamp(src[c], 0.0f, 1.0f) * a + float(d[c]) * (1.0f / 255.0f) * k);
  }
  d[3] = Unit(a + float(d[3]) * (1.0f / 255.0f) * k);
}

}  // namespace

void CpuRenderer::Render(const CameraView& view, std::vector<DrawItem>& world,
                         const std::vector<ScreenItem>& screen) {
  width_ = std::max(view.width, 0);
  height_ = std::max(view.height, 0);
  frame_.resize(size_t(width_) * size_t(height_) * 4);
  const uint8_t bg[4] = {Texture::ToByte(view.background.r), Texture::ToByte(view.background.g),
                         Texture::ToByte(view.background.b), Texture::ToByte(view.background.a)};
  uint32_t pattern = 0;
  std::memcpy(&pattern, bg, 4);
  const size_t pixelCount = size_t(width_) * size_t(height_);
  if (pixelCount > 0) {
    std::memcpy(frame_.data(), &pattern, 4);
    // Doubling copies: a few large memcpy calls instead of a byte loop.
    for (size_t done = 1; done < pixelCount;) {
      const size_t n = std::min(done, pixelCount - done);
      std::memcpy(frame_.data() + done * 4, frame_.data(), n * 4);
      done += n;
    }
  }
  hasFrame_ = width_ > 0 && height_ > 0;

  SortDrawItems(world);
  stats_ = RenderStats{};
  const PixelBox all{0, 0, width_, height_};
  DrawQuad quad;
  for (const DrawItem& item : world) {
    if (!MakeWorldQuad(view, item, &quad)) continue;
    Fill(quad, all);
    ++stats_.quads;
  }
  for (const ScreenItem& item : screen) {
    if (!MakeScreenQuad(item, &quad)) continue;
    Fill(quad, ClipBox(item, width_, height_));
    ++stats_.quads;
  }
}

void CpuRenderer::Fill(const DrawQuad& q, PixelBox box) {
  // Inverse of the quad's edge matrix: (s, t) of a pixel centre.
  const float det = q.axisS.x * q.axisT.y - q.axisS.y * q.axisT.x;
  const float sX = q.axisT.y / det, sY = -q.axisT.x / det;
  const float tX = -q.axisS.y / det, tY = q.axisS.x / det;

  // Bounding box of the corners, as pixels whose centres may lie inside.
  const Vec2 c[4] = {q.origin, q.origin + q.axisS, q.origin + q.axisT,
                     q.origin + q.axisS + q.axisT};
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const Vec2& p : c) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  auto toPixel = [](float v) { return int(std::clamp(v, -2.0f, float(1 << 24))); };
  box.x0 = std::max(box.x0, toPixel(std::floor(minX - 0.5f)));
  box.x1 = std::min(box.x1, toPixel(std::ceil(maxX - 0.5f)) + 1);
  box.y0 = std::max(box.y0, toPixel(std::floor(minY - 0.5f)));
  box.y1 = std::min(box.y1, toPixel(std::ceil(maxY - 0.5f)) + 1);
  if (box.empty()) return;

  const Sampler main(q.main);
  const bool piece = q.kind == Shader::Kind::Piece;
  const Sampler mask(q.alpha);
  const bool white = q.color == Color{1, 1, 1, 1};
  const bool pointMain = main.data && !main.bilinear;
  enum class Mode { Sprite, Piece, PieceSmooth, PieceNoMask, PieceShade, General };
  Mode mode = Mode::General;
  if (pointMain && piece && mask.data && !mask.bilinear && q.blendMask) mode = Mode::PieceShade;
  if (white && pointMain && !piece) mode = Mode::Sprite;
  if (white && pointMain && piece) {
    if (!mask.data)
      mode = Mode::PieceNoMask;
    else if (!mask.bilinear)
      mode = q.maskSoftness > 0.0f ? Mode::PieceSmooth : Mode::Piece;
  }

  for (int y = box.y0; y < box.y1; ++y) {
    const float dy = float(y) + 0.5f - q.origin.y;
    const float sRow = sY * dy, tRow = tY * dy;
    auto sAt = [&](int x) { return sRow + sX * (float(x) + 0.5f - q.origin.x); };
    auto tAt = [&](int x) { return tRow + tX * (float(x) + 0.5f - q.origin.x); };
    auto inside = [&](int x) {
      const float s = sAt(x), t = tAt(x);
      return s >= 0.0f && s < 1.0f && t >= 0.0f && t < 1.0f;
    };
    // Narrow the row to the span where 0 <= s < 1 and 0 <= t < 1, with a
    // margin, then trim the margin with the exact test. s and t are monotonic
    // along the row, so the covered pixels form one run.
    float lo = float(box.x0), hi = float(box.x1);
    auto narrow = [&](float row, float perX) {
      // value(x) = row + perX * (x + 0.5 - origin.x)
      if (perX == 0.0f) {
        if (!(row >= 0.0f && row < 1.0f)) hi = lo;
        return;
      }
      float a = (0.0f - row) / perX + q.origin.x - 0.5f;
      float b = (1.0f - row) / perX + q.origin.x - 0.5f;
      if (a > b) std::swap(a, b);
      lo = std::max(lo, std::floor(a) - 1.0f);
      hi = std::min(hi, std::ceil(b) + 2.0f);
    };
    narrow(sRow, sX);
    narrow(tRow, tX);
    if (!(hi > lo)) continue;
    int x0 = int(lo), x1 = int(hi);
    while (x0 < x1 && !inside(x0)) ++x0;
    while (x1 > x0 && !inside(x1 - 1)) --x1;
    if (x0 >= x1) continue;

    uint8_t* d = frame_.data() + (size_t(y) * size_t(width_) + size_t(x0)) * 4;
    const double s0 = double(sAt(x0)), t0 = double(tAt(x0));
    switch (mode) {
      case Mode::Sprite: {
        TexelWalk m(main, s0, t0, sX, tX);
        for (int x = x0; x < x1; ++x, d += 4) {
          const uint8_t* p = main.data + m.Next();
          BlendBytes(d, p[0], p[1], p[2], p[3]);
        }
        break;
      }
      case Mode::Piece: {
        TexelWalk m(main, s0, t0, sX, tX), a(mask, s0, t0, sX, tX);
        for (int x = x0; x < x1; ++x, d += 4) {
          const uint8_t* p = main.data + m.Next();
          BlendBytes(d, p[0], p[1], p[2], mask.data[a.Next() + 3]);
        }
        break;
      }
      case Mode::PieceSmooth: {
        TexelWalk m(main, s0, t0, sX, tX);
        MaskWalk a(mask, s0, t0, sX, tX, q.maskSoftness);
        for (int x = x0; x < x1; ++x, d += 4) {
          const uint8_t* p = main.data + m.Next();
          BlendBytes(d, p[0], p[1], p[2], a.Next());
        }
        break;
      }
      case Mode::PieceNoMask: {
        TexelWalk m(main, s0, t0, sX, tX);
        for (int x = x0; x < x1; ++x, d += 4) {
          const uint8_t* p = main.data + m.Next();
          BlendBytes(d, p[0], p[1], p[2], 255);
        }
        break;
      }
      case Mode::PieceShade: {
        // Tinted, faint and overlapping: the source is made bytes before it
        // is blended, as a GPU blending into an 8-bit frame does, so that
        // several shades over one pixel round as there.
        TexelWalk m(main, s0, t0, sX, tX);
        MaskWalk a(mask, s0, t0, sX, tX, 0.5f);
        for (int x = x0; x < x1; ++x, d += 4) {
          const uint8_t* p = main.data + m.Next();
          const uint8_t alpha = Unit(a.NextBlended() * q.color.a);
          if (alpha == 0) continue;
          BlendBytes(d, Unit(float(p[0]) * (1.0f / 255.0f) * q.color.r),
                     Unit(float(p[1]) * (1.0f / 255.0f) * q.color.g),
                     Unit(float(p[2]) * (1.0f / 255.0f) * q.color.b), alpha);
        }
        break;
      }
      case Mode::General:
        for (int x = x0; x < x1; ++x, d += 4) {
          const float s = sAt(x), t = tAt(x);
          float src[4];
          main.Sample(s, t, src);
          if (piece && q.blendMask) {
            src[3] = mask.BlendedAlpha(s, t);
          } else if (piece && q.maskSoftness > 0.0f) {
            src[3] = mask.Coverage(s, t, q.maskSoftness);
          } else if (piece) {
            float m[4];
            mask.Sample(s, t, m);
            src[3] = m[3];
          }
          src[0] *= q.color.r;
          src[1] *= q.color.g;
          src[2] *= q.color.b;
          src[3] *= q.color.a;
          BlendFloat(d, src);
        }
        break;
    }
  }
}

bool CpuRenderer::ReadPixels(std::vector<uint8_t>& rgbaRowsFromBottom, int& w, int& h) {
  if (!hasFrame_) return false;
  rgbaRowsFromBottom = frame_;
  w = width_;
  h = height_;
  return true;
}

}  // namespace snapfit
