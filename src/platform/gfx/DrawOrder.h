#pragma once
// The world's draw order kept from frame to frame (the GL renderer's): the
// order SortDrawItems gives, worked out again only where keys changed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/Renderer.h"

namespace snapfit {

// The world's draw order, kept from frame to frame: ids (small numbers, used
// as indices) in the order of their keys. A change re-places only the ids
// whose key changed, each by binary search, so a frame in which little
// changed costs little; many changes at once are sorted afresh. The keys'
// `tie` tells every id apart, so the order is a strict one.
class DrawOrder final {
 public:
  struct Key {
    int layer = 0;
    int order = 0;
    uint64_t key = 0;
    uint64_t tie = 0;  // the item's place in the list: equal items keep list order
    bool operator==(const Key&) const = default;
  };
  // The key SortDrawItems sorts `item` by, at list place `tie`.
  static Key KeyOf(const DrawItem& item, uint64_t tie);

  // Places `id` under `key`, or re-places it; nothing when it is there already.
  void Place(uint32_t id, const Key& key);
  void Remove(uint32_t id);
  bool placed(uint32_t id) const { return id < placed_.size() && placed_[id]; }
  // The key `id` was last placed under.
  const Key& keyOf(uint32_t id) const { return keys_[id]; }
  // The placed ids in draw order, with the changes since the last call.
  const std::vector<uint32_t>& ids();
  // The first place that may hold another id than at the last TakeFirstChanged
  // (ids().size() or more when none), and starts counting afresh.
  size_t TakeFirstChanged();

  // SortDrawItems' order of `items` as indices, re-placing only the items
  // whose key changed since the last call.
  const std::vector<uint32_t>& Sort(const std::vector<DrawItem>& items);

 private:
  static bool Before(const Key& a, const Key& b);
  void Settle();

  std::vector<uint32_t> ids_;  // in draw order
  std::vector<Key> keys_;      // by id
  std::vector<uint8_t> placed_;
  // Ids changed since the last Settle, each once; `was_` holds the key each
  // was placed under then.
  struct Pending {
    uint32_t id;
    bool wasPlaced;
  };
  std::vector<Pending> pending_;
  std::vector<uint8_t> isPending_;  // by id
  std::vector<Key> was_;            // by id
  size_t firstChanged_ = SIZE_MAX;
  size_t sortedSize_ = 0;  // the list size of the last Sort
};

}  // namespace snapfit
