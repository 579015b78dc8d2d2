// The bundled tab mask is a classic knob: measured in the piece's side (the
// tab block is a third of it), a neck about a fifth of the side where it is
// narrowest, a head about a third, opening smoothly out of the edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ContentFolders.h"
#include "content/Content.h"

namespace snapfit {
namespace {

// The tab block is a third of the side the tab grows from.
constexpr float kBlockOfSide = 1.0f / 3.0f;

class TabMaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mask_ = content_.MaskSprite();
    ASSERT_NE(mask_, nullptr);
    const Texture& t = *mask_->texture();
    n_ = t.width();
    ASSERT_EQ(t.height(), n_);
    const std::vector<uint8_t> px = t.GetPixels32();
    inside_.assign(size_t(n_) * size_t(n_), false);
    for (int i = 0; i < n_ * n_; ++i) inside_[size_t(i)] = px[size_t(i) * 4 + 3] >= 128;
  }
  // Height of the tab across column x, as a fraction of the side.
  float Across(int x) const {
    int count = 0;
    for (int y = 0; y < n_; ++y) count += inside_[size_t(y) * size_t(n_) + size_t(x)];
    return float(count) / float(n_) * kBlockOfSide;
  }

  Content content_{test::kBundled};
  std::shared_ptr<Sprite> mask_;
  int n_ = 0;
  std::vector<bool> inside_;
};

TEST_F(TabMaskTest, NeckIsAboutAFifthAndHeadAboutAThirdOfTheSide) {
  std::vector<float> across;
  for (int x = 0; x < n_; ++x) across.push_back(Across(x));
  const auto widest = std::max_element(across.begin(), across.end());
  const float head = *widest;
  // The neck: the narrowest column between the edge and the head's widest.
  const float neck = *std::min_element(across.begin(), widest);
  EXPECT_NEAR(neck, 0.20f, 0.025f);
  EXPECT_NEAR(head, 0.32f, 0.025f);
  EXPECT_LT(neck, 0.7f * head) << "a knob, not a stub";
  // The tab reaches well into its block, and the base on the edge is wider
  // than the neck (the side flares into the tab).
  EXPECT_GT(float(widest - across.begin()) / float(n_), 0.4f);
  EXPECT_GT(across[0], neck * 1.15f);
}

TEST_F(TabMaskTest, OutlineIsSmoothWithoutSteps) {
  // Along the upper outline, the boundary row moves by little from one column
  // to the next except where the flare meets the edge: smooth curves, no notch.
  std::vector<int> top;
  for (int x = 0; x < n_; ++x) {
    int y = 0;
    while (y < n_ && !inside_[size_t(y) * size_t(n_) + size_t(x)]) ++y;
    top.push_back(y);
  }
  int last = 0;
  while (last + 1 < n_ && top[size_t(last + 1)] < n_) ++last;
  int jumps = 0;
  for (int x = 8; x < last - 8; ++x)
    if (std::abs(top[size_t(x + 1)] - top[size_t(x)]) > 6) ++jumps;
  EXPECT_EQ(jumps, 0);
}

}  // namespace
}  // namespace snapfit
