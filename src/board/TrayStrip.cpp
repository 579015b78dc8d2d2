/*
 * Lays out the current tray's pieces in a strip of square slots and turns them into draw items. A
 * wide strip has one lane running left to right; a standing one has lanes filled left to right,
 * row by row from the top. Cell and Lanes give the measure that scrolling, hit tests and drawing
 * share, so a slot is found where it is drawn. Positions are in screen pixels with y rising;
 * Collect converts them to world units. Each tray keeps its own scroll, measured along the strip.
 */
#include "board/TrayStrip.h"

#include <algorithm>
#include <cmath>

#include "pieces/Puzzle_obj.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Screen.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/gfx/Texture.h"

namespace snapfit {
namespace {

// Edges count as inside, and a rectangle without area holds no point.
bool In(const Rect& r, Vec2 p) {
  return r.width > 0 && r.height > 0 && p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y &&
         p.y <= r.y + r.height;
}

// The keys of the strip's draw items: apart from every renderer's own.
constexpr uint64_t kKeyBase = uint64_t(1) << 62;

}  // namespace

void TrayStrip::SetArea(Rect back, Rect slots, float lanePixels) {
  back_ = back;
  slots_ = slots;
  lanePixels_ = lanePixels;
}

// The back decides the direction when it has an area, else the slots do. A square counts as
// across.
bool TrayStrip::Across() const {
  const Rect& r = back_.width > 0 && back_.height > 0 ? back_ : slots_;
  return r.width >= r.height;
}

// A standing strip 150 pixels wide with lanePixels_ 64 gives 2.34, so 2 lanes of 75 pixels. The
// result is at least 1, so callers may divide by it.
int TrayStrip::Lanes() const {
  if (Across()) return 1;
  if (!(lanePixels_ > 0)) return 2;
  return std::clamp(int(std::lround(slots_.width / lanePixels_)), 1, 8);
}

// The side of a square slot in pixels. It is 0 while the strip isn't shown, which callers test
// before dividing.
float TrayStrip::Cell() const {
  if (!Shown()) return 0;
  return Across() ? slots_.height : slots_.width / float(Lanes());
}

bool TrayStrip::Contains(Vec2 screen) const { return Shown() && In(slots_, screen); }

bool TrayStrip::OnBack(Vec2 screen) const {
  return Shown() && (In(back_, screen) || In(slots_, screen));
}

float TrayStrip::Scroll(int tray) const {
  return tray >= 0 && tray < Trays::kCount ? scroll_[tray] : 0;
}

// `count` is the number of pieces in the tray. With 7 pieces in 2 lanes there are 4 steps; at 75
// pixels each and 200 in sight, the scroll ends at 100. A move of 0 still clamps, which pulls the
// scroll back after the tray has shrunk.
void TrayStrip::ScrollBy(int tray, float pixels, int count) {
  if (tray < 0 || tray >= Trays::kCount || !Shown()) return;
  const float cell = Cell();
  const int steps = (count + Lanes() - 1) / Lanes();
  const float length = Across() ? slots_.width : slots_.height;
  const float most = std::max(float(steps) * cell - length, 0.0f);
  const float to = scroll_[tray] + (std::isfinite(pixels) ? pixels : 0.0f);
  scroll_[tray] = std::clamp(to, 0.0f, most);
}

// Scrolls by the least that brings the whole slot into sight. With cells of 75, 2 lanes, 200
// pixels in sight and no scroll, slot 5 spans 150 to 225, so the strip moves by 25.
void TrayStrip::ShowSlot(int tray, int k, int count) {
  if (tray < 0 || tray >= Trays::kCount || !Shown() || k < 0) return;
  const float cell = Cell();
  const float length = Across() ? slots_.width : slots_.height;
  const float at = float(k / Lanes()) * cell;
  float& s = scroll_[tray];
  if (at < s)
    ScrollBy(tray, at - s, count);
  else if (at + cell > s + length)
    ScrollBy(tray, at + cell - length - s, count);
}

// Slot 3 of 2 lanes with cells of 75 is the second row's right one: unscrolled, its centre lies
// 112.5 from the left and 112.5 below the top.
Vec2 TrayStrip::SlotCentre(int tray, int k) const {
  const float cell = Cell();
  const int lanes = Lanes();
  const float along = float(k / lanes) * cell + 0.5f * cell - Scroll(tray);
  const float across = (float(k % lanes) + 0.5f) * cell;
  if (Across()) return {slots_.x + along, slots_.y + slots_.height - across};
  return {slots_.x + across, slots_.y + slots_.height - along};
}

// The inverse of SlotCentre: the slot under the point, or -1 outside the strip and past the last
// piece.
int TrayStrip::SlotAt(int tray, Vec2 screen, int count) const {
  if (!Contains(screen)) return -1;
  const float cell = Cell();
  if (cell <= 0) return -1;
  const float along =
      (Across() ? screen.x - slots_.x : slots_.y + slots_.height - screen.y) + Scroll(tray);
  const float across = Across() ? slots_.y + slots_.height - screen.y : screen.x - slots_.x;
  const int step = int(std::floor(along / cell));
  // Contains takes in the far edge, where the division gives Lanes() itself; the clamp keeps that
  // point in the last lane.
  const int lane = std::clamp(int(std::floor(across / cell)), 0, Lanes() - 1);
  const int k = step * Lanes() + lane;
  return step >= 0 && k < count ? k : -1;
}

int TrayStrip::InsertAt(int tray, Vec2 screen, int count) const {
  const float cell = Cell();
  // Away from the slots the piece goes to the end.
  if (!Contains(screen) || cell <= 0) return count;
  const float along =
      (Across() ? screen.x - slots_.x : slots_.y + slots_.height - screen.y) + Scroll(tray);
  const float across = Across() ? slots_.y + slots_.height - screen.y : screen.x - slots_.x;
  // Across, the piece goes before the slot whose centre lies past the point;
  // standing, into the slot under the point.
  const int lanes = Lanes();
  // With one lane and cells of 75, a point 100 along gives 1.83 and goes before slot 1, whose
  // centre is at 112.5; 120 along gives 2.1 and goes before slot 2. A standing strip of one lane
  // rounds the same way.
  const int step = std::max(int(std::floor(along / cell + (lanes == 1 ? 0.5f : 0.0f))), 0);
  const int lane = lanes == 1 ? 0 : std::clamp(int(std::floor(across / cell)), 0, lanes - 1);
  return std::clamp(step * lanes + lane, 0, count);
}

// The half-open range of slots at least partly in sight. With cells of 75, 2 lanes, scroll 50 and
// 200 pixels in sight, rows 0 to 3 are touched, so slots 0 to 7, cut to `count`.
std::pair<int, int> TrayStrip::Visible(int tray, int count) const {
  const float cell = Cell();
  if (cell <= 0 || count <= 0) return {0, 0};
  const float length = Across() ? slots_.width : slots_.height;
  const int first = std::max(int(std::floor(Scroll(tray) / cell)), 0) * Lanes();
  const int last = int(std::ceil((Scroll(tray) + length) / cell)) * Lanes();
  return {std::min(first, count), std::clamp(last, 0, count)};
}

// A standing strip draws whole rows only: in the example at Visible, rows 1 and 2 fit, giving
// slots 2 to 5. When no row fits, first may pass last, and Collect's loop then draws nothing.
std::pair<int, int> TrayStrip::Drawn(int tray, int count) const {
  const float cell = Cell();
  if (Across() || cell <= 0 || count <= 0) return Visible(tray, count);
  // A hair of slack, so a row that ends on the edge counts as whole.
  constexpr float kSlack = 0.01f;
  const float length = slots_.height;
  const int first = std::max(int(std::ceil(Scroll(tray) / cell - kSlack)), 0) * Lanes();
  const int last = int(std::floor((Scroll(tray) + length) / cell + kSlack)) * Lanes();
  return {std::min(first, count), std::clamp(last, 0, count)};
}

void TrayStrip::Collect(const Trays& trays, const std::vector<ListPuzzle>& pieces,
                        const Camera& camera, const std::vector<int>& held, bool lit,
                        std::vector<DrawItem>& world) const {
  if (!Shown() || Screen::height() <= 0) return;
  const float worldPerPixel = 2.0f * camera.orthographicSize / float(Screen::height());
  const int tray = trays.Current();
  // The back: the whole strip in the tray's colour, darkened so pieces read on it, opaque.
  if (!white_) {
    // Made once and kept in white_, because the draw item holds just a raw pointer to the sprite.
    auto texture = Texture::Create(1, 1);
    texture->SetPixels({Color{1, 1, 1, 1}});
    texture->Apply();
    white_ = Sprite::Create(texture, {0, 0, 1, 1}, {0.5f, 0.5f}, 1);
  }
  Rect r = back_;
  if (r.width <= 0 || r.height <= 0) r = slots_;
  const Color c = Trays::ColourOf(tray);
  const float shade = lit ? 0.75f : 0.45f;
  DrawItem back;
  back.sprite = white_.get();
  back.color = {c.r * shade, c.g * shade, c.b * shade, 1};
  back.position = camera.ScreenToWorldPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0});
  back.position.z = 0;
  // The sprite is one unit in size, so the scale is the strip's size in world units.
  back.scale = {r.width * worldPerPixel, r.height * worldPerPixel, 1};
  back.layer = kBackLayer;
  back.key = kKeyBase;
  world.push_back(back);

  // The pieces in sight, each body kBodyShare of a slot, turned as it lies.
  const std::vector<int32_t>& list = trays.Pieces(tray);
  const auto [first, last] = Drawn(tray, int(list.size()));
  const float bodyWorld = Cell() * kBodyShare * worldPerPixel;
  for (int k = first; k < last; ++k) {
    const int i = list[size_t(k)];
    // A skipped piece leaves its slot empty; those after it keep their places.
    if (i < 0 || size_t(i) >= pieces.size()) continue;
    const Puzzle_obj* po = pieces[size_t(i)].po.get();
    const SceneObject* go = pieces[size_t(i)].go.get();
    const SpriteRenderer* body = po ? po->SR.get() : nullptr;
    if (!po || !go || !body || !body->sprite()) continue;
    const Vec2 size = body->sprite()->bounds().size();
    const float side = std::max(size.x, size.y);
    if (side <= 0) continue;
    const Vec2 at = SlotCentre(tray, k);
    Vec3 centre = camera.ScreenToWorldPoint({at.x, at.y, 0});
    centre.z = 0;
    // Each piece owns five keys, one per sprite: piece 2 has kKeyBase + 11 to + 15, and kKeyBase
    // itself is the back's.
    AddPiece(*po, centre, bodyWorld / side, kPieceLayer, k, kKeyBase + 1 + uint64_t(i) * 5, world);
  }
  // Held pieces are drawn where they are, at full size and a layer above. Their keys start after
  // those of all pieces, so one that is also in the list doesn't clash.
  for (const int k : held) {
    // A negative index becomes a huge one here and fails the range test below.
    const size_t i = size_t(k);
    const Puzzle_obj* po = i < pieces.size() ? pieces[i].po.get() : nullptr;
    if (!po) continue;
    const SpriteRenderer* body = po->SR.get();
    AddPiece(*po, po->transform().position(), 1.0f, kPieceLayer + 1, body ? body->sortingOrder() : 0,
             kKeyBase + 1 + uint64_t(pieces.size() + i) * 5, world);
  }
}

void TrayStrip::AddPiece(const Puzzle_obj& po, Vec3 centre, float s, int layer, int order,
                         uint64_t key, std::vector<DrawItem>& world) {
  const Quat turn = po.transform().rotation();
  const Vec3 scale = po.transform().lossyScale() * s;
  uint64_t part = 0;
  for (const Ref<SpriteRenderer>* ref :
       {&po.SR, &po.SrTopOut, &po.SrBottomOut, &po.SrLeftOut, &po.SrRightOut}) {
    const SpriteRenderer* sr = ref->get();
    // Counted before the skip below, so a missing sprite doesn't shift the keys of the parts after
    // it.
    const bool body = part++ == 0;
    if (!sr || !sr->sprite()) continue;
    DrawItem item;
    item.sprite = sr->sprite().get();
    item.material = sr->material().get();
    item.color = sr->color();
    // The body sits on `centre` itself; a tab's offset shrinks with the piece and turns with it,
    // which keeps the tab attached.
    const Vec3 local = body ? Vec3{} : sr->transform().localPosition() * s;
    item.position = centre + turn.Rotate(local);
    item.rotation = turn;
    item.scale = scale;
    item.layer = layer;
    item.order = order;
    item.key = key + part - 1;
    world.push_back(item);
  }
}

}  // namespace snapfit
