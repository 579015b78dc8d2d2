/*
 * Keeps ids sorted by key from frame to frame. Placing or removing an id only updates the per-id
 * arrays and queues it once; the sorted list stays stale until a read settles the queue, by moving
 * the queued ids singly or by sorting afresh. Settling also lowers a first-changed mark that
 * stands until it is taken.
 */
#include "platform/gfx/DrawOrder.h"

#include <algorithm>

namespace snapfit {

DrawOrder::Key DrawOrder::KeyOf(const DrawItem& item, uint64_t tie) {
  return Key{item.layer, item.order, item.key, tie};
}

bool DrawOrder::Before(const Key& a, const Key& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  if (a.key != b.key) return a.key < b.key;
  return a.tie < b.tie;
}

void DrawOrder::Place(uint32_t id, const Key& key) {
  if (id >= keys_.size()) {
    keys_.resize(id + 1);
    was_.resize(id + 1);
    placed_.resize(id + 1, 0);
    isPending_.resize(id + 1, 0);
  }
  if (placed_[id] && keys_[id] == key) return;
  // Only the first change since the last settle saves the old key, because the id still sits under
  // that key in the sorted list; saving again would make the search in Settle miss it.
  if (!isPending_[id]) {
    pending_.push_back({id, placed_[id] != 0});
    was_[id] = keys_[id];
    isPending_[id] = 1;
  }
  keys_[id] = key;
  placed_[id] = 1;
}

void DrawOrder::Remove(uint32_t id) {
  if (!placed(id)) return;
  if (!isPending_[id]) {
    pending_.push_back({id, true});
    was_[id] = keys_[id];
    isPending_[id] = 1;
  }
  placed_[id] = 0;
}

const std::vector<uint32_t>& DrawOrder::ids() {
  Settle();
  return ids_;
}

size_t DrawOrder::TakeFirstChanged() {
  Settle();
  const size_t first = firstChanged_;
  firstChanged_ = SIZE_MAX;
  return first;
}

void DrawOrder::Settle() {
  if (pending_.empty()) return;
  // Each re-placement moves the ids after it by one: past a few, one sort
  // of them all costs less.
  if (pending_.size() > 32 && pending_.size() * 64 > ids_.size()) {
    // With 40 ids waiting, a list of 2000 is sorted afresh (40 * 64 = 2560), one of 3000 is not.
    // The old list is kept to find the first place that differs.
    std::vector<uint32_t> was;
    was.swap(ids_);
    for (uint32_t id = 0; id < placed_.size(); ++id)
      if (placed_[id]) ids_.push_back(id);
    std::sort(ids_.begin(), ids_.end(),
              [&](uint32_t a, uint32_t b) { return Before(keys_[a], keys_[b]); });
    size_t first = 0;
    while (first < was.size() && first < ids_.size() && was[first] == ids_[first]) ++first;
    if (first < was.size() || first < ids_.size()) firstChanged_ = std::min(firstChanged_, first);
  } else {
    // Out first, each found by the key it was placed under (the ids still
    // waiting sit at the places of their old keys), then in by the new ones.
    for (const Pending& p : pending_) {
      if (!p.wasPlaced) continue;
      const auto at = std::lower_bound(
          ids_.begin(), ids_.end(), was_[p.id],
          [&](uint32_t id, const Key& k) { return Before(isPending_[id] ? was_[id] : keys_[id], k); });
      firstChanged_ = std::min(firstChanged_, size_t(at - ids_.begin()));
      if (at != ids_.end() && *at == p.id) ids_.erase(at);
    }
    // No id is left under an old key here, so the current keys alone order the list, ids inserted
    // earlier in this loop included.
    for (const Pending& p : pending_) {
      if (!placed_[p.id]) continue;
      const auto at = std::lower_bound(
          ids_.begin(), ids_.end(), keys_[p.id],
          [&](uint32_t id, const Key& k) { return Before(keys_[id], k); });
      firstChanged_ = std::min(firstChanged_, size_t(at - ids_.begin()));
      ids_.insert(at, p.id);
    }
  }
  for (const Pending& p : pending_) isPending_[p.id] = 0;
  pending_.clear();
}

const std::vector<uint32_t>& DrawOrder::Sort(const std::vector<DrawItem>& items) {
  for (size_t i = 0; i < items.size(); ++i) Place(uint32_t(i), KeyOf(items[i], i));
  // A list that shrank from 5 items to 3 takes ids 3 and 4 out.
  for (size_t i = items.size(); i < sortedSize_; ++i) Remove(uint32_t(i));
  sortedSize_ = items.size();
  return ids();
}

}  // namespace snapfit
