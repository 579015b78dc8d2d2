#pragma once
// A UI text: UTF-8 text in a TrueType/OpenType font (stb_truetype), drawn as
// one quad per glyph from the font's atlas at the exact pixel size of the
// screen, lines broken at '\n' and (with `wrap`) between words that would
// overflow the rectangle, and aligned in the rectangle. The icon mode is the
// same text in an icon font (Material Icons) holding one code point.
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace snapfit {

class Text final : public Graphic {
 public:
  Text() { raycastTarget = false; }

  // Lays out and draws the glyphs in the rectangle.
  void Collect(std::vector<ScreenItem>& out, const Rect& screenRect, float scale, Color tint,
               const UiClip& clip) const override;

  // Icon mode: `iconFont` (e.g. assets/fonts/MaterialIcons-Regular.ttf) and one code point.
  void SetIcon(const std::string& iconFont, char32_t codePoint);
  // Width and height the text takes unwrapped, in canvas units at `scale` pixels per unit.
  Vec2 PreferredSize(float scale = 1) const;
  // The font file used: `font`, or the default font when `font` is empty.
  const std::string& fontPath() const;

  // Font used by texts whose `font` is empty.
  static void SetDefaultFont(const std::string& path);
  static const std::string& defaultFont();
  // The UTF-8 encoding of one code point.
  static std::string Utf8(char32_t codePoint);
  // The code points of UTF-8 text; a malformed sequence gives U+FFFD and
  // resumes at the next byte.
  static std::u32string Decode(const std::string& utf8);

  std::string text;
  std::string font;     // path of a .ttf / .otf file; empty: the default font
  float fontSize = 40;  // em size in canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1;  // multiple of the font's line height
};

}  // namespace snapfit
