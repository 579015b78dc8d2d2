// The two timed sequences on Settings: Delay runs an action once, after the
// wait, also across a scene change; LoadingLevel begins a background load one
// second after the call and reports progress in percent until completion.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "StartupTestKit.h"
#include "platform/ui/Image.h"
#include "settings/LOADING.h"
#include "platform/core/Time.h"

namespace snapfit {
namespace {

using startup_test::kFrame;
using startup_test::StartupTest;

using SceneLoadingTest = StartupTest;

// Waits (real time, bounded) for a worker thread to reach a point.
bool WaitFor(const std::atomic<bool>& flag) {
  for (int i = 0; i < 5000 && !flag.load(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return flag.load();
}

TEST_F(SceneLoadingTest, DelayRunsOnceNoSoonerThanAskedAcrossASceneChange) {
  Settings* s = OpenSettingsScene(false);
  engine.RegisterScene("Other", {[](Scene&) {}});
  RunUntil(0.5);

  std::vector<double> ranAt;
  const double calledAt = engine.time();
  s->Delay(0.2f, [&] { ranAt.push_back(engine.time()); });
  EXPECT_TRUE(ranAt.empty()) << "never during the call";
  engine.LoadScene("Other");  // the scene that asked is replaced at once
  RunUntil(2);

  ASSERT_EQ(ranAt.size(), 1u);
  EXPECT_GE(ranAt[0] + 1e-6, calledAt + 0.2);
  EXPECT_LT(ranAt[0], calledAt + 0.2 + kFrame + 1e-6) << "on the first frame after the wait";
  EXPECT_EQ(engine.activeSceneName(), "Other");
}

TEST_F(SceneLoadingTest, TwoDelaysRunSideBySide) {
  Settings* s = OpenSettingsScene(false);
  std::vector<int> order;
  s->Delay(0.5f, [&] { order.push_back(1); });
  s->Delay(0.1f, [&] { order.push_back(2); });
  RunUntil(1);
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(SceneLoadingTest, LoadingLevelReportsFromTheStartAndSwitchesAfterOneSecond) {
  Settings* s = OpenSettingsScene(false);
  engine.RegisterScene("Next", {[](Scene&) {}});  // no preload: ready at once
  RunUntil(0.3);
  const double calledAt = engine.time();
  std::vector<float> calls;
  s->LoadingLevel("Next", [&](float p) { calls.push_back(p); });

  while (engine.activeSceneName() != "Next" && engine.time() < 5) {
    const bool beforeOneSecond = engine.time() + kFrame < calledAt + 1 - 1e-6;
    engine.Step(kFrame);
    if (beforeOneSecond) {
      EXPECT_EQ(engine.activeSceneName(), "Start") << "at " << engine.time();
    }
  }
  EXPECT_EQ(engine.activeSceneName(), "Next");
  EXPECT_GE(engine.time() + 1e-6, calledAt + 1);
  EXPECT_LT(engine.time(), calledAt + 1 + kFrame + 1e-6);
  // Reported from the first frame on: a load with nothing to do is complete.
  ASSERT_GE(calls.size(), 60u);
  for (float p : calls) EXPECT_FLOAT_EQ(p, 100.0f);

  const size_t atSwitch = calls.size();
  RunUntil(engine.time() + 0.5);
  EXPECT_EQ(calls.size(), atSwitch) << "never called after completion";
}

TEST_F(SceneLoadingTest, ProgressFollowsTheBackgroundLoadAndStopsAtCompletion) {
  Settings* s = OpenSettingsScene(false);
  // Static: the worker thread may outlive this body if an assertion fails.
  static std::atomic<bool> halfway, release;
  halfway = false;
  release = false;
  engine.RegisterScene("Big", {[](Scene&) {},
                               [](const std::function<void(float)>& progress) {
                                 progress(0.5f);
                                 halfway = true;
                                 WaitFor(release);
                               }});
  std::vector<float> calls;
  s->LoadingLevel("Big", [&](float p) { calls.push_back(p); });
  ASSERT_TRUE(WaitFor(halfway));  // the load begins at once
  engine.Step(kFrame);
  engine.Step(kFrame);
  ASSERT_FALSE(calls.empty());
  EXPECT_FLOAT_EQ(calls.back(), 50.0f) << "progress in percent";
  RunUntil(3);
  EXPECT_FLOAT_EQ(calls.back(), 50.0f) << "held while the background work is";
  EXPECT_EQ(engine.activeSceneName(), "Start");

  release = true;
  while (engine.activeSceneName() != "Big" && engine.time() < 30) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.Step(kFrame);
  }
  ASSERT_EQ(engine.activeSceneName(), "Big");
  const size_t atSwitch = calls.size();
  EXPECT_FLOAT_EQ(calls.back(), 100.0f) << "the indicator is seen complete before the switch";
  RunUntil(engine.time() + 0.5);
  EXPECT_EQ(calls.size(), atSwitch) << "never called after completion";
}

// The progress indicator fed by LoadingLevel, as the menus and the game
// screen show it: every one of its four segments is seen fully lit on at
// least one frame before the scene switches, whether the background work
// is nothing at all, absent, or arrives step by step.
struct IndicatorCase {
  const char* name;
  int steps;  // 0: no preload; 1: complete at once; n: n steps, one a frame at most
};

class IndicatorTest : public StartupTest, public ::testing::WithParamInterface<IndicatorCase> {};

TEST_P(IndicatorTest, EverySegmentIsLitAtLeastOneFrameBeforeTheSwitch) {
  const IndicatorCase& c = GetParam();
  Settings* s = OpenSettingsScene(false);
  SceneObject* root = engine.activeScene().CreateObject("Loading");
  root->SetActive(false);
  LOADING* loading = root->AddComponent<LOADING>();
  std::array<Image*, 4> images{};
  Ref<Image>* slots[] = {&loading->L1, &loading->L2, &loading->L3, &loading->L4};
  for (int i = 0; i < 4; ++i) {
    images[size_t(i)] =
        engine.activeScene().CreateObject("L" + std::to_string(i + 1), root)->AddComponent<Image>();
    *slots[i] = images[size_t(i)];
  }
  root->SetActive(true);
  RunUntil(0.25);

  // Static: the worker thread may outlive this body if an assertion fails.
  static std::atomic<int> gate;
  static std::atomic<int> steps;
  gate = 0;
  steps = c.steps;
  SceneDef next{[](Scene&) {}};
  if (c.steps > 0) {
    next.preload = [](const std::function<void(float)>& progress) {
      for (int i = 1; i <= steps; ++i) {
        for (int k = 0; k < 5000 && gate.load() < i; ++k) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        progress(float(i) / float(steps));
      }
    };
  }
  engine.RegisterScene("Next", next);
  s->LoadingLevel("Next", [ref = Ref<LOADING>(loading)](float p) {
    if (LOADING* l = ref.get()) l->SetPrc(p);
  });

  std::array<int, 4> litFrames{};
  int frames = 0;
  while (engine.time() < 10) {
    ++gate;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // lets the worker report
    engine.Step(kFrame);
    if (engine.activeSceneName() != "Start") break;
    ++frames;
    for (size_t i = 0; i < 4; ++i) litFrames[i] += images[i]->color.a >= 1.0f ? 1 : 0;
  }
  ASSERT_EQ(engine.activeSceneName(), "Next");
  for (size_t i = 0; i < 4; ++i)
    EXPECT_GE(litFrames[i], 1) << "L" << i + 1 << " never lit before the switch, in " << frames
                               << " frames";
  EXPECT_GE(litFrames[0], litFrames[3]) << "the segments light in order";
}

INSTANTIATE_TEST_SUITE_P(Loads, IndicatorTest,
                         ::testing::Values(IndicatorCase{"NoPreload", 0},
                                           IndicatorCase{"NothingToDecode", 1},
                                           IndicatorCase{"StepByStep", 8},
                                           IndicatorCase{"SlowerThanASecond", 120}),
                         [](const ::testing::TestParamInfo<IndicatorCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(SceneLoadingTest, UnknownSceneEndsTheSequenceWithoutACall) {
  Settings* s = OpenSettingsScene(false);
  int calls = 0;
  s->LoadingLevel("Nowhere", [&](float) { ++calls; });
  RunUntil(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(engine.activeSceneName(), "Start");
  EXPECT_TRUE(Log::Contains("Nowhere"));
}

}  // namespace
}  // namespace snapfit
