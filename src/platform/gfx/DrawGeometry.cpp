#include "platform/gfx/DrawGeometry.h"

#include <algorithm>
#include <cmath>

namespace snapfit {
namespace {

// A live texture to sample, or null (white) for a missing or destroyed one.
const Texture* Usable(const Texture* t) {
  return t && !t->destroyed() && t->width() > 0 && t->height() > 0 ? t : nullptr;
}

// Applies a material slot's scale and offset to the sprite's texture coordinates.
QuadTexture Transformed(const Texture* texture, const QuadTexture& base,
                        const Material::Slot* slot) {
  QuadTexture q = base;
  q.texture = texture;
  if (slot) {
    q.u0 = base.u0 * slot->scale.x + slot->offset.x;
    q.u1 = base.u1 * slot->scale.x + slot->offset.x;
    q.v0 = base.v0 * slot->scale.y + slot->offset.y;
    q.v1 = base.v1 * slot->scale.y + slot->offset.y;
  }
  return q;
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool HasArea(const DrawQuad& q) {
  const float det = q.axisS.x * q.axisT.y - q.axisS.y * q.axisT.x;
  return std::isfinite(det) && det != 0.0f;
}

// The rim width of a piece quad's point-filtered mask: its texels per screen
// pixel along the less magnified axis, at most half a texel; 0 (read as it
// is) unless the mask is magnified, where a texel is no larger than a pixel
// and shows no steps.
float MaskSoftness(const DrawQuad& q) {
  const Texture* mask = q.alpha.texture;
  if (!mask || mask->filterMode() != Texture::FilterMode::Point) return 0.0f;
  const float alongS = std::abs(q.alpha.u1 - q.alpha.u0) * float(mask->width()) /
                       std::hypot(q.axisS.x, q.axisS.y);
  const float alongT = std::abs(q.alpha.v1 - q.alpha.v0) * float(mask->height()) /
                       std::hypot(q.axisT.x, q.axisT.y);
  const float soft = std::max(alongS, alongT);
  if (!std::isfinite(soft) || soft >= 1.0f) return 0.0f;
  return std::clamp(soft, 1.0f / 1024.0f, 0.5f);
}

// The world point of the item's sprite at (s, t) of its rectangle.
Vec3 WorldCorner(const DrawItem& item, const Sprite::Bounds& b, float s, float t) {
  const Vec2 size = b.size();
  const Vec3 local{(b.min.x + s * size.x) * item.scale.x, (b.min.y + t * size.y) * item.scale.y,
                   0};
  return item.position + item.rotation.Rotate(local);
}

// The item's texture, or null when it draws nothing.
const Texture* ItemTexture(const DrawItem& item) {
  if (!item.sprite) return nullptr;
  const Texture* tex = item.sprite->texture().get();
  if (!tex || tex->destroyed() || tex->width() <= 0 || tex->height() <= 0) return nullptr;
  return tex;
}

// Everything of a world quad but its corners (and the mask's rim).
void FillSurface(const DrawItem& item, const Texture* tex, DrawQuad* out) {
  const Rect r = item.sprite->rect();
  const float tw = float(tex->width()), th = float(tex->height());
  const QuadTexture spriteUv{nullptr, r.x / tw, r.y / th, (r.x + r.width) / tw,
                             (r.y + r.height) / th};

  const Material* m = item.material;
  out->kind = m ? m->shader()->kind() : Shader::Kind::Sprite;
  out->color = m ? Multiply(m->color(), item.color) : item.color;
  out->main = Transformed(tex, spriteUv, m ? m->FindSlot(Shader::kMainTex) : nullptr);
  out->alpha = QuadTexture{};
  out->maskSoftness = 0;
  out->blendMask = false;
  if (out->kind == Shader::Kind::Piece) {
    const Material::Slot* slot = m->FindSlot(Shader::kAlpha);
    out->alpha = Transformed(Usable(slot ? slot->texture.get() : nullptr), spriteUv, slot);
    out->blendMask = m->shader()->blendsMask() && out->alpha.texture;
  }
}

}  // namespace

bool MakeWorldQuad(const CameraView& view, const DrawItem& item, DrawQuad* out) {
  const Texture* tex = ItemTexture(item);
  if (!tex) return false;
  const Sprite::Bounds b = item.sprite->bounds();
  auto corner = [&](float s, float t) {
    // GPUs place vertices on a grid of 1/256 pixel (Mesa's, and the finest in
    // common use); snapping here too keeps an edge that lies a hair from a
    // pixel centre on the same side of it in both renderers.
    const Vec2 p = WorldToScreen(view, WorldCorner(item, b, s, t)).xy();
    return Vec2{std::round(p.x * 256.0f) / 256.0f, std::round(p.y * 256.0f) / 256.0f};
  };
  const Vec2 p00 = corner(0, 0), p10 = corner(1, 0), p01 = corner(0, 1);
  out->origin = p00;
  out->axisS = p10 - p00;
  out->axisT = p01 - p00;
  if (!HasArea(*out)) return false;
  FillSurface(item, tex, out);
  // A blended mask (a piece's shade) is read smooth everywhere: no rim.
  if (out->kind == Shader::Kind::Piece && !out->blendMask) out->maskSoftness = MaskSoftness(*out);
  return true;
}

bool MakeWorldQuadInWorld(const DrawItem& item, DrawQuad* out, Vec2 corners[3]) {
  const Texture* tex = ItemTexture(item);
  if (!tex) return false;
  const Sprite::Bounds b = item.sprite->bounds();
  corners[0] = WorldCorner(item, b, 0, 0).xy();
  corners[1] = WorldCorner(item, b, 1, 0).xy();
  corners[2] = WorldCorner(item, b, 0, 1).xy();
  out->origin = corners[0];
  out->axisS = corners[1] - corners[0];
  out->axisT = corners[2] - corners[0];
  if (!HasArea(*out)) return false;
  FillSurface(item, tex, out);
  return true;
}

bool MakeScreenQuad(const ScreenItem& item, DrawQuad* out) {
  if (item.texture && item.texture->destroyed()) return false;
  out->origin = {item.x0, item.y0};
  out->axisS = {item.x1 - item.x0, 0};
  out->axisT = {0, item.y1 - item.y0};
  if (!HasArea(*out)) return false;
  out->kind = Shader::Kind::Sprite;
  out->color = item.color;
  out->main = {Usable(item.texture), item.u0, item.v0, item.u1, item.v1};
  out->alpha = QuadTexture{};
  out->maskSoftness = 0;
  out->blendMask = false;
  return true;
}

PixelBox ClipBox(const ScreenItem& item, int width, int height) {
  PixelBox box{0, 0, width, height};
  if (!item.clip) return box;
  // Pixel i is inside when its centre i + 0.5 lies in [c0, c1).
  auto first = [](float c) { return int(std::clamp(std::ceil(c - 0.5f), -1.0f, float(1 << 24))); };
  box.x0 = std::max(box.x0, first(item.cx0));
  box.x1 = std::min(box.x1, first(item.cx1));
  box.y0 = std::max(box.y0, first(item.cy0));
  box.y1 = std::min(box.y1, first(item.cy1));
  return box;
}

size_t FirstShownScreenItem(const std::vector<ScreenItem>& screen, int width, int height) {
  for (size_t i = screen.size(); i-- > 0;) {
    const ScreenItem& item = screen[i];
    if (item.texture || item.color.a < 1) continue;
    // Blending an opaque colour keeps nothing of what lay beneath, alpha
    // included: the pixels are the same whether that was drawn or not.
    const PixelBox box = ClipBox(item, width, height);
    const bool wholeFrame = box.x0 <= 0 && box.y0 <= 0 && box.x1 >= width && box.y1 >= height;
    if (wholeFrame && std::min(item.x0, item.x1) <= 0 && std::min(item.y0, item.y1) <= 0 &&
        std::max(item.x0, item.x1) >= float(width) && std::max(item.y0, item.y1) >= float(height))
      return i;
  }
  return 0;
}

}  // namespace snapfit
