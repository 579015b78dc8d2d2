// LOADING: the four segments' alpha for a progress in percent.
#include "settings/LOADING.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"

namespace snapfit {
namespace {

// One progress value in percent and the alpha expected of L1 to L4, in that order.
struct Case {
  float prc;
  std::array<float, 4> alpha;
};

class LoadingTest : public ::testing::TestWithParam<Case> {
 protected:
  // The four images start half transparent, neither of the extremes 0 and 1, so a segment that is
  // left untouched fails the test. Red, green and blue differ from each other so that a mixed-up
  // channel shows too.
  void SetUp() override {
    SceneObject* root = engine.CreateObject("Loading");
    root->SetActive(false);  // fields first, then first activity, as a scene set-up does
    loading = root->AddComponent<LOADING>();
    Ref<Image>* slots[] = {&loading->L1, &loading->L2, &loading->L3, &loading->L4};
    for (int i = 0; i < 4; ++i) {
      images[i] = engine.activeScene()
                      .CreateObject("L" + std::to_string(i + 1), root)
                      ->AddComponent<Image>();
      images[i]->color = {0.2f, 0.4f, 0.6f, 0.5f};
      *slots[i] = images[i];
    }
    root->SetActive(true);
  }

  Engine engine;
  LOADING* loading = nullptr;
  std::array<Image*, 4> images{};
};

// Runs once and without a parameter although the fixture takes one, so it must not call GetParam.
TEST_F(LoadingTest, FirstActivityClearsAllFour) {
  engine.Step(1.0 / 60);
  for (Image* img : images) EXPECT_EQ(img->color.a, 0.0f);
}

// No frame is stepped after SetPrc, so the alpha has to change within the call itself.
TEST_P(LoadingTest, SetPrcSetsOnlyTheAlpha) {
  const Case& c = GetParam();
  loading->SetPrc(c.prc);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(images[i]->color.a, c.alpha[i], 1e-5f) << "L" << i + 1 << " at " << c.prc;
    EXPECT_EQ(images[i]->color.r, 0.2f);
    EXPECT_EQ(images[i]->color.g, 0.4f);
    EXPECT_EQ(images[i]->color.b, 0.6f);
  }
}

// Each segment covers 25 percent: 30 fills L1 and gives L2 (30 - 25) / 25 = 0.2. From 95 on all
// four are full, while 94.9 still gives L4 19.9 / 25 = 0.796. A negative value or NaN also shows
// all four full.
INSTANTIATE_TEST_SUITE_P(
    Segments, LoadingTest,
    ::testing::Values(Case{0, {0, 0, 0, 0}}, Case{10, {0.4f, 0, 0, 0}}, Case{25, {1, 0, 0, 0}},
                      Case{30, {1, 0.2f, 0, 0}}, Case{50, {1, 1, 0, 0}}, Case{60, {1, 1, 0.4f, 0}},
                      Case{75, {1, 1, 1, 0}}, Case{90, {1, 1, 1, 0.6f}},
                      Case{94.9f, {1, 1, 1, 0.796f}}, Case{95, {1, 1, 1, 1}},
                      Case{100, {1, 1, 1, 1}}, Case{-5, {1, 1, 1, 1}},
                      Case{std::numeric_limits<float>::quiet_NaN(), {1, 1, 1, 1}}));

}  // namespace
}  // namespace snapfit
