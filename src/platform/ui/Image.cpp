/*
 * Turns an image into one quad, or nine when sliced, and hands each to Emit for clipping. Collect
 * works out the sprite's texture coordinates first, then splits or fits the rectangle. SetRounded
 * sets up the sliced path with a generated sprite whose corners scale to the wanted radius.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Texture.h"

namespace snapfit {

std::shared_ptr<Sprite> Image::RoundedSprite() {
  // Built on the first call and shared by later ones, so changing its pixels would alter every
  // rounded image.
  static std::shared_ptr<Sprite> sprite = [] {
    // A (2R + 2)-pixel square: quarter circles of radius R in the corners,
    // two flat pixels between them, edges anti-aliased by distance.
    constexpr int R = kRoundedRadius, N = 2 * R + 2;
    std::vector<uint8_t> px(size_t(N) * N * 4, 255);
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
        // Zero between the corner centres, so straight edges stay opaque. With R 32 the first
        // pixel centre is 0.5 and dx 31.5: in mid-edge d is 31.5 and alpha 1, in the corner d is
        // about 44.5 and alpha 0.
        const float dx = std::max({float(R) - cx, cx - float(N - R), 0.0f});
        const float dy = std::max({float(R) - cy, cy - float(N - R), 0.0f});
        const float d = std::sqrt(dx * dx + dy * dy);
        px[(size_t(y) * N + size_t(x)) * 4 + 3] = Texture::ToByte(Clamp(float(R) - d + 0.5f, 0, 1));
      }
    auto texture = Texture::FromRgba(N, N, std::move(px));
    texture->name = "rounded";
    auto s = Sprite::Create(texture, {0, 0, float(N), float(N)}, {0.5f, 0.5f});
    s->name = "rounded";
    return s;
  }();
  return sprite;
}

void Image::SetRounded(float radius) {
  sprite = RoundedSprite();
  type = Type::Sliced;
  const float r = float(kRoundedRadius);
  border = {r, r, r, r};
  // Radius 16 gives 16 / 32 = 0.5 units per border pixel; a negative radius counts as 0.
  borderScale = std::max(radius, 0.0f) / r;
}

void Image::Collect(std::vector<ScreenItem>& out, const Rect& r, float scale, Color tint,
                    const UiClip& clip) const {
  const Texture* tex = nullptr;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  float sw = 0, sh = 0;  // sprite size in pixels
  if (sprite) {
    tex = sprite->texture().get();
    // An unusable texture draws nothing, rather than falling back to the plain colour.
    if (!tex || tex->destroyed() || tex->width() <= 0 || tex->height() <= 0) return;
    const Rect sr = sprite->rect();
    u0 = sr.x / float(tex->width());
    v0 = sr.y / float(tex->height());
    u1 = (sr.x + sr.width) / float(tex->width());
    v1 = (sr.y + sr.height) / float(tex->height());
    sw = sr.width;
    sh = sr.height;
  }
  ScreenItem item;
  item.texture = tex;
  item.color = color * tint;

  // Without a sprite a sliced image takes the single-quad path below.
  if (type == Type::Sliced && tex) {
    float bl = border.left * borderScale * scale, br = border.right * borderScale * scale;
    float bb = border.bottom * borderScale * scale, bt = border.top * borderScale * scale;
    // Borders wider than the rectangle shrink together.
    if (bl + br > r.width && bl + br > 0) {
      // Borders of 40 and 40 in a width of 60 give k 0.75 and 30 each. Each axis shrinks
      // separately, so corners may lose their proportions.
      const float k = r.width / (bl + br);
      bl *= k;
      br *= k;
    }
    if (bb + bt > r.height && bb + bt > 0) {
      const float k = r.height / (bb + bt);
      bb *= k;
      bt *= k;
    }
    const float xs[4] = {r.x, r.x + bl, r.x + r.width - br, r.x + r.width};
    const float ys[4] = {r.y, r.y + bb, r.y + r.height - bt, r.y + r.height};
    const float du = (u1 - u0) / std::max(sw, 1.0f), dv = (v1 - v0) / std::max(sh, 1.0f);
    // Texture borders ignore borderScale and the shrinking above, so a narrowed corner is
    // squeezed, not cropped.
    const float us[4] = {u0, u0 + border.left * du, u1 - border.right * du, u1};
    const float vs[4] = {v0, v0 + border.bottom * dv, v1 - border.top * dv, v1};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        // Emit takes the item by value, so one is reused for all nine cells; cells without width
        // or height are dropped there.
        item.x0 = xs[i];
        item.x1 = xs[i + 1];
        item.y0 = ys[j];
        item.y1 = ys[j + 1];
        item.u0 = us[i];
        item.u1 = us[i + 1];
        item.v0 = vs[j];
        item.v1 = vs[j + 1];
        Emit(out, item, clip);
      }
    return;
  }

  Rect q = r;
  if (preserveAspect && sw > 0 && sh > 0 && r.width > 0 && r.height > 0) {
    // A 200 x 100 sprite in a 100 x 100 rectangle gets k 0.5, becoming 100 x 50 with 25 free above
    // and below.
    const float k = std::min(r.width / sw, r.height / sh);
    q.width = sw * k;
    q.height = sh * k;
    q.x = r.x + (r.width - q.width) * 0.5f;
    q.y = r.y + (r.height - q.height) * 0.5f;
  }
  item.x0 = q.x;
  item.y0 = q.y;
  item.x1 = q.x + q.width;
  item.y1 = q.y + q.height;
  item.u0 = u0;
  item.v0 = v0;
  item.u1 = u1;
  item.v1 = v1;
  Emit(out, item, clip);
}

}  // namespace snapfit
