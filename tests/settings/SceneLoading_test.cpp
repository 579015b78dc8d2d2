// The two timed sequences on Settings: Delay runs an action once, after the
// wait, also across a scene change; LoadingLevel begins a background load one
// second after the call and reports progress in percent until completion.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "StartupTestKit.h"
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

TEST_F(SceneLoadingTest, LoadingLevelBeginsOneSecondLaterAndReportsPercent) {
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
      EXPECT_TRUE(calls.empty());
    }
  }
  EXPECT_EQ(engine.activeSceneName(), "Next");
  EXPECT_GE(engine.time() + 1e-6, calledAt + 1);
  EXPECT_LT(engine.time(), calledAt + 1 + kFrame + 1e-6);
  // The engine holds a finished preload at 90 % until the switch.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FLOAT_EQ(calls[0], 90.0f);

  RunUntil(engine.time() + 0.5);
  EXPECT_EQ(calls.size(), 1u) << "never called after completion";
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
  RunUntil(1.0 + 2 * kFrame);  // the load has begun
  ASSERT_TRUE(WaitFor(halfway));
  engine.Step(kFrame);
  ASSERT_FALSE(calls.empty());
  EXPECT_FLOAT_EQ(calls.back(), 0.5f * 0.9f * 100.0f) << "progress in percent";
  EXPECT_EQ(engine.activeSceneName(), "Start");

  release = true;
  while (engine.activeSceneName() != "Big" && engine.time() < 30) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.Step(kFrame);
  }
  ASSERT_EQ(engine.activeSceneName(), "Big");
  const size_t atSwitch = calls.size();
  for (float p : calls) EXPECT_LT(p, 100.0f);
  RunUntil(engine.time() + 0.5);
  EXPECT_EQ(calls.size(), atSwitch) << "never called after completion";
}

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
