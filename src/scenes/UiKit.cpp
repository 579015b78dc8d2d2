/*
 * Builds the interface's widgets from scene objects and paints the sprites they need at run time.
 * A builder creates its object through Child, which also gives it its rectangle, then adds
 * components and links them by pointer. Shapes and glyphs are computed as a coverage per pixel,
 * written as alpha, and mostly kept in static caches so that equal requests share one sprite. The
 * icon font and the icon names are read on first use, and a failed read is kept too: icons then
 * turn into words or blanks for the rest of the run.
 */
#include "scenes/UiKit.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>
#include <vector>

#include "content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/Texture.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LastingNotice.h"
#include "platform/ui/OrientationPlacement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "settings/LOADING.h"

namespace snapfit::kit {
namespace {

// Size limits handed to ReadFile, in bytes: 4 << 20 is 4,194,304 for the names, and the font may
// have sixteen times as much.
constexpr size_t kIconNamesFileCap = size_t(4) << 20;
constexpr size_t kIconFontFileCap = size_t(64) << 20;

// ---- Icon names (icons.json), read once.
const std::map<std::string, char32_t, std::less<>>& IconTable() {
  // The lambda runs once, so an empty table after a failure is kept and not read again.
  // std::less<> lets IconCode search with a string_view without building a string.
  static const std::map<std::string, char32_t, std::less<>> table = [] {
    std::map<std::string, char32_t, std::less<>> t;
    const ContentList& content = Content::Global().list();
    const std::string path = content.PathOf(content.iconCodes());
    std::string text, error;
    if (!ReadFile(path, text, &error, kIconNamesFileCap)) {
      Log::Error("UiKit - " + error + "; named icons are blank");
      return t;
    }
    // A syntax error throws before the loop, which leaves the table empty. Entries whose value is
    // not an unsigned number, such as strings or negative numbers, are skipped without a log line.
    try {
      const nlohmann::json j = nlohmann::json::parse(text);
      for (auto it = j.begin(); it != j.end(); ++it)
        if (it.value().is_number_unsigned()) t[it.key()] = char32_t(it.value().get<unsigned>());
    } catch (const std::exception& e) {
      Log::Error("UiKit - the icon names " + path + " are damaged (" + e.what() +
                 "); named icons are blank");
    }
    return t;
  }();
  return table;
}

// Falls back to the code in hex, padded to four digits: 0xE5 becomes "icon_00E5". Even eight
// digits need only 14 bytes with the terminator, so the buffer is large enough.
std::string SpriteNameOf(char32_t code) {
  std::string name = IconName(code);
  if (!name.empty()) return name;
  char buf[16];
  std::snprintf(buf, sizeof buf, "icon_%04X", unsigned(code));
  return buf;
}

// ---- The icon font, loaded once for the generated sprites.
struct IconFont {
  // info points into these bytes, so they must live as long as info and must not be reallocated
  // after stbtt_InitFont.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
};

IconFont& GetIconFont() {
  // Leaving the lambda by move keeps the vector's buffer, and with it the pointer inside info. A
  // copied IconFont would still point at the buffer of the one it was copied from.
  static IconFont font = [] {
    IconFont f;
    const std::string path = IconFontPath();
    std::string bytes, error;
    if (!ReadFile(path, bytes, &error, kIconFontFileCap)) {
      Log::Error("UiKit - " + error + "; icon sprites are blank and icons are shown as words");
      return f;
    }
    f.data.assign(bytes.begin(), bytes.end());
    // The order matters: empty data must be ruled out before stb_truetype reads from it, and a
    // negative offset means no font was found, so stbtt_InitFont must not get it.
    f.ok = !f.data.empty() && stbtt_GetFontOffsetForIndex(f.data.data(), 0) >= 0 &&
           stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0));
    if (!f.ok)
      Log::Error("UiKit - " + path +
                 " is not a TrueType font; icon sprites are blank and icons are shown as words");
    return f;
  }();
  return font;
}

// Coverage (0..1) of the glyph `code`, `px` high, centred in a `size` square;
// rows from the bottom. Empty (all zero) when the glyph is missing.
std::vector<float> GlyphCoverage(char32_t code, int px, int size) {
  std::vector<float> cov(size_t(size) * size, 0.0f);
  IconFont& f = GetIconFont();
  if (!f.ok) return cov;
  const int glyph = stbtt_FindGlyphIndex(&f.info, int(code));
  // Index 0 is the font's "missing glyph"; drawing it would show a placeholder shape, so the
  // square stays blank.
  if (glyph == 0) {
    Log::Error("UiKit - the icon font has no glyph " + SpriteNameOf(code) + "; the icon is blank");
    return cov;
  }
  // Material Icons draw each icon in a square em; map the em to `px`.
  const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, float(px));
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&f.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  // A glyph without ink, such as a space, has an empty box and nothing to draw.
  if (w <= 0 || h <= 0) return cov;
  std::vector<unsigned char> bmp(size_t(w) * h);
  stbtt_MakeGlyphBitmap(&f.info, bmp.data(), w, h, w, scale, scale, glyph);
  // Centres the inked box and not the em, so the glyph's own offset within the em is dropped. An
  // 80 wide glyph in a 128 square starts at column 24.
  const int ox = (size - w) / 2, oy = (size - h) / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With size 128 and h 80, oy is 24: bitmap row 0 lands in row 103 and row 79 in row 24.
      const int tx = ox + x, ty = size - 1 - (oy + y);  // bitmap rows run top down
      // A glyph larger than the square has a negative ox or oy; the part that sticks out is
      // cropped here instead of being written outside cov.
      if (tx < 0 || ty < 0 || tx >= size || ty >= size) continue;
      cov[size_t(ty) * size + tx] = float(bmp[size_t(y) * w + x]) / 255.0f;
    }
  return cov;
}

// Coverage of a disc filling a `size` square, anti-aliased by distance.
float DiscCoverage(int x, int y, int size) {
  // Measured from the pixel's centre, hence the + 0.5. A centre exactly on the rim gives 0.5, half
  // a pixel further in gives 1 and half a pixel further out gives 0.
  const float c = float(size) * 0.5f;
  const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
  return Clamp(c - d + 0.5f, 0, 1);
}

std::shared_ptr<Sprite> MakeSprite(int w, int h, std::vector<uint8_t> rgba, const std::string& name,
                                   Texture::FilterMode filter = Texture::FilterMode::Bilinear) {
  // rgba must hold w * h * 4 bytes. The sprite spans the whole texture, with its pivot in the
  // middle.
  auto texture = Texture::FromRgba(w, h, std::move(rgba));
  texture->name = name;
  texture->SetFilterMode(filter);
  auto sprite = Sprite::Create(texture, {0, 0, float(w), float(h)}, {0.5f, 0.5f});
  sprite->name = name;
  return sprite;
}

// The index i counts pixels, not bytes: pixel 10 fills bytes 40 to 43.
void Put(std::vector<uint8_t>& px, size_t i, Color c) {
  px[i * 4 + 0] = Texture::ToByte(c.r);
  px[i * 4 + 1] = Texture::ToByte(c.g);
  px[i * 4 + 2] = Texture::ToByte(c.b);
  px[i * 4 + 3] = Texture::ToByte(c.a);
}

// A white px x px sprite whose pixel (x, y) has the alpha `alphaAt(x, y)`,
// made on the first call and kept in `slot`.
template <typename AlphaAt>
std::shared_ptr<Sprite> WhiteSprite(std::shared_ptr<Sprite>& slot, int px, const std::string& name,
                                    AlphaAt alphaAt) {
  // slot refers to an entry in the caller's static cache, so filling it below is what makes the
  // next call return early. Transparent pixels are white as well, so bilinear filtering brings no
  // dark fringe to the edges, and Image::color can tint the shape freely.
  if (slot) return slot;
  std::vector<uint8_t> rgba(size_t(px) * px * 4, 0);
  for (int y = 0; y < px; ++y)
    for (int x = 0; x < px; ++x) Put(rgba, size_t(y) * px + x, {1, 1, 1, alphaAt(x, y)});
  slot = MakeSprite(px, px, std::move(rgba), name);
  return slot;
}

// Straight-alpha "over" of `top` (alpha scaled by `cov`) on `under`.
Color Over(Color top, float cov, Color under) {
  // Example: a top of alpha 0.5 with full coverage on an opaque colour gives outA 1 and the mean
  // of both colours. The early return avoids dividing by zero where both are clear.
  const float a = top.a * cov;
  const float outA = a + under.a * (1 - a);
  if (outA <= 0) return {0, 0, 0, 0};
  auto ch = [&](float t, float u) { return (t * a + u * under.a * (1 - a)) / outA; };
  return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), outA};
}

RectTransform* RectOf(SceneObject* obj) {
  // Reusing a rectangle that is already there matters to SetPlaces, which places objects that
  // Child has placed before.
  auto* rt = obj->GetComponent<RectTransform>();
  return rt ? rt : obj->AddComponent<RectTransform>();
}

SceneObject* Child(SceneObject* parent, const std::string& name, const Place& place) {
  // parent must be a live object in a scene. Siblings draw in the order they are created, so
  // builders make the lower layers first.
  SceneObject* obj = parent->scene()->CreateObject(name, parent);
  SetPlace(obj, place);
  return obj;
}

// Where a card's shadow lies: a little larger and lower than the card.
Place ShadowOf(Place card) {
  // card is a copy, so the caller's place stays as it is. For a card from (0, 0) to (100, 100) the
  // shadow runs from (-6, -18) to (106, 96): it shows at the sides and below, but not above.
  card.offsetMin = card.offsetMin + Vec2{-6, -18};
  card.offsetMax = card.offsetMax + Vec2{6, -4};
  return card;
}

}  // namespace

// ---- Fonts.
std::string FontPath(FontWeight weight) {
  const ContentList& content = Content::Global().list();
  return content.PathOf(weight == FontWeight::Bold ? content.fontBold() : content.font());
}

std::string IconFontPath() {
  const ContentList& content = Content::Global().list();
  return content.PathOf(content.icons());
}

// An unknown name gives 0, which MakeSwitch takes as "no icon". The lookup is not remembered, so
// each call with an unknown name logs again.
char32_t IconCode(std::string_view name) {
  const auto& t = IconTable();
  auto it = t.find(name);
  if (it != t.end()) return it->second;
  Log::Error("UiKit - no icon named \"" + std::string(name) + "\" in the icon names; it is blank");
  return 0;
}

std::string IconName(char32_t code) {
  // A linear search in name order: when several names share a code, the first in sorting order is
  // returned.
  for (const auto& [name, c] : IconTable())
    if (c == code) return name;
  return {};
}

std::string IconLabel(char32_t code) {
  static const std::pair<char32_t, const char*> kLabels[] = {
      {Icon::kPause, "Pause"},       {Icon::kPlay, "Play"},          {Icon::kReplay, "Again"},
      {Icon::kHome, "Home"},         {Icon::kSkipNext, "Next"},      {Icon::kMusicNote, "Music"},
      {Icon::kMusicOff, "No music"}, {Icon::kVolumeUp, "Sound"},     {Icon::kVolumeOff, "Mute"},
      {Icon::kPanTool, "Pan"},       {Icon::kOpenWith, "Move"},      {Icon::kSettings, "Menu"},
      {Icon::kSave, "Save"},         {Icon::kStar, "*"},             {Icon::kStarBorder, ""},
      {Icon::kClose, "Close"},       {Icon::kArrowBack, "Back"},     {Icon::kHelp, "Help"},
      {Icon::kCheckCircle, "Done"},  {Icon::kRotate, "Turn"},        {Icon::kExtension, "Puzzle"}};
  // An empty star slot is no word: a filled star ("*") stands in it.
  for (const auto& [c, label] : kLabels)
    if (c == code) return label;
  // Codes without a label of their own use their icon name with spaces for underscores, "a_b"
  // becoming "a b", and "?" when they have no name either. The empty label of kStarBorder has
  // already been returned above and does not turn into "?".
  std::string name = IconName(code);
  std::replace(name.begin(), name.end(), '_', ' ');
  return name.empty() ? "?" : name;
}

// The first call may read the font file, since GetIconFont loads it on demand.
bool IconFontUsable() { return GetIconFont().ok; }

// ---- Generated sprites.
std::shared_ptr<Sprite> IconSprite(char32_t code, int px) {
  static std::map<std::pair<char32_t, int>, std::shared_ptr<Sprite>> cache;
  // Blank results are cached like the others, so a missing glyph is logged once for each code and
  // size and not on every request.
  auto& slot = cache[{code, px}];
  if (slot) return slot;
  // Leaves a margin round the em: px 96 gives a 128 square with 16 free on each side. The size is
  // rounded down when px is not a multiple of 3.
  const int size = px * 4 / 3;
  const std::vector<float> cov = GlyphCoverage(code, px, size);
  std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
  for (size_t i = 0; i < cov.size(); ++i) Put(rgba, i, {1, 1, 1, cov[i]});
  slot = MakeSprite(size, size, std::move(rgba), SpriteNameOf(code));
  return slot;
}

std::shared_ptr<Sprite> BadgeSprite(char32_t code, Color disc, Color glyph, int px) {
  using Key = std::tuple<char32_t, int, float, float, float, float, float, float, float, float>;
  // Both colours are baked into the pixels, so they are part of the key. Each new colour pair
  // makes another texture that stays for the run.
  static std::map<Key, std::shared_ptr<Sprite>> cache;
  auto& slot =
      cache[Key{code, px, disc.r, disc.g, disc.b, disc.a, glyph.r, glyph.g, glyph.b, glyph.a}];
  if (slot) return slot;
  // The glyph's em is half the badge, 64 in a badge of 128, so the disc shows around it.
  const std::vector<float> cov = GlyphCoverage(code, px / 2, px);
  std::vector<uint8_t> rgba(size_t(px) * px * 4, 0);
  for (int y = 0; y < px; ++y)
    for (int x = 0; x < px; ++x) {
      const size_t i = size_t(y) * px + x;
      // The disc is laid on its own colour at alpha 0, so an edge pixel of coverage 0.5 keeps the
      // full disc colour and only its alpha is halved. The glyph is then blended onto that.
      const Color base = Over(disc, DiscCoverage(x, y, px), {disc.r, disc.g, disc.b, 0});
      Put(rgba, i, Over(glyph, cov[i], base));
    }
  slot = MakeSprite(px, px, std::move(rgba), SpriteNameOf(code));
  return slot;
}

std::shared_ptr<Sprite> CircleSprite(int px) {
  static std::map<int, std::shared_ptr<Sprite>> cache;
  return WhiteSprite(cache[px], px, "circle",
                     [px](int x, int y) { return DiscCoverage(x, y, px); });
}

std::shared_ptr<Sprite> GlowSprite(int px) {
  static std::map<int, std::shared_ptr<Sprite>> cache;
  const float c = float(px) * 0.5f;
  return WhiteSprite(cache[px], px, "glow", [c](int x, int y) {
    // Distance from the centre, with 1 at the middle of each side. Squaring the falloff makes it
    // soft: halfway out the alpha is 0.25. The corners lie beyond 1 and are clamped to 0.
    const float r = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c) / c;
    const float a = Clamp(1 - r, 0, 1);
    return a * a;
  });
}

std::shared_ptr<Sprite> FrameCornersSprite() {
  // The inverse of Image::RoundedSprite: same size and radius, so the two
  // sliced alike line up edge to edge.
  static std::shared_ptr<Sprite> sprite;
  // Two corners of R pixels plus 2 pixels between them, which are the part that slicing stretches.
  constexpr int R = Image::kRoundedRadius, N = 2 * R + 2;
  return WhiteSprite(sprite, N, "frame_corners", [](int x, int y) {
    const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
    // How far the pixel lies inside a corner's square, counted from the arc's centre; 0 between
    // the corners. With dx or dy at 0 the pixel is always inside, so only the tips outside the
    // four arcs become opaque.
    const float dx = std::max({float(R) - cx, cx - float(N - R), 0.0f});
    const float dy = std::max({float(R) - cy, cy - float(N - R), 0.0f});
    const float inside = Clamp(float(R) - std::hypot(dx, dy) + 0.5f, 0, 1);
    return 1 - inside;
  });
}

std::shared_ptr<Sprite> RingSprite(int stroke) {
  // One sprite per stroke width; stroke is in texture pixels, before any scaling of the sliced
  // border.
  static std::map<int, std::shared_ptr<Sprite>> cache;
  constexpr int R = Image::kRoundedRadius, N = 2 * R + 2;
  return WhiteSprite(cache[stroke], N, "ring", [stroke](int x, int y) {
    const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
    const float dx = std::max({float(R) - cx, cx - float(N - R), 0.0f});
    const float dy = std::max({float(R) - cy, cy - float(N - R), 0.0f});
    // Distance inward from the outer edge, measured along the corner's radius.
    const float fromCorner = std::hypot(dx, dy);
    const float edge = std::min({cx, cy, float(N) - cx, float(N) - cy});
    // In a corner the depth follows the arc, elsewhere the nearest side. The two agree where they
    // meet: at dx = 0 on the lower edge, R - dy equals cy, so the ring has no step there.
    const float depth = (dx > 0 && dy > 0) ? float(R) - fromCorner : edge;
    const float outer = Clamp(depth + 0.5f, 0, 1);
    // Cuts away all that lies deeper than the stroke. With stroke 4, depth 3.5 gives in = 0 and is
    // painted, while depth 4.5 gives in = 1 and is clear, so the straight sides are exactly 4
    // pixels thick.
    const float in = Clamp(depth - float(stroke) + 0.5f, 0, 1);
    return outer * (1 - in);
  });
}

void SetSliced(Image* image, std::shared_ptr<Sprite> sprite, float radius) {
  // The border equals the corner radius the sprites are drawn with, so sprite must have corners of
  // kRoundedRadius pixels. The scale brings them to the wanted radius: half of kRoundedRadius
  // gives 0.5, and a negative radius counts as 0.
  const float r = float(Image::kRoundedRadius);
  image->sprite = std::move(sprite);
  image->type = Image::Type::Sliced;
  image->border = {r, r, r, r};
  image->borderScale = std::max(radius, 0.0f) / r;
}

// Not cached, unlike the sprites above: each call makes a new texture, so keep the result if it is
// needed again.
std::shared_ptr<Sprite> GradientSprite(Color bottom, Color top) {
  constexpr int H = 64;
  std::vector<uint8_t> rgba(size_t(H) * 4, 0);
  for (int y = 0; y < H; ++y) {
    // Dividing by H - 1 lets row 0 be exactly bottom and row 63 exactly top; row 21 is a third of
    // the way.
    const float t = float(y) / float(H - 1);
    Put(rgba, size_t(y),
        {bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
         bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t});
  }
  return MakeSprite(1, H, std::move(rgba), "gradient");
}

// ---- Placement.
Place Fill() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }

Place Inset(float margin) { return Inset(margin, margin, margin, margin); }

Place Inset(float left, float bottom, float right, float top) {
  // Offsets count from the upper right anchor too, so right and top are negated to make positive
  // margins shrink the rectangle. Inset(32, 0, 32, 0) in a parent 400 wide leaves 336.
  return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {left, bottom}, {-right, -top}};
}

Place TopStrip(float height) { return {{0, 1}, {1, 1}, {0.5f, 1}, {0, -height}, {0, 0}}; }

Place BottomStrip(float height) { return {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, height}}; }

// Mind the order: size comes first here, but last in Anchored.
Place Centered(Vec2 size, Vec2 offset) { return Anchored({0.5f, 0.5f}, offset, size); }

// Both anchors are the same point, so the size does not follow the parent, and offset moves the
// centre. Offset (10, 0) with size (100, 40) gives the corners (-40, -20) and (60, 20).
Place Anchored(Vec2 anchor, Vec2 offset, Vec2 size) {
  const Vec2 half = size * 0.5f;
  return {anchor, anchor, {0.5f, 0.5f}, offset - half, offset + half};
}

void SetPlace(SceneObject* obj, const Place& place) {
  RectTransform* rt = RectOf(obj);
  // Anchors and pivot go first, because the offsets set last are measured from the anchors.
  rt->anchorMin = place.anchorMin;
  rt->anchorMax = place.anchorMax;
  rt->pivot = place.pivot;
  rt->SetOffsets(place.offsetMin, place.offsetMax);
}

void SetPlaces(SceneObject* obj, const Place& portrait, const Place& landscape) {
  // The portrait place applies at once; the component holds both for later changes. Call this once
  // per object, since each call adds an OrientationPlacement instead of looking for one.
  SetPlace(obj, portrait);
  auto* p = obj->AddComponent<OrientationPlacement>();
  auto as = [](const Place& place) {
    return OrientationPlacement::Placement{place.anchorMin, place.anchorMax, place.pivot,
                                           place.offsetMin, place.offsetMax};
  };
  p->portrait = as(portrait);
  p->landscape = as(landscape);
}

// ---- Builders.
SceneObject* MakeCanvas(Scene& scene, const std::string& name, int sortingOrder) {
  SceneObject* obj = scene.CreateObject(name);
  auto* canvas = obj->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  canvas->scaleMode = Canvas::ScaleMode::MatchWidthOrHeight;
  canvas->referenceResolution = {kReferenceWidth, kReferenceHeight};
  canvas->matchWidthOrHeight = 0.5f;
  return obj;
}

SceneObject* MakeRect(SceneObject* parent, const std::string& name, const Place& place) {
  return Child(parent, name, place);
}

Image* MakeImage(SceneObject* parent, const std::string& name, const Place& place,
                 std::shared_ptr<Sprite> sprite, Color color) {
  auto* img = Child(parent, name, place)->AddComponent<Image>();
  img->sprite = std::move(sprite);
  img->color = color;
  return img;
}

Image* MakePanel(SceneObject* parent, const std::string& name, const Place& place, Color color,
                 float radius) {
  Image* img = MakeImage(parent, name, place, nullptr, color);
  // A radius of 0 or less keeps the plain square box.
  if (radius > 0) img->SetRounded(radius);
  return img;
}

// A one-line text field named "Field" on `parent`: a dark box with the
// text aligned left and its blinking caret.
TextField* MakeTextField(SceneObject* parent, const Place& place) {
  Image* box = MakePanel(parent, "Field", place, kColorBackdrop, 22);
  SceneObject* fieldObj = &box->gameObject();
  Text* label = MakeLabel(fieldObj, "Label", Inset(32, 0, 32, 0), "", kBodySize - 4,
                               kColorText, FontWeight::Regular, TextAnchor::MiddleLeft);
  // Anchored to the middle of the box's left side, 5 wide and 64 high. It starts inactive, so a
  // new field shows no caret.
  Image* caret = MakeImage(fieldObj, "Caret", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, -32}, {5, 32}},
                                nullptr, kColorAccent);
  caret->raycastTarget = false;
  caret->gameObject().SetActive(false);
  auto* field = fieldObj->AddComponent<TextField>();
  field->Label = label;
  field->Caret = caret;
  return field;
}

namespace {
// A card: its shadow, a sibling drawn first (a little larger and lower), and
// the panel; returns both.
std::pair<Image*, Image*> CardParts(SceneObject* parent, const std::string& name,
                                    const Place& place, Color color, float radius) {
  // The shadow reaches 6 beyond the card at the sides, so its radius grows by 6 as well to keep
  // the curves parallel. It takes no presses, as it sticks out from under the card.
  Image* shadow = MakePanel(parent, name + "Shadow", ShadowOf(place), kColorShadow, radius + 6);
  shadow->raycastTarget = false;
  return {shadow, MakePanel(parent, name, place, color, radius)};
}
}  // namespace

Image* MakeCard(SceneObject* parent, const std::string& name, const Place& place, Color color,
                float radius) {
  // Only the card is returned. Its shadow is a sibling and not a child, so hiding or moving the
  // card leaves the shadow where it is.
  return CardParts(parent, name, place, color, radius).second;
}

Image* MakeCard(SceneObject* parent, const std::string& name, const Place& portrait,
                const Place& landscape) {
  const auto [shadow, card] = CardParts(parent, name, portrait, kColorCard, kCardRadius);
  // As siblings, card and shadow each need their own pair of places, or they would part when the
  // orientation changes.
  SetPlaces(&shadow->gameObject(), ShadowOf(portrait), ShadowOf(landscape));
  SetPlaces(&card->gameObject(), portrait, landscape);
  return card;
}

Text* MakeLabel(SceneObject* parent, const std::string& name, const Place& place,
                const std::string& text, float size, Color color, FontWeight weight,
                TextAnchor align) {
  auto* t = Child(parent, name, place)->AddComponent<Text>();
  t->text = text;
  t->font = FontPath(weight);
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->wrap = false;
  return t;
}

Text* MakeIcon(SceneObject* parent, const std::string& name, const Place& place, char32_t icon,
               Color color) {
  auto* t = Child(parent, name, place)->AddComponent<Text>();
  const Vec2 size = place.offsetMax - place.offsetMin;
  // Equal anchors mean the offsets alone give the size. For a stretched place their difference
  // says little: Fill() would give a font size of 0.
  const bool fixed = place.anchorMin == place.anchorMax;
  if (GetIconFont().ok) {
    t->SetIcon(IconFontPath(), icon);
    // Stretched places have no fixed size; their icon takes the default size.
    if (fixed) t->fontSize = std::min(size.x, size.y);
  } else {
    // Without the icon font (logged once when it was read) the icon is a
    // short word in the text font, sized to fit its place.
    t->font = FontPath(FontWeight::Bold);
    t->text = IconLabel(icon);
    t->wrap = false;
    // Takes the smaller of a limit by height and one by length, but at least 8. In a 100 x 100
    // place "Pause" gets min(45, 160 / 5) = 32. The inner max keeps the empty star label from
    // dividing by zero.
    if (fixed)
      t->fontSize =
          std::max(8.0f, std::min(size.y * 0.45f, size.x * 1.6f / float(std::max<size_t>(
                                                                   t->text.size(), 1))));
  }
  t->alignment = TextAnchor::MiddleCenter;
  t->wrap = false;
  t->color = color;
  return t;
}

Button* MakeIconButton(SceneObject* parent, const std::string& name, const Place& place,
                       char32_t icon, Color background, Color iconColor) {
  Image* disc = MakeImage(parent, name, place, CircleSprite(), background);
  disc->preserveAspect = true;
  // Needs a place with a fixed size, as Centered and Anchored give; with Fill() the glyph would
  // get size 0.
  const Vec2 size = place.offsetMax - place.offsetMin;
  const float glyph = std::min(size.x, size.y) * 0.55f;
  MakeIcon(&disc->gameObject(), "Icon", Centered({glyph, glyph}), icon, iconColor);
  auto* button = disc->gameObject().AddComponent<Button>();
  button->targetGraphic = disc;
  return button;
}

Button* MakeSmallIconButton(SceneObject* parent, const std::string& name, const Place& place,
                            float disc, char32_t icon, Color background, Color iconColor) {
  // A clear image takes the press over the whole area.
  Image* area = MakeImage(parent, name, place, nullptr, {0, 0, 0, 0});
  Image* face =
      MakeImage(&area->gameObject(), "Disc", Centered({disc, disc}), CircleSprite(), background);
  face->preserveAspect = true;
  // Disc and icon let the press through to the area, which carries the Button. The icon's size
  // comes from disc and not from place, so the area may stretch.
  face->raycastTarget = false;
  const float glyph = disc * 0.55f;
  MakeIcon(&face->gameObject(), "Icon", Centered({glyph, glyph}), icon, iconColor)->raycastTarget =
      false;
  auto* button = area->gameObject().AddComponent<Button>();
  // The button's graphic is the visible disc, because the area itself is clear.
  button->targetGraphic = face;
  return button;
}

Button* MakeSpriteButton(SceneObject* parent, const std::string& name, const Place& place,
                         std::shared_ptr<Sprite> sprite) {
  Image* img = MakeImage(parent, name, place, std::move(sprite));
  img->preserveAspect = true;
  auto* button = img->gameObject().AddComponent<Button>();
  button->targetGraphic = img;
  return button;
}

Button* MakeTextButton(SceneObject* parent, const std::string& name, const Place& place,
                       const std::string& text, Color background, Color textColor) {
  const Vec2 size = place.offsetMax - place.offsetMin;
  // Half the shorter side makes round ends: 300 x 100 gets radius 50. A stretched place has no
  // such size, and with a result of 0 or less the corners stay square.
  Image* panel = MakePanel(parent, name, place, background, std::min(size.x, size.y) * 0.5f);
  MakeLabel(&panel->gameObject(), "Label", Fill(), text, kBodySize, textColor, FontWeight::Bold,
            TextAnchor::MiddleCenter);
  auto* button = panel->gameObject().AddComponent<Button>();
  button->targetGraphic = panel;
  return button;
}

Toggle* MakeSwitch(SceneObject* parent, const std::string& name, const Place& place,
                   const std::string& label, char32_t icon) {
  // The whole row takes the press: a transparent image under the parts.
  Image* row = MakeImage(parent, name, place, nullptr, {0, 0, 0, 0});
  SceneObject* obj = &row->gameObject();
  float textLeft = 0;
  // An icon is 64 wide and the text starts 24 after it; without one the text starts at the left
  // edge.
  if (icon != 0) {
    MakeIcon(obj, "Icon", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, -32}, {64, 32}}, icon,
             kColorTextMuted);
    textLeft = 88;
  }
  // The right inset of 200 keeps the text off the 136 wide track, with 64 to spare.
  MakeLabel(obj, "Label", Inset(textLeft, 0, 200, 0), label, kBodySize, kColorText,
            FontWeight::Regular, TextAnchor::MiddleLeft);
  constexpr float kTrackW = 136, kTrackH = 76, kKnob = 60;
  const Place track{{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-kTrackW, -kTrackH / 2}, {0, kTrackH / 2}};
  Image* off = MakePanel(obj, "Track", track, {0.34f, 0.38f, 0.46f, 1}, kTrackH / 2);
  off->raycastTarget = false;
  // Comes to 8, the gap around the knob: it spans 8 to 68 from the track's left end when off, and
  // the same from the right end when on.
  const float pad = (kTrackH - kKnob) / 2;
  Image* knobOff =
      MakeImage(&off->gameObject(), "Knob",
                {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {pad, -kKnob / 2}, {pad + kKnob, kKnob / 2}},
                CircleSprite(), {0.86f, 0.88f, 0.92f, 1});
  knobOff->raycastTarget = false;
  // Same place as the off track and made after it, so while it is active it covers that track and
  // its knob.
  Image* on = MakePanel(obj, "On", track, kColorAccent, kTrackH / 2);
  on->raycastTarget = false;
  Image* knobOn =
      MakeImage(&on->gameObject(), "Knob",
                {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-pad - kKnob, -kKnob / 2}, {-pad, kKnob / 2}},
                CircleSprite(), Color::White());
  knobOn->raycastTarget = false;
  auto* toggle = obj->AddComponent<Toggle>();
  // The whole "On" object is the graphic, so the coloured track and its knob come and go together.
  toggle->graphic = &on->gameObject();
  toggle->targetGraphic = off;
  return toggle;
}

LastingNotice* MakeNotice(SceneObject* parent, const std::string& name, const Place& place,
                          float size) {
  constexpr float kEdge = 6, kPad = 24;
  Image* edge = MakePanel(parent, name, place, kColorAccent, kTileRadius);
  edge->raycastTarget = false;
  SceneObject* obj = &edge->gameObject();
  // Leaves a 6 wide rim of the accent colour; taking the same 6 off the radius keeps the rim even
  // round the corners. The text is made after the panel so that it is drawn on top.
  Image* panel =
      MakePanel(obj, "Panel", Inset(kEdge), {0.063f, 0.082f, 0.125f, 0.96f}, kTileRadius - kEdge);
  panel->raycastTarget = false;
  Text* label = MakeLabel(obj, "Text", Inset(kPad, kEdge, kPad, kEdge), "", size, kColorText,
                          FontWeight::Bold, TextAnchor::MiddleCenter);
  // MakeLabel turns wrapping off, so it has to be turned on again for longer messages.
  label->wrap = true;
  auto* notice = obj->AddComponent<LastingNotice>();
  notice->Label = label;
  return notice;
}

LOADING* MakeLoading(SceneObject* parent, const std::string& name) {
  // Covers the whole parent. Its raycastTarget is left as it is, while the pieces on it have
  // theirs switched off.
  Image* cover = MakeImage(parent, name, Fill(), nullptr, kColorBackdrop);
  SceneObject* obj = &cover->gameObject();
  constexpr float kSeg = 104, kStep = 128;
  Image* seg[4];
  for (int i = 0; i < 4; ++i) {
    // Centres the row: x is -192, -64, 64 and 192. Pieces 104 wide at a step of 128 leave gaps of
    // 24.
    const float x = (float(i) - 1.5f) * kStep;
    // A faint piece under each segment shows the whole row from the start.
    Image* slot = MakeImage(obj, "Slot" + std::to_string(i + 1), Centered({kSeg, kSeg}, {x, 40}),
                            IconSprite(Icon::kExtension), {1, 1, 1, 0.14f});
    slot->preserveAspect = true;
    slot->raycastTarget = false;
    // Made after its slot at the same spot, so the coloured piece hides the faint one while it is
    // shown.
    seg[i] = MakeImage(obj, "L" + std::to_string(i + 1), Centered({kSeg, kSeg}, {x, 40}),
                       IconSprite(Icon::kExtension), kColorAccent);
    seg[i]->preserveAspect = true;
    seg[i]->raycastTarget = false;
  }
  MakeLabel(obj, "Caption", Centered({800, 80}, {0, -80}), "Loading", kHeadingSize, kColorText,
            FontWeight::Bold, TextAnchor::MiddleCenter);
  auto* load = obj->AddComponent<LOADING>();
  // L1 to L4 run from left to right, in the order the pieces were made.
  load->L1 = seg[0];
  load->L2 = seg[1];
  load->L3 = seg[2];
  load->L4 = seg[3];
  return load;
}

}  // namespace snapfit::kit
