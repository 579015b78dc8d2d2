/*
 * Turns UTF-8 text into glyph quads: Decode gives code points, BreakLines splits them into
 * measured lines, and Lay places a quad for each glyph that has a texture. Collect runs Lay when
 * an input of the layout has changed or the font's Use fails; otherwise it emits the quads kept in
 * laid_ again. PreferredSize goes through the same PixelSize and BreakLines, so its widths agree
 * with unwrapped drawing at that scale.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/Font.h"

namespace snapfit {
namespace {

// Built on first use, so even a static initialiser elsewhere can set the path.
std::string& DefaultFont() {
  static std::string path;
  return path;
}

}  // namespace

// The lead byte's high bits give the number of continuation bytes, and each of those adds six
// bits. E2 82 AC: n = 2 and cp = 0x02, then 0x82, then 0x20AC.
std::u32string Text::Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;  // continuation bytes
    char32_t cp = c;
    bool ok = true;
    if (c >= 0x80) {
      if ((c >> 5) == 6) {
        n = 1, cp = c & 0x1F;
      } else if ((c >> 4) == 14) {
        n = 2, cp = c & 0x0F;
      } else if ((c >> 3) == 30) {
        n = 3, cp = c & 0x07;
      } else {
        ok = false;
      }
    }
    // The last continuation byte is s[i + n]; a sequence cut off by the end of the string is
    // malformed.
    ok = ok && i + n < s.size();
    for (size_t k = 1; ok && k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      ok = (d >> 6) == 2;
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(ok ? cp : char32_t(0xFFFD));
    // After a malformed lead only one byte is skipped, so E2 41 gives U+FFFD and then 'A' rather
    // than losing the letter.
    i += ok ? n + 1 : 1;
  }
  return out;
}

namespace {

struct Line {
  std::u32string chars;
  float width = 0;
};

// Must add up kerning and advances as Lay moves its pen, or wrapped and aligned lines would miss
// their place.
float Measure(Font& f, const std::u32string& s, int px) {
  float w = 0;
  int prev = 0;
  for (char32_t c : s) {
    const Font::Glyph& g = f.GetGlyph(c, px);
    w += f.Kerning(prev, g.index, px) + g.advance;
    prev = g.index;
  }
  return w;
}

// Breaks the text into lines: at '\n', and with a width limit between words.
std::vector<Line> BreakLines(Font& f, const std::u32string& text, int px, float maxWidth) {
  std::vector<Line> lines;
  std::u32string para;
  auto flush = [&](const std::u32string& p) {
    if (maxWidth <= 0) {
      lines.push_back({p, Measure(f, p, px)});
      return;
    }
    std::u32string line;
    size_t i = 0;
    // `<=` lets an empty paragraph pass once and keeps a trailing space as a last, empty word.
    while (i <= p.size()) {
      size_t j = p.find(U' ', i);
      if (j == std::u32string::npos) j = p.size();
      const std::u32string word = p.substr(i, j - i);
      std::u32string candidate = line.empty() ? word : line + U" " + word;
      // Breaks only when the line already holds something, so a single word wider than the limit
      // gets a line of its own and overflows. With a limit of 100, a line of 60 and a next word of
      // 50 break.
      if (!line.empty() && Measure(f, candidate, px) > maxWidth) {
        lines.push_back({line, Measure(f, line, px)});
        candidate = word;
      }
      line = candidate;
      i = j + 1;
    }
    lines.push_back({line, Measure(f, line, px)});
  };
  for (char32_t c : text) {
    if (c == U'\n') {
      flush(para);
      para.clear();
    } else if (c != U'\r') {
      para.push_back(c);
    }
  }
  // Runs for empty text too, so there is at least one line and `lines.size() - 1` in the callers
  // cannot wrap around.
  flush(para);
  return lines;
}

// Whole pixels, at least 1: size 40 at scale 0.33 is 13.2, so 13.
int PixelSize(float fontSize, float scale) {
  return std::max(1, int(std::lround(fontSize * scale)));
}

}  // namespace

void Text::SetDefaultFont(const std::string& path) { DefaultFont() = path; }
const std::string& Text::defaultFont() { return DefaultFont(); }
bool Text::Draws(const std::string& s) const {
  Font* f = Font::Get(fontPath());
  if (!f) return false;
  for (char32_t c : Decode(s))
    if (c != '\n' && c != ' ' && !f->Has(c)) return false;
  return true;
}

const std::string& Text::fontPath() const { return font.empty() ? DefaultFont() : font; }

std::string Text::Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | (cp >> 6));
    s += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xF0 | (cp >> 18));
    s += char(0x80 | ((cp >> 12) & 0x3F));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

void Text::SetIcon(const std::string& iconFont, char32_t codePoint) {
  font = iconFont;
  text = Utf8(codePoint);
  wrap = false;
}

// Measures in pixels at the rounded font size, then divides by the scale. Empty text gives zero,
// not the height of one line.
Vec2 Text::PreferredSize(float scale) const {
  Font* f = text.empty() || fontPath().empty() ? nullptr : Font::Get(fontPath());
  if (!f || scale <= 0) return {0, 0};
  const int px = PixelSize(fontSize, scale);
  const std::vector<Line> lines = BreakLines(*f, Decode(text), px, 0);
  float w = 0;
  for (const Line& l : lines) w = std::max(w, l.width);
  const float h =
      f->Ascent(px) - f->Descent(px) + float(lines.size() - 1) * f->LineHeight(px) * lineSpacing;
  return {w / scale, h / scale};
}

void Text::Collect(std::vector<ScreenItem>& out, const Rect& r, float scale, Color tint,
                   const UiClip& clip) const {
  if (text.empty()) return;
  if (fontPath().empty()) {
    static bool told = false;
    if (!told) {
      told = true;
      Log::Error("Text - no font set and no default font; texts without a font are not drawn");
    }
    return;
  }
  const Laid& l = laid_;
  // Fonts are kept for the program's life: the one found for this path last time stands.
  Font* f = l.from && l.font == fontPath() ? l.from : Font::Get(fontPath());
  if (!f) return;
  const int px = PixelSize(fontSize, scale);
  // Everything Lay reads must be compared here and recorded there, or a change would keep drawing
  // old quads. Font size and scale count only through px. A change in freedAtlases forces a new
  // layout because the quads hold atlas textures and coordinates.
  const bool same = l.from == f && l.px == px && l.freedAtlases == Font::freedAtlases() &&
                    l.wrap == wrap && l.lineSpacing == lineSpacing && l.alignment == alignment &&
                    l.rect.x == r.x && l.rect.y == r.y && l.rect.width == r.width &&
                    l.rect.height == r.height && l.text == text && l.font == fontPath();
  // Laid out before: its glyphs are in the atlas still, which counts as used as a layout would.
  if (!same || !f->Use(px)) Lay(*f, r, px);
  const Color c = color * tint;
  // Each quad is copied, so colour and clip apply to this call alone and changing them needs no
  // new layout.
  for (ScreenItem item : laid_.quads) {
    item.color = c;
    Emit(out, item, clip);
  }
}

void Text::Lay(Font& f, const Rect& r, int px) const {
  Laid& l = laid_;
  l.quads.clear();
  l.text = text;
  l.font = fontPath();
  l.from = &f;
  l.px = px;
  l.wrap = wrap;
  l.lineSpacing = lineSpacing;
  l.alignment = alignment;
  l.rect = r;
  const std::vector<Line> lines = BreakLines(f, Decode(text), px, wrap ? r.width : 0);
  const float ascent = f.Ascent(px), descent = f.Descent(px);
  const float step = f.LineHeight(px) * lineSpacing;
  const float blockH = ascent - descent + float(lines.size() - 1) * step;
  // Baseline of the first line, from the block's place in the rectangle.
  const float ay = AnchorY(alignment), ax = AnchorX(alignment);
  // In a rectangle from 0 to 100 with a block of 40, top is 100 for upper, 70 for middle and 40
  // for lower alignment. A taller block makes the difference negative: a middle one then overflows
  // equally above and below.
  const float top = r.y + r.height - (r.height - blockH) * (1 - ay);
  float baseline = std::round(top - ascent);

  ScreenItem item;
  for (const Line& line : lines) {
    float pen = std::round(r.x + (r.width - line.width) * ax);
    int prev = 0;
    for (char32_t c : line.chars) {
      const Font::Glyph& g = f.GetGlyph(c, px);
      pen += f.Kerning(prev, g.index, px);
      prev = g.index;
      // A glyph without a texture adds no quad but still moves the pen.
      if (g.texture) {
        item.texture = g.texture;
        item.u0 = g.u0;
        item.v0 = g.v0;
        item.u1 = g.u1;
        item.v1 = g.v1;
        // Only the quad is rounded to a pixel; the pen keeps its fraction, so rounding errors do
        // not add up along the line.
        item.x0 = std::round(pen) + float(g.left);
        item.y0 = baseline + float(g.bottom);
        item.x1 = item.x0 + float(g.w);
        item.y1 = item.y0 + float(g.h);
        l.quads.push_back(item);
      }
      pen += g.advance;
    }
    // A rounded step keeps each baseline on a whole pixel.
    baseline -= std::round(step);
  }
  // Freeing happens only between frames (Font::ApplyAtlases), never while laying out.
  l.freedAtlases = Font::freedAtlases();
}

}  // namespace snapfit
