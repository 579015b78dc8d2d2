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

class Font;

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
  // Its font draws every character of `s` (line ends and spaces aside) with
  // a glyph of its own; false without a usable font.
  bool Draws(const std::string& s) const;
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

 private:
  // The glyph quads of the last Collect (their colour aside) and what they
  // were laid out from: the same text in the same rectangle draws them again.
  struct Laid {
    std::string text, font;
    Font* from = nullptr;
    uint64_t freedAtlases = 0;  // Font::freedAtlases() then
    int px = 0;
    bool wrap = false;
    float lineSpacing = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Rect rect;
    std::vector<ScreenItem> quads;
  };
  // Lays out the glyphs of `text` in `r` at `px` pixels an em.
  void Lay(Font& f, const Rect& r, int px) const;
  mutable Laid laid_;
};

}  // namespace snapfit
