#pragma once
// The draw orders 0..n-1 not yet handed out, in rising order; the cut takes
// the k-th remaining one for each piece. Taking the k-th and removing it
// costs O(log n) (a Fenwick tree of counts), where erasing from a list costs
// O(n): on a 10,000-piece board that list moved 200 MB during the cut.
#include <cstddef>
#include <vector>

namespace snapfit {

class RemainingOrders final {
 public:
  explicit RemainingOrders(int n) : counts_(size_t(n > 0 ? n : 0) + 1), left_(n > 0 ? n : 0) {
    // Every order is there once: each node counts the lowest set bit's span.
    for (size_t i = 1; i < counts_.size(); ++i) counts_[i] = int(i & (~i + 1));
    while (top_ * 2 < counts_.size()) top_ *= 2;
  }

  int size() const { return left_; }
  bool empty() const { return left_ == 0; }

  // Removes and returns the k-th smallest remaining order (0 <= k < size()).
  int Take(int k) {
    size_t at = 0;
    int want = k + 1;
    for (size_t step = top_; step > 0; step /= 2) {
      if (at + step < counts_.size() && counts_[at + step] < want) {
        at += step;
        want -= counts_[at];
      }
    }
    for (size_t i = at + 1; i < counts_.size(); i += i & (~i + 1)) --counts_[i];
    --left_;
    return int(at);
  }

 private:
  std::vector<int> counts_;  // 1-based Fenwick tree over the orders
  int left_ = 0;
  size_t top_ = 1;  // the highest power of two within the tree
};

}  // namespace snapfit
