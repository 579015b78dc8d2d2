/*
 * Loads font files and draws their glyphs on demand into texture pages, grouped by pixel size.
 * GetGlyph looks in the atlas of its size and, on a miss, rasterises with stb, has Allocate find
 * room and copies the pixels into the page, marking it dirty. ApplyAtlases later uploads the dirty
 * pages and drops atlases not used for a while. The two share g_generation as a clock, so a caller
 * that keeps glyphs has to call Use to hold their atlas alive.
 */
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace snapfit {
namespace {

// Holds a null entry for a path that failed, so that file is neither read nor logged again.
std::map<std::string, std::unique_ptr<Font>>& Cache() {
  static std::map<std::string, std::unique_ptr<Font>> cache;
  return cache;
}

constexpr int kPageSize = 512;
constexpr size_t kFontFileCap = size_t(64) << 20;
uint64_t g_generation = 0;  // calls of ApplyAtlases
// Only grows. A holder of glyphs compares it with the value it saw before to learn whether their
// textures may be gone.
uint64_t g_freedAtlases = 0;
constexpr int kMaxPixelSize = 512;

}  // namespace

// Defined here so that Font.h does not need the stb header. The stb struct points into data_,
// which must therefore stay unchanged for the font's whole life.
struct Font::Info {
  stbtt_fontinfo font{};
};

Font::Font(std::string path, std::vector<unsigned char> data)
    : path_(std::move(path)), data_(std::move(data)), info_(std::make_unique<Info>()) {}

// Has to be defined where Info is complete, or unique_ptr could not delete it.
Font::~Font() = default;

bool Font::Init() {
  // Index 0 picks the first font of a collection file; a negative offset means that the data is no
  // font.
  const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info_->font, data_.data(), offset)) return false;
  stbtt_GetFontVMetrics(&info_->font, &ascent_, &descent_, &lineGap_);
  return true;
}

Font* Font::Get(const std::string& path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second.get();
  std::unique_ptr<Font> font;
  std::string bytes, error;
  // A folder, FIFO or device in the font's place is refused, not read.
  if (!ReadFile(path, bytes, &error, kFontFileCap)) {
    Log::Error("Text - cannot read the font file \"" + path + "\": " + error +
               "; texts in this font are not drawn");
  } else {
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    font.reset(new Font(path, std::move(data)));
    // The empty check comes first because Init reads from the data at once.
    if (font->data_.empty() || !font->Init()) {
      Log::Error("Text - \"" + path +
                 "\" is not a TrueType or OpenType font; texts in this font are not drawn");
      font.reset();
    }
  }
  Font* raw = font.get();
  cache[path] = std::move(font);
  return raw;
}

void Font::ApplyAtlases() {
  ++g_generation;
  for (auto& [path, font] : Cache()) {
    if (!font) continue;
    // An atlas last used at generation 10 survives while 10 + 300 >= g_generation and goes at
    // generation 311. Freeing before the upload loop avoids uploading pages that are about to
    // vanish.
    g_freedAtlases += std::erase_if(font->atlases_, [](const auto& entry) {
      return entry.second.lastUse + kAtlasKeepCalls < g_generation;
    });
    for (auto& [px, atlas] : font->atlases_)
      for (size_t i = 0; i < atlas.pages.size(); ++i)
        if (atlas.dirty[i]) {
          atlas.pages[i]->Apply();
          atlas.dirty[i] = false;
        }
  }
}

float Font::ScaleFor(int px) const {
  // Converts font units to pixels by the em square: with 2048 units per em, 32 px gives 1/64, so
  // an ascent of 1900 units becomes about 29.7 pixels.
  return stbtt_ScaleForMappingEmToPixels(&info_->font, float(std::clamp(px, 1, kMaxPixelSize)));
}

float Font::Ascent(int px) const { return float(ascent_) * ScaleFor(px); }
float Font::Descent(int px) const { return float(descent_) * ScaleFor(px); }
float Font::LineHeight(int px) const { return float(ascent_ - descent_ + lineGap_) * ScaleFor(px); }

bool Font::Has(char32_t cp) const { return stbtt_FindGlyphIndex(&info_->font, int(cp)) != 0; }

float Font::Kerning(int a, int b, int px) const {
  // Glyph 0 stands for a character the font lacks, or for no neighbour, and takes no kerning.
  if (a == 0 || b == 0) return 0;
  return float(stbtt_GetGlyphKernAdvance(&info_->font, a, b)) * ScaleFor(px);
}

void Font::Allocate(Atlas& atlas, int w, int h, int& page, int& x, int& y) {
  // Shelves from the bottom of each page, one pixel of gap around each glyph.
  const bool fits = !atlas.pages.empty() && w + 1 <= atlas.pageSize && h + 1 <= atlas.pageSize;
  // The row is full: on a 512 page with x at 500, a glyph 20 wide would need 521, so a new shelf
  // starts above the tallest glyph of this one.
  if (fits && atlas.x + w + 1 > atlas.pageSize) {
    atlas.x = 0;
    atlas.y += atlas.shelf;
    atlas.shelf = 0;
  }
  // Opens a page when there is none, when the glyph is larger than the current page, or when no
  // height is left. Earlier pages are never filled further, as the cursor belongs to the last one.
  if (!fits || atlas.y + h + 1 > atlas.pageSize) {
    // Doubles until the glyph and its gap fit: 600 pixels wide gives a 1024 page.
    int size = kPageSize;
    while (size < w + 1 || size < h + 1) size *= 2;
    auto tex = Texture::Create(size, size);
    tex->name = "font atlas " + path_;
    tex->SetFilterMode(Texture::FilterMode::Point);
    atlas.pages.push_back(tex);
    atlas.dirty.push_back(true);
    atlas.pageSize = size;
    atlas.x = atlas.y = atlas.shelf = 0;
  }
  page = int(atlas.pages.size()) - 1;
  x = atlas.x + 1;
  y = atlas.y + 1;
  atlas.x += w + 1;
  atlas.shelf = std::max(atlas.shelf, h + 1);
}

bool Font::Use(int px) {
  // Uses find and not [], which would create an empty atlas and hide that the old one was freed.
  const auto it = atlases_.find(std::clamp(px, 1, kMaxPixelSize));
  if (it == atlases_.end()) return false;
  it->second.lastUse = g_generation;
  return true;
}

uint64_t Font::freedAtlases() { return g_freedAtlases; }

const Font::Glyph& Font::GetGlyph(char32_t cp, int px) {
  // Sizes above the limit share the atlas of 512, and the glyph's measures are then those of 512
  // pixels too.
  px = std::clamp(px, 1, kMaxPixelSize);
  Atlas& atlas = atlases_[px];
  atlas.lastUse = g_generation;
  if (auto it = atlas.glyphs.find(cp); it != atlas.glyphs.end()) return it->second;

  Glyph g;
  const float scale = ScaleFor(px);
  g.index = stbtt_FindGlyphIndex(&info_->font, int(cp));
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&info_->font, g.index, &adv, &lsb);
  g.advance = float(adv) * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info_->font, g.index, scale, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  // A blank glyph skips the drawing but is still cached, with its advance and a null texture.
  if (w > 0 && h > 0) {
    std::vector<unsigned char> bitmap(size_t(w) * size_t(h));
    stbtt_MakeGlyphBitmap(&info_->font, bitmap.data(), w, h, w, scale, scale, g.index);
    int page = 0, ax = 0, ay = 0;
    Allocate(atlas, w, h, page, ax, ay);
    // stb draws rows from the top; textures hold rows from the bottom.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 255);
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col)
        rgba[(size_t(row) * size_t(w) + size_t(col)) * 4 + 3] =
            bitmap[size_t(h - 1 - row) * size_t(w) + size_t(col)];
    Texture& tex = *atlas.pages[size_t(page)];
    tex.SetPixels32(ax, ay, w, h, rgba);
    atlas.dirty[size_t(page)] = true;
    // Taken from the page itself, since pages of one atlas can differ in size; pages are square,
    // so one number serves u and v.
    const float size = float(tex.width());
    g.texture = &tex;
    g.u0 = float(ax) / size;
    g.v0 = float(ay) / size;
    g.u1 = float(ax + w) / size;
    g.v1 = float(ay + h) / size;
    g.left = x0;
    // stb measures y downwards from the baseline: a box from -12 to 4 has its bottom at -4 and a
    // height of 16.
    g.bottom = -y1;
    g.w = w;
    g.h = h;
  }
  // References into an unordered_map survive later insertions, so the result stays valid until
  // ApplyAtlases frees this atlas.
  return atlas.glyphs.emplace(cp, g).first->second;
}

}  // namespace snapfit
