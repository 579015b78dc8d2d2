#include "pieces/Puzzle_obj.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/gfx/Material.h"
#include "settings/Settings.h"

// Tolerances and the grid layout are single-precision arithmetic: keep every
// product and sum separately rounded, as on every target.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace snapfit {
namespace {

constexpr int kTop = 0, kBottom = 1, kLeft = 2, kRight = 3;

// The shade: its strength loose and held, the held one's size (times the
// loose one's) and its fall, as shares of the body's width and height.
constexpr float kLooseShade = 0.7f, kHeldShade = 0.5f;
constexpr float kHeldScale = 1.12f;
constexpr float kHeldFallX = 0.06f, kHeldFallY = 0.1f;

// The upright test: a z angle of at most 45 or at least 315 degrees passes,
// and a piece that passes is set exactly upright.
bool UprightTest(Transform& t) {
  const float z = t.eulerZ();
  if (z <= 45.0f || z >= 315.0f) {
    t.SetRotation(Quat::Identity());
    return true;
  }
  return false;
}

bool Within(float value, float centre, float tolerance) {
  return centre - tolerance <= value && value <= centre + tolerance;
}

// Depth-first walk over a group in the order of the recursion "change the
// piece, then for each side top, bottom, left, right visit the neighbour the
// guard admits". The guard of a side is evaluated only when the walk reaches
// it, after the subtrees of the earlier sides, exactly as the recursion would.
// `admit(piece, side)` returns the neighbour to visit or null; `visit(piece)`
// changes a piece.
template <class Visit, class Admit>
void WalkGroup(Puzzle_obj* start, Visit visit, Admit admit) {
  struct Frame {
    Puzzle_obj* piece;
    int side;
  };
  std::vector<Frame> stack;
  stack.reserve(16);
  visit(start);
  stack.push_back({start, kTop});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.side > kRight) {
      stack.pop_back();
      continue;
    }
    const int side = top.side++;
    Puzzle_obj* next = admit(top.piece, side);
    if (!next) continue;
    visit(next);
    stack.push_back({next, kTop});
  }
}

// True when the world point lies on `sprite` as the object of `t` draws it
// (turned and placed with the object, edges included) and, with a `mask`, on
// one of the mask's pixels that are at least half opaque.
bool OnSprite(const Transform& t, const Sprite& sprite, const Sprite* mask, Vec3 world) {
  const Vec3 local = t.InverseTransformPoint(world);
  const Sprite::Bounds b = sprite.bounds();
  if (local.x < b.min.x || local.x > b.max.x || local.y < b.min.y || local.y > b.max.y)
    return false;
  const Texture* tex = mask ? mask->texture().get() : nullptr;
  const uint8_t* px = tex ? tex->appliedData() : nullptr;
  const Vec2 size = b.size();
  if (!px || size.x <= 0 || size.y <= 0) return true;
  const Rect r = mask->rect();
  const int w = tex->width(), h = tex->height();
  const int x = std::clamp(int(r.x + (local.x - b.min.x) / size.x * r.width), 0, w - 1);
  const int y = std::clamp(int(r.y + (local.y - b.min.y) / size.y * r.height), 0, h - 1);
  return px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] >= 128;
}

}  // namespace

// ---- Set-up ---------------------------------------------------------------------

void Puzzle_obj::Start() {
  settings = Settings::Instance();
  IsPovorot_puzzle = settings && settings->GetPovorot();
  if (!IsPovorot_puzzle) transform().SetRotation(Quat::Identity());

  // One material per renderer: the picture in "_MainTex", its mask in "_Alpha".
  auto setUp = [this](SpriteRenderer* renderer, const std::shared_ptr<Sprite>& picture,
                      const std::shared_ptr<Sprite>& mask,
                      const std::shared_ptr<const Shader>& with) {
    renderer->SetSprite(picture);
    picture->texture()->SetFilterMode(Texture::FilterMode::Point);
    if (mask) mask->texture()->SetFilterMode(Texture::FilterMode::Point);
    auto material = Material::Create(with);
    renderer->SetMaterial(material);
    material->SetTexture(Shader::kMainTex, picture->texture());
    material->SetTextureOffset(Shader::kMainTex, {0, 0});
    material->SetTextureScale(Shader::kMainTex, {1, 1});
    material->SetTexture(Shader::kAlpha, mask ? mask->texture() : nullptr);
    material->SetTextureOffset(Shader::kAlpha, {0, 0});
    material->SetTextureScale(Shader::kAlpha, {1, 1});
  };

  SpriteRenderer* body = SR.get();
  if (!body || !Sp) {
    Log::Error("Puzzle_obj - piece \"" + gameObject().name() +
               "\" has no body renderer or body picture; it is not drawn");
  } else {
    setUp(body, Sp, Alpha, shader);
    const Vec2 size = body->sprite()->bounds().size();
    const float w = size.x, h = size.y;
    struct Tab {
      SpriteRenderer* renderer;
      const std::shared_ptr<Sprite>& picture;
      const std::shared_ptr<Sprite>& mask;
      Vec3 position;
    };
    const Tab tabs[] = {{SrTopOut.get(), SpTopOut, AlphaTopOut, {0, 0.5f * h, 0}},
                        {SrBottomOut.get(), SpBottomOut, AlphaBottomOut, {0, -0.5f * h, 0}},
                        {SrLeftOut.get(), SpLeftOut, AlphaLeftOut, {-0.5f * w, 0, 0}},
                        {SrRightOut.get(), SpRightOut, AlphaRightOut, {0.5f * w, 0, 0}}};
    for (const Tab& tab : tabs) {
      if (!tab.picture) continue;
      if (!tab.renderer) {
        Log::Error("Puzzle_obj - piece \"" + gameObject().name() +
                   "\" has a tab picture but no renderer for it; the tab is not drawn");
        continue;
      }
      setUp(tab.renderer, tab.picture, tab.mask, shader);
      tab.renderer->transform().SetLocalPosition(tab.position);
    }
    // The shade, tinted black, under the group: the piece shade shader reads
    // its soft mask from the same atlas pages, in the pieces' draw batches.
    if (SpShade && SrShade) {
      setUp(SrShade.get(), SpShade, AlphaShade, Shader::PieceShade());
      SrShade->SetUnderlay(true);
      PlaceShade(isDown);
    }
  }
  UpdPoints();
}

void Puzzle_obj::PlaceShade(bool held) {
  SpriteRenderer* r = SrShade.get();
  if (!r || !r->sprite() || !Sp) return;
  r->SetColor({0, 0, 0, held ? kHeldShade : kLooseShade});
  Transform& t = r->transform();
  const float scale = held ? kHeldScale : 1.0f;
  t.SetLocalScale({scale, scale, 1});
  const Vec2 size = Sp->bounds().size();
  const Vec3 fall = held ? Vec3{kHeldFallX * size.x, -kHeldFallY * size.y, 0} : Vec3{};
  // The fall in the piece's own axes, so that it points the same way on the screen.
  t.SetLocalPosition(transform().rotation().Inverse().Rotate(fall));
}

// ---- The pointer ------------------------------------------------------------------

void Puzzle_obj::OnPress() {
  // Whether a press owes a quarter turn is settled when the press takes the
  // piece (SetMove), so only two presses on this same piece turn it.
  isSetNewPos = isSetNewPos_TOP = isSetNewPos_BOTTOM = isSetNewPos_LEFT = isSetNewPos_RIGHT = false;
}

bool Puzzle_obj::Upd(Vec3 point) {
  if (isSetMove || !HitsShape(point)) return false;
  SetDeltaMouse(point);
  return true;
}

bool Puzzle_obj::Follow(const Vec3* point) {
  if (!isDown) return false;
  if (isPovorot) {
    if (IsPovorot_puzzle && IsLone()) transform().RotateZ(-90.0f);
    PlaceShade(true);
    isPovorot = false;
    isSetMove = false;
    return true;
  }
  if (point) SetNewPos({point->x + delta_mousPos.x, point->y + delta_mousPos.y, transform().position().z});
  return false;
}

bool Puzzle_obj::Release() {
  const bool moved = isDown;
  isDown = false;
  isSetMove = false;
  if (moved) PlaceShade(false);
  if (moved) UpdJoin();
  SetNewPos(transform().position());
  return moved;
}

bool Puzzle_obj::Cancel() {
  const bool moved = isDown;
  isDown = false;
  isSetMove = false;
  isPovorot = false;
  if (moved) PlaceShade(false);
  return moved;
}

bool Puzzle_obj::HitsShape(Vec3 point) const {
  if (stowed_) return false;
  if (Sp && OnSprite(transform(), *Sp, Alpha.get(), point)) return true;
  struct Tab {
    const Ref<SpriteRenderer>& renderer;
    const std::shared_ptr<Sprite>& picture;
    const std::shared_ptr<Sprite>& mask;
  };
  for (const Tab& tab : {Tab{SrTopOut, SpTopOut, AlphaTopOut},
                         Tab{SrBottomOut, SpBottomOut, AlphaBottomOut},
                         Tab{SrLeftOut, SpLeftOut, AlphaLeftOut},
                         Tab{SrRightOut, SpRightOut, AlphaRightOut}}) {
    SpriteRenderer* r = tab.renderer.get();
    if (r && tab.picture && OnSprite(r->transform(), *tab.picture, tab.mask.get(), point))
      return true;
  }
  return false;
}

void Puzzle_obj::SetDeltaMouse(Vec3 point) {
  WalkGroup(
      this,
      [point](Puzzle_obj* p) {
        const Vec3 position = p->transform().position();
        p->delta_mousPos = {position.x - point.x, position.y - point.y};
        p->isSetMove = true;
      },
      [](Puzzle_obj* p, int side) -> Puzzle_obj* {
        Puzzle_obj* n = p->JoinedNeighbour(side);
        return n && !n->isSetMove ? n : nullptr;
      });
}

void Puzzle_obj::SetMove() {
  // The board takes this piece: a lone piece taken twice within
  // max_delta_time owes a quarter turn. Presses that took another piece or
  // none leave old_time alone.
  if (IsLone()) {
    const float t = Time::time();
    isPovorot = std::fabs(t - old_time) <= max_delta_time;
    old_time = t;
  }
  WalkGroup(
      this,
      [](Puzzle_obj* p) {
        p->isDown = true;
        p->PlaceShade(true);
      },
      [](Puzzle_obj* p, int side) -> Puzzle_obj* {
        Puzzle_obj* n = p->JoinedNeighbour(side);
        return n && !n->isDown ? n : nullptr;
      });
}

// ---- Body rectangle -------------------------------------------------------------

Puzzle_obj::~Puzzle_obj() {
  if (watching_) transform().RemoveWatcher(this);
}

void Puzzle_obj::WorldChanged() {
  if (pointsStale_) return;
  pointsStale_ = true;
  if (staleList_) staleList_->emplace_back(this);
}

void Puzzle_obj::RefreshPoints() {
  if (pointsStale_ || pointsSprite_ != Sp.get() || pointsSprites_ != Sprite::changeCount())
    UpdPoints();
}

void Puzzle_obj::UpdPoints() {
  if (!watching_) {
    transform().AddWatcher(this);
    watching_ = true;
  }
  pointsStale_ = false;
  pointsSprite_ = Sp.get();
  pointsSprites_ = Sprite::changeCount();
  const Vec2 size = Sp ? Sp->bounds().size() : Vec2{0, 0};
  const Vec3 position = transform().position();
  pMax = position + Vec3{size.x / 2, size.y / 2, 0};
  pMin = position + Vec3{-size.x / 2, -size.y / 2, 0};
}

void Puzzle_obj::SetNewPos(Vec3 position) {
  UpdPoints();
  transform().SetPosition(position);
}

// ---- Joining and group walks ----------------------------------------------------

void Puzzle_obj::UpdJoin() {
  const Vec3 max = pMax, min = pMin;
  const int a = SR ? SR->sortingOrder() : 0;
  const bool upright = UprightTest(transform());
  const float tolY = 0.2f * (max.y - min.y);
  const float tolX = 0.2f * (max.x - min.x);
  const float cx = (max.x + min.x) * 0.5f;
  const float cy = (max.y + min.y) * 0.5f;

  struct Side {
    bool& joined;
    Puzzle_obj* neighbour;
    bool Puzzle_obj::*opposite;
  };
  const Side sides[] = {{HasPzTop, PzTop.get(), &Puzzle_obj::HasPzBottom},
                        {HasPzBottom, PzBottom.get(), &Puzzle_obj::HasPzTop},
                        {HasPzLeft, PzLeft.get(), &Puzzle_obj::HasPzRight},
                        {HasPzRight, PzRight.get(), &Puzzle_obj::HasPzLeft}};
  for (int s = kTop; s <= kRight; ++s) {
    const Side& side = sides[s];
    Puzzle_obj* n = side.neighbour;
    if (side.joined || !n || !upright || n->stowed_) continue;
    const bool neighbourUpright = UprightTest(n->transform());
    const float ncx = (n->pMax.x + n->pMin.x) * 0.5f;
    const float ncy = (n->pMax.y + n->pMin.y) * 0.5f;
    bool first = false, second = false;
    switch (s) {
      case kTop:
        first = Within(n->pMin.y, max.y, tolY);
        second = Within(ncx, cx, tolX);
        break;
      case kBottom:
        first = Within(n->pMax.y, min.y, tolY);
        second = Within(ncx, cx, tolX);
        break;
      case kLeft:
        first = Within(ncy, cy, tolY);
        second = Within(n->pMax.x, min.x, tolX);
        break;
      case kRight:
        first = Within(ncy, cy, tolY);
        second = Within(n->pMin.x, max.x, tolX);
        break;
    }
    if (neighbourUpright && first && second) {
      side.joined = true;
      n->*side.opposite = true;
      n->SetOwnOrder(a);
    }
  }

  SetPos(transform().position());
}

void Puzzle_obj::SetPos(Vec3 position) {
  // The walk of the recursion "place, refresh, then for each unwalked joined
  // side: mark it walked and place the neighbour one cell further", with the
  // centre and size of each piece as it was right after its own refresh.
  struct Frame {
    Puzzle_obj* piece;
    int side;
    float cx, cy, w, h;
  };
  std::vector<Frame> stack;
  stack.reserve(16);
  auto enter = [&stack](Puzzle_obj* p, Vec3 target) {
    if (!p->isSetNewPos) {
      p->SetNewPos(target);
      p->isSetNewPos = true;
    }
    p->UpdPoints();
    stack.push_back({p, kTop, (p->pMax.x + p->pMin.x) * 0.5f, (p->pMax.y + p->pMin.y) * 0.5f,
                     p->pMax.x - p->pMin.x, p->pMax.y - p->pMin.y});
  };
  enter(this, position);
  while (!stack.empty()) {
    const Frame f = stack.back();
    if (f.side > kRight) {
      stack.pop_back();
      continue;
    }
    ++stack.back().side;
    Puzzle_obj* p = f.piece;
    bool* walked = nullptr;
    Vec3 target;
    switch (f.side) {
      case kTop:
        walked = &p->isSetNewPos_TOP;
        target = {f.cx, f.cy + f.h, 0};
        break;
      case kBottom:
        walked = &p->isSetNewPos_BOTTOM;
        target = {f.cx, f.cy - f.h, 0};
        break;
      case kLeft:
        walked = &p->isSetNewPos_LEFT;
        target = {f.cx - f.w, f.cy, 0};
        break;
      default:
        walked = &p->isSetNewPos_RIGHT;
        target = {f.cx + f.w, f.cy, 0};
        break;
    }
    if (*walked) continue;
    Puzzle_obj* n = p->JoinedNeighbour(f.side);
    if (!n) continue;
    *walked = true;
    enter(n, target);
  }
}

void Puzzle_obj::SetOrderId(int order) {
  WalkGroup(
      this, [order](Puzzle_obj* p) { p->SetOwnOrder(order); },
      [order](Puzzle_obj* p, int side) -> Puzzle_obj* {
        Puzzle_obj* n = p->JoinedNeighbour(side);
        if (!n) return nullptr;
        SpriteRenderer* body = n->SR.get();
        return body && body->sortingOrder() != order ? n : nullptr;
      });
}

void Puzzle_obj::SetOwnOrder(int order) {
  for (const Ref<SpriteRenderer>* r :
       {&SR, &SrTopOut, &SrBottomOut, &SrLeftOut, &SrRightOut, &SrShade})
    if (SpriteRenderer* renderer = r->get()) renderer->SetSortingOrder(order);
}

void Puzzle_obj::ShowShade(bool shown) {
  shadeShown_ = shown;
  if (SpriteRenderer* r = SrShade.get()) r->enabled = shown && !stowed_;
}

void Puzzle_obj::SetStowed(bool stowed) {
  stowed_ = stowed;
  for (const Ref<SpriteRenderer>* r : {&SR, &SrTopOut, &SrBottomOut, &SrLeftOut, &SrRightOut})
    if (SpriteRenderer* renderer = r->get()) renderer->enabled = !stowed;
  // A piece in a tray casts no shade on the table.
  if (SpriteRenderer* r = SrShade.get()) r->enabled = shadeShown_ && !stowed;
}

bool Puzzle_obj::HasAllJoin() const {
  // A side is complete when joined with its neighbour present, or when it has
  // neither a join nor a neighbour.
  auto complete = [](bool joined, const Ref<Puzzle_obj>& link) { return joined == bool(link); };
  return complete(HasPzTop, PzTop) && complete(HasPzBottom, PzBottom) &&
         complete(HasPzLeft, PzLeft) && complete(HasPzRight, PzRight);
}

Puzzle_obj* Puzzle_obj::JoinedNeighbour(int side) const {
  switch (side) {
    case kTop:
      return HasPzTop ? PzTop.get() : nullptr;
    case kBottom:
      return HasPzBottom ? PzBottom.get() : nullptr;
    case kLeft:
      return HasPzLeft ? PzLeft.get() : nullptr;
    default:
      return HasPzRight ? PzRight.get() : nullptr;
  }
}

}  // namespace snapfit
