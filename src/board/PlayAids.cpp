#include "board/PlayAids.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "pieces/Puzzle_obj.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/SpriteRenderer.h"

namespace snapfit {
namespace {

// How much room a piece needs around its centre so that no tab of its
// neighbour reaches it: the body plus a third of a cell on each side (the
// tabs), a little more, taken square since a turned piece lies across.
float Footprint(Vec2 cell) { return std::max(cell.x, cell.y) * (5.0f / 3.0f) * 1.1f; }

}  // namespace

// ---- Groups ----------------------------------------------------------------------

void PlayAids::Rebuild(const std::vector<ListPuzzle>& pieces, int columns) {
  groups_.Rebuild(pieces, columns);
}

int PlayAids::Placed(int pieceCount, bool complete) const {
  const int biggest = groups_.BiggestSize();
  if (biggest >= 2) return biggest;
  return complete ? pieceCount : 0;
}

// ---- The picture's place and its preview -----------------------------------------

Sprite::Bounds PlayAids::PicturePlace(const std::vector<ListPuzzle>& sr_puzzles, Vec2 grid,
                                      Vec2 boardAt) const {
  const int nx = std::max(int(grid.x), 1);
  const int ny = std::max(int(grid.y), 1);
  const Vec2 cell = CellSize(sr_puzzles);
  const Vec2 size{float(nx) * cell.x, float(ny) * cell.y};
  Vec2 centre = boardAt;
  const int member = groups_.BiggestMember();
  if (groups_.BiggestSize() >= 2 && member >= 0 && size_t(member) < sr_puzzles.size()) {
    if (const SceneObject* go = sr_puzzles[size_t(member)].go.get()) {
      // The finished picture on the grid of the biggest group: piece (r, c)
      // lies (c - (nx - 1) / 2) cells right of the centre and (r - (ny - 1) / 2) below.
      const int r = member / nx, c = member % nx;
      const Vec3 p = go->transform().position();
      centre = {p.x + (float(nx - 1) * 0.5f - float(c)) * cell.x,
                p.y + (float(r) - float(ny - 1) * 0.5f) * cell.y};
    }
  }
  return {{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f},
          {centre.x + size.x * 0.5f, centre.y + size.y * 0.5f}};
}

void PlayAids::CollectPreview(const Sprite* picture, const Sprite::Bounds& place,
                              std::vector<DrawItem>& world) const {
  if (!preview_ || !picture || !picture->texture()) return;
  const Sprite::Bounds b = picture->bounds();
  const Vec2 size = b.size(), want = place.size();
  if (size.x <= 0 || size.y <= 0) return;
  DrawItem item;
  item.sprite = picture;
  item.color = {1, 1, 1, 0.38f};
  item.scale = {want.x / size.x, want.y / size.y, 1};
  const Vec2 centre = place.center();
  const Vec2 pivotOffset{b.center().x * item.scale.x, b.center().y * item.scale.y};
  item.position = {centre.x - pivotOffset.x, centre.y - pivotOffset.y, 0};
  // Above the background (the lowest layer), below every piece (layer 0).
  item.layer = -1;
  world.push_back(item);
}

// ---- Moving aids -----------------------------------------------------------------

PlayAids::Targets PlayAids::EdgeTargets(const std::vector<ListPuzzle>& sr_puzzles, Vec2 grid,
                                       const Sprite::Bounds& place, Sprite::Bounds* extent) {
  const int nx = std::max(int(grid.x), 1);
  const int ny = std::max(int(grid.y), 1);
  const int n = int(sr_puzzles.size());
  const Vec2 cell = CellSize(sr_puzzles);
  if (n == 0 || cell.x <= 0 || cell.y <= 0) return {};

  // The loose edge pieces, each with the side of the picture it belongs to
  // (0 top, 1 right, 2 bottom, 3 left; a corner goes with the top or bottom
  // row) and where along that side, clockwise from the top-left corner: the
  // top row left to right, the right column down, the bottom row right to
  // left, the left column up.
  struct Edge {
    int i;
    int side;
    float along;  // 0..1 along the side
  };
  std::vector<Edge> edges;
  for (int k = 0; k < n; ++k) {
    const Puzzle_obj* po = sr_puzzles[size_t(k)].po.get();
    // A piece in a tray stays there.
    if (!po || po->IsStowed() || po->GetPzTop() || po->GetPzBottom() || po->GetPzLeft() ||
        po->GetPzRight())
      continue;
    const int r = k / nx, c = k % nx;
    if (r == 0)
      edges.push_back({k, 0, (float(c) + 0.5f) / float(nx)});
    else if (r == ny - 1)
      edges.push_back({k, 2, (float(nx - 1 - c) + 0.5f) / float(nx)});
    else if (c == nx - 1)
      edges.push_back({k, 1, (float(r) + 0.5f) / float(ny)});
    else if (c == 0)
      edges.push_back({k, 3, (float(ny - 1 - r) + 0.5f) / float(ny)});
  }
  if (edges.empty()) return {};
  std::stable_sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
    return a.side != b.side ? a.side < b.side : a.along < b.along;
  });

  // Rings around the place, one footprint apart; the pieces are dealt to
  // R rings in turn, so each ring holds every R-th piece and each piece
  // stays near its side. The rings are the innermost R with room for all
  // the pieces clear of the pieces that stay (a crowded table pushes them out).
  const float s = Footprint(cell);
  auto ringRect = [&](int k) {
    const float m = s * (0.75f + float(k));
    return Sprite::Bounds{{place.min.x - m, place.min.y - m}, {place.max.x + m, place.max.y + m}};
  };
  auto perimeter = [](const Sprite::Bounds& b) {
    return 2.0f * ((b.max.x - b.min.x) + (b.max.y - b.min.y));
  };
  const size_t count = edges.size();
  // The least number of rings from ring `first` on with room for all.
  auto roomFor = [&](int first) {
    int rings = 1;
    while (size_t(perimeter(ringRect(first)) / s) * size_t(rings) < count + size_t(rings)) ++rings;
    return rings;
  };

  // The pieces that stay, by squares of a footprint: a spot is blocked
  // when one lies within a footprint of it along both axes.
  std::vector<char> moving(size_t(n), 0);
  for (const Edge& e : edges) moving[size_t(e.i)] = 1;
  std::unordered_map<int64_t, std::vector<Vec2>> staying;
  auto key = [s](float x, float y) {
    return (int64_t(std::floor(x / s)) << 32) ^ int64_t(uint32_t(int32_t(std::floor(y / s))));
  };
  float reach = 0;  // how far beyond the place the farthest staying piece lies
  for (int k = 0; k < n; ++k) {
    const SceneObject* go = sr_puzzles[size_t(k)].go.get();
    if (moving[size_t(k)] || !go) continue;
    const Vec2 p = go->transform().position().xy();
    staying[key(p.x, p.y)].push_back(p);
    reach = std::max({reach, place.min.x - p.x, p.x - place.max.x, place.min.y - p.y,
                      p.y - place.max.y});
  }
  auto blocked = [&](Vec2 at) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const auto it = staying.find(key(at.x + float(dx) * s, at.y + float(dy) * s));
        if (it == staying.end()) continue;
        for (const Vec2& p : it->second)
          if (std::fabs(p.x - at.x) < s && std::fabs(p.y - at.y) < s) return true;
      }
    return false;
  };
  // Past the farthest staying piece every ring is free (a piece far out
  // leaves the last rings tried spaced evenly).
  const int lastFirst = std::clamp(int(std::ceil(reach / s)), 0, 64) + 1;

  // A point `d` along the ring's rim, clockwise from its top-left corner.
  auto pointOn = [](const Sprite::Bounds& b, float d) -> Vec2 {
    const float w = b.max.x - b.min.x, h = b.max.y - b.min.y;
    if (d <= w) return {b.min.x + d, b.max.y};
    d -= w;
    if (d <= h) return {b.max.x, b.max.y - d};
    d -= h;
    if (d <= w) return {b.max.x - d, b.min.y};
    d -= w;
    return {b.min.x, b.min.y + std::min(d, h)};
  };
  // Where a side begins along the rim, and its length.
  auto sideStart = [](const Sprite::Bounds& b, int side) {
    const float w = b.max.x - b.min.x, h = b.max.y - b.min.y;
    const float starts[] = {0, w, w + h, w + h + w};
    return starts[side];
  };
  auto sideLength = [](const Sprite::Bounds& b, int side) {
    return side % 2 == 0 ? b.max.x - b.min.x : b.max.y - b.min.y;
  };
  auto apart = [s](Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) >= s || std::fabs(a.y - b.y) >= s;
  };

  // Deals the pieces to `rings` rings from ring `first` on: each piece at its own place along
  // its side, pushed on until it lies a footprint clear of the one before
  // (around a corner too) and of every piece that stays. False when a ring
  // runs out of rim; with `anyway` such a ring is spaced evenly instead.
  Targets targets;
  auto deal = [&](int first, int rings, bool anyway) {
    targets.clear();
    for (int ring = 0; ring < rings; ++ring) {
      const Sprite::Bounds b = ringRect(first + ring);
      const float length = perimeter(b);
      std::vector<const Edge*> mine;
      for (size_t q = size_t(ring); q < count; q += size_t(rings)) mine.push_back(&edges[q]);
      if (mine.empty()) continue;
      std::vector<float> at(mine.size());
      for (size_t q = 0; q < mine.size(); ++q) {
        at[q] = sideStart(b, mine[q]->side) + mine[q]->along * sideLength(b, mine[q]->side);
        if (q > 0) at[q] = std::max(at[q], at[q - 1] + s);
        while (at[q] < length && ((q > 0 && !apart(pointOn(b, at[q]), pointOn(b, at[q - 1]))) ||
                                  blocked(pointOn(b, at[q]))))
          at[q] += s * 0.125f;
      }
      if (at.back() > length ||
          (mine.size() > 1 && !apart(pointOn(b, at.back()), pointOn(b, at.front())))) {
        if (!anyway) return false;
        const float step = length / float(mine.size());
        for (size_t q = 0; q < mine.size(); ++q) at[q] = step * (float(q) + 0.5f);
      }
      for (size_t q = 0; q < mine.size(); ++q) {
        const Vec2 p = pointOn(b, std::fmod(at[q], length));
        const SceneObject* go = sr_puzzles[size_t(mine[q]->i)].go.get();
        targets.push_back({mine[q]->i, {p.x, p.y, go ? go->transform().position().z : 0}});
      }
    }
    return true;
  };
  // Each start a few ring counts: one more ring makes room where the rim is
  // crowded on one side.
  int first = 0, rings = 0;
  for (bool done = false; !done;) {
    const int least = roomFor(first);
    for (rings = least; rings < least + 3 && !done; ++rings)
      done = deal(first, rings, first >= lastFirst && rings == least + 2);
    --rings;  // the count dealt to
    if (!done) ++first;
  }
  if (extent) {
    const Sprite::Bounds outer = ringRect(first + rings - 1);
    const float half = s * 0.5f;
    *extent = {{outer.min.x - half, outer.min.y - half}, {outer.max.x + half, outer.max.y + half}};
  }
  return targets;
}

PlayAids::Targets PlayAids::FindTargets(const std::vector<ListPuzzle>& sr_puzzles, Vec2 viewMin,
                                       Vec2 viewMax) {
  const Vec2 cell = CellSize(sr_puzzles);
  if (sr_puzzles.empty() || cell.x <= 0 || cell.y <= 0) return {};
  if (!(viewMax.x > viewMin.x) || !(viewMax.y > viewMin.y)) return {};
  const Vec2 half = cell * 0.5f;
  auto inside = [&](const Puzzle_obj* po) {
    const Vec3 p = po->transform().position();
    return p.x - half.x >= viewMin.x && p.x + half.x <= viewMax.x && p.y - half.y >= viewMin.y &&
           p.y + half.y <= viewMax.y;
  };

  // Spots of one footprint each over the view; a spot is taken when any
  // piece in view (with its tabs) reaches into it.
  const float s = Footprint(cell);
  const int cols = std::max(int((viewMax.x - viewMin.x) / s), 1);
  const int rows = std::max(int((viewMax.y - viewMin.y) / s), 1);
  const Vec2 origin{(viewMin.x + viewMax.x) * 0.5f - float(cols) * s * 0.5f,
                    (viewMin.y + viewMax.y) * 0.5f - float(rows) * s * 0.5f};
  std::vector<char> taken(size_t(cols) * size_t(rows), 0);
  std::vector<int> lost;
  const Vec2 reach{cell.x * (0.5f + 1.0f / 3.0f), cell.y * (0.5f + 1.0f / 3.0f)};
  for (size_t k = 0; k < sr_puzzles.size(); ++k) {
    const Puzzle_obj* po = sr_puzzles[k].po.get();
    // A piece in a tray is neither lost nor in the way.
    if (!po || po->IsStowed()) continue;
    const bool lone =
        !po->GetPzTop() && !po->GetPzBottom() && !po->GetPzLeft() && !po->GetPzRight();
    if (lone && !inside(po)) {
      lost.push_back(int(k));
      continue;
    }
    const Vec3 p = po->transform().position();
    const int x0 = std::max(int(std::floor((p.x - reach.x - origin.x) / s)), 0);
    const int x1 = std::min(int(std::floor((p.x + reach.x - origin.x) / s)), cols - 1);
    const int y0 = std::max(int(std::floor((p.y - reach.y - origin.y) / s)), 0);
    const int y1 = std::min(int(std::floor((p.y + reach.y - origin.y) / s)), rows - 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) taken[size_t(y) * size_t(cols) + size_t(x)] = 1;
  }
  if (lost.empty()) return {};

  std::vector<int> free;
  for (int k = 0; k < cols * rows; ++k)
    if (!taken[size_t(k)]) free.push_back(k);
  // With too few free spots the rest go on the taken ones, in order.
  std::vector<int> spots = free;
  for (int k = 0; spots.size() < lost.size(); k = (k + 1) % (cols * rows)) spots.push_back(k);

  // Each lost piece on the free spot nearest to where it lies, so pieces
  // come in from their own side.
  std::vector<char> used(spots.size(), 0);
  Targets targets;
  targets.reserve(lost.size());
  size_t firstUnused = 0;
  for (int i : lost) {
    const SceneObject* go = sr_puzzles[size_t(i)].go.get();
    const Vec3 p = go ? go->transform().position() : Vec3{};
    while (firstUnused < spots.size() && used[firstUnused]) ++firstUnused;
    size_t best = firstUnused;
    float bestD = std::numeric_limits<float>::max();
    const size_t searchEnd = std::min(spots.size(), free.size());
    for (size_t q = firstUnused; q < searchEnd; ++q) {
      if (used[q]) continue;
      const int x = spots[q] % cols, y = spots[q] / cols;
      const float cx = origin.x + (float(x) + 0.5f) * s, cy = origin.y + (float(y) + 0.5f) * s;
      const float d = (cx - p.x) * (cx - p.x) + (cy - p.y) * (cy - p.y);
      if (d < bestD) {
        bestD = d;
        best = q;
      }
    }
    if (best >= spots.size()) break;
    used[best] = 1;
    const int x = spots[best] % cols, y = spots[best] / cols;
    targets.push_back(
        {i, {origin.x + (float(x) + 0.5f) * s, origin.y + (float(y) + 0.5f) * s, p.z}});
  }
  return targets;
}

Puzzle_obj* PlayAids::Nearest(const std::vector<ListPuzzle>& sr_puzzles, Vec3 point, float margin) {
  Puzzle_obj* best = nullptr;
  float bestDistance2 = margin * margin;
  int bestOrder = 0;
  for (const ListPuzzle& lp : sr_puzzles) {
    Puzzle_obj* po = lp.po.get();
    const SpriteRenderer* sr = lp.sr.get();
    if (!po || !sr || po->IsStowed()) continue;
    const float dx = std::max({po->pMin.x - point.x, 0.0f, point.x - po->pMax.x});
    const float dy = std::max({po->pMin.y - point.y, 0.0f, point.y - po->pMax.y});
    const float d2 = dx * dx + dy * dy;
    // The nearest; at the same distance the one drawn on top.
    if (d2 < bestDistance2 || (best && d2 == bestDistance2 && sr->sortingOrder() > bestOrder) ||
        (!best && d2 <= bestDistance2)) {
      best = po;
      bestDistance2 = d2;
      bestOrder = sr->sortingOrder();
    }
  }
  return best;
}

Vec2 PlayAids::CellSize(const std::vector<ListPuzzle>& sr_puzzles) {
  for (const ListPuzzle& lp : sr_puzzles)
    if (const Puzzle_obj* po = lp.po.get())
      if (po->Sp) return po->Sp->bounds().size();
  return {0, 0};
}

}  // namespace snapfit
