#pragma once
// Fonts for UI text: a TrueType or OpenType file read once and rasterised
// with stb_truetype, and per pixel size a glyph atlas: textures into which
// glyphs are drawn the first time they are needed (white, coverage in
// alpha). Fonts and atlases are cached for the whole run; main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/Texture.h"

namespace snapfit {

class Font final {
 public:
  // One glyph at one pixel size. The bitmap box is relative to the pen
  // position on the baseline, y up; w or h 0 for a blank glyph (a space).
  struct Glyph {
    const Texture* texture = nullptr;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int left = 0, bottom = 0, w = 0, h = 0;
    float advance = 0;  // pixels
    int index = 0;      // glyph index in the font (0: the font lacks the character)
  };

  // The font in the file at `path`, read on first use. nullptr when the file
  // is missing or is no font: logged once per path, and the texts in it draw nothing.
  static Font* Get(const std::string& path);
  // Publishes the glyphs drawn into the atlases since the last call, and
  // frees the atlases of sizes unused for kAtlasKeepCalls calls (a desktop
  // window being resized passes through many sizes). Called once a frame by
  // the draw collector, after the frame's quads are made.
  static void ApplyAtlases();
  static constexpr int kAtlasKeepCalls = 300;

  // Vertical metrics at an em size of `px` pixels (descent is negative).
  float Ascent(int px) const;
  float Descent(int px) const;
  float LineHeight(int px) const;  // ascent - descent + line gap
  const Glyph& GetGlyph(char32_t codePoint, int px);
  // Counts the atlas of size `px` as used now, as GetGlyph does (a text that
  // draws the glyphs it laid out before keeps their atlas); false when that
  // atlas is gone.
  bool Use(int px);
  // Atlases freed so far: while it stands, every glyph handed out is where it was.
  static uint64_t freedAtlases();
  // The font has a glyph for `codePoint` (without drawing it).
  bool Has(char32_t codePoint) const;
  // Extra advance between two glyphs (kerning), pixels.
  float Kerning(int glyphA, int glyphB, int px) const;
  const std::string& path() const { return path_; }

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

 private:
  struct Atlas {
    std::vector<std::shared_ptr<Texture>> pages;
    std::vector<bool> dirty;
    int pageSize = 0, x = 0, y = 0, shelf = 0;
    uint64_t lastUse = 0;  // ApplyAtlases generation of the last glyph asked for
    std::unordered_map<char32_t, Glyph> glyphs;
  };
  struct Info;

  Font(std::string path, std::vector<unsigned char> data);
  bool Init();
  float ScaleFor(int px) const;
  // Places a w x h block in the atlas; returns its page and lower-left corner.
  void Allocate(Atlas& atlas, int w, int h, int& page, int& x, int& y);

  std::string path_;
  std::vector<unsigned char> data_;
  std::unique_ptr<Info> info_;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::map<int, Atlas> atlases_;
};

}  // namespace snapfit
