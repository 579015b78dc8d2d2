// The engine's bookkeeping that keeps a frame's cost to the work it does:
// the tick lists (which components are called, in which order, as they
// start late or go), the active state kept as flags change, the per-class
// lookups, and the object memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TickOrders.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace snapfit {
namespace {

constexpr double kFixed = 0.02;  // one fixed tick per frame

// ---- Which hooks are called ---------------------------------------------------------

struct Calls {
  int frame = 0, fixed = 0;
};

class OwnHooks final : public Component {
 public:
  explicit OwnHooks(Calls* c) : calls(c) {}
  // Frame tick: counts.
  void Update() override { ++calls->frame; }
  // Fixed tick: counts.
  void FixedUpdate() override { ++calls->fixed; }
  Calls* calls;
};

class TickingBase : public Component {
 public:
  explicit TickingBase(Calls* c) : calls(c) {}
  // Frame tick: counts.
  void Update() override { ++calls->frame; }
  Calls* calls;
};
// Takes its frame tick from its base class.
class InheritsUpdate final : public TickingBase {
 public:
  using TickingBase::TickingBase;
};

// Hooks declared out of the engine's reach still count.
class PrivateHooks final : public Component {
 public:
  explicit PrivateHooks(Calls* c) : calls(c) {}

 private:
  // Frame tick: counts.
  void Update() override { ++calls->frame; }
  // Fixed tick: counts.
  void FixedUpdate() override { ++calls->fixed; }
  Calls* calls;
};

class FixedOnly final : public Component {
 public:
  explicit FixedOnly(Calls* c) : calls(c) {}
  // Fixed tick: counts.
  void FixedUpdate() override { ++calls->fixed; }
  Calls* calls;
};

TEST(TickListsTest, EveryHookAClassDeclaresIsCalledWhereverItIsDeclared) {
  struct Case {
    const char* name;
    Calls expected;  // after three frames of one fixed tick each
    Component* (*add)(SceneObject&, Calls*);
  };
  const Case cases[] = {
      {"OwnHooks", {3, 3}, [](SceneObject& o, Calls* c) -> Component* {
         return o.AddComponent<OwnHooks>(c);
       }},
      {"InheritsUpdate", {3, 0}, [](SceneObject& o, Calls* c) -> Component* {
         return o.AddComponent<InheritsUpdate>(c);
       }},
      {"PrivateHooks", {3, 3}, [](SceneObject& o, Calls* c) -> Component* {
         return o.AddComponent<PrivateHooks>(c);
       }},
      {"FixedOnly", {0, 3}, [](SceneObject& o, Calls* c) -> Component* {
         return o.AddComponent<FixedOnly>(c);
       }},
  };
  for (const Case& c : cases) {
    Engine engine;
    Calls calls;
    Component* made = c.add(*engine.CreateObject(c.name), &calls);
    for (int i = 0; i < 3; ++i) engine.Step(kFixed);
    EXPECT_EQ(calls.frame, c.expected.frame) << c.name;
    EXPECT_EQ(calls.fixed, c.expected.fixed) << c.name;
    // Disabled, it is skipped; enabled again, it ticks again.
    made->enabled = false;
    engine.Step(kFixed);
    made->enabled = true;
    engine.Step(kFixed);
    EXPECT_EQ(calls.frame, c.expected.frame ? 4 : 0) << c.name;
    EXPECT_EQ(calls.fixed, c.expected.fixed ? 4 : 0) << c.name;
  }
}

// ---- Creation order, whenever a component starts --------------------------------------

struct Tick {
  int id;
  bool fixed;
  bool operator==(const Tick&) const = default;
};

class Numbered final : public Component {
 public:
  Numbered(int id, std::vector<Tick>* out) : id_(id), out_(out) {}
  // Frame tick: records its number.
  void Update() override { out_->push_back({id_, false}); }
  // Fixed tick: records its number.
  void FixedUpdate() override { out_->push_back({id_, true}); }

 private:
  int id_;
  std::vector<Tick>* out_;
};

class TickListOrderTest : public ::testing::TestWithParam<TickOrder> {
 protected:
  // The numbers of this frame's frame ticks (fixed ticks must come first and
  // in creation order, whatever the frame ticks' order).
  std::vector<int> Frame() {
    out.clear();
    engine.Step(kFixed);
    std::vector<int> fixed, frame;
    for (const Tick& t : out) {
      if (t.fixed) {
        EXPECT_TRUE(frame.empty()) << "a fixed tick after a frame tick";
        fixed.push_back(t.id);
      } else {
        frame.push_back(t.id);
      }
    }
    EXPECT_TRUE(std::is_sorted(fixed.begin(), fixed.end())) << "fixed ticks in creation order";
    EXPECT_EQ(std::multiset<int>(fixed.begin(), fixed.end()),
              std::multiset<int>(frame.begin(), frame.end()));
    return frame;
  }
  // What the frame ticks of `ids` (in creation order) must look like.
  void ExpectOrder(const std::vector<int>& got, std::vector<int> ids) {
    if (GetParam() == TickOrder::Forward) {
      EXPECT_EQ(got, ids);
    } else if (GetParam() == TickOrder::Reverse) {
      EXPECT_EQ(got, std::vector<int>(ids.rbegin(), ids.rend()));
    } else {
      EXPECT_EQ(std::set<int>(got.begin(), got.end()), std::set<int>(ids.begin(), ids.end()));
      EXPECT_EQ(got.size(), ids.size());
    }
  }

  Engine engine;
  std::vector<Tick> out;
};

TEST_P(TickListOrderTest, ComponentsShownLateTickInTheirPlaceAndDestroyedOnesNoMore) {
  engine.SetTickOrder(GetParam(), 3);
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 8; ++i) {
    objects.push_back(engine.CreateObject("o" + std::to_string(i)));
    if (i == 1 || i == 3 || i == 6) objects.back()->SetActive(false);
    objects.back()->AddComponent<Numbered>(i, &out);
  }
  ExpectOrder(Frame(), {0, 2, 4, 5, 7});
  // Shown in another order than they were made, over two frames.
  objects[6]->SetActive(true);
  objects[3]->SetActive(true);
  ExpectOrder(Frame(), {0, 2, 3, 4, 5, 6, 7});
  // Shown, made and destroyed between two frames.
  objects[1]->SetActive(true);
  engine.CreateObject("late")->AddComponent<Numbered>(8, &out);
  Destroy(objects[4]);
  ExpectOrder(Frame(), {0, 1, 2, 3, 5, 6, 7, 8});
  ExpectOrder(Frame(), {0, 1, 2, 3, 5, 6, 7, 8});
  // A hidden one is skipped while it stays in its place.
  objects[2]->SetActive(false);
  ExpectOrder(Frame(), {0, 1, 3, 5, 6, 7, 8});
  objects[2]->SetActive(true);
  Destroy(objects[0]->GetComponent<Numbered>());
  ExpectOrder(Frame(), {0, 1, 2, 3, 5, 6, 7, 8});
  ExpectOrder(Frame(), {1, 2, 3, 5, 6, 7, 8});
}

INSTANTIATE_TEST_SUITE_P(TickOrders, TickListOrderTest, test::AllTickOrders(), test::OrderName);

// ---- Active state ---------------------------------------------------------------------

// The active state as the hierarchy defines it, walked.
bool WalkedActive(const SceneObject* o) {
  for (; o; o = o->parent())
    if (!o->activeSelf()) return false;
  return true;
}

bool IsBelow(const SceneObject* o, const SceneObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

TEST(ActiveStateTest, KeptFlagAgreesWithTheHierarchyThroughEveryKindOfChange) {
  Engine engine;
  RandomGenerator rng(11);
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 6; ++i) objects.push_back(engine.CreateObject("root" + std::to_string(i)));
  for (int step = 0; step < 600; ++step) {
    SceneObject* o = objects[size_t(rng.Range(0, int(objects.size())))];
    SceneObject* other = objects[size_t(rng.Range(0, int(objects.size())))];
    std::string what;
    switch (rng.Range(0, 4)) {
      case 0:
        o->SetActive(!o->activeSelf());
        what = "SetActive";
        break;
      case 1:
        if (!IsBelow(other, o)) o->SetParent(other, rng.Range(0, 2) == 0);
        what = "SetParent";
        break;
      case 2:
        o->SetParent(nullptr);
        what = "SetParent(null)";
        break;
      default:
        if (objects.size() < 40)
          objects.push_back(engine.activeScene().CreateObject("child", o));
        what = "CreateObject";
    }
    for (const SceneObject* each : objects)
      ASSERT_EQ(each->activeInHierarchy(), WalkedActive(each)) << "after " << what << ", step " << step;
  }
}

// ---- Lookups by class -------------------------------------------------------------------

class Marker final : public Component {
 public:
  explicit Marker(int n) : id(n) {}
  int id;
};

std::vector<int> Ids(const std::vector<Marker*>& found) {
  std::vector<int> ids;
  for (const Marker* m : found) ids.push_back(m->id);
  return ids;
}

TEST(LookupTest, ClassListsFollowComponentsAsTheyComeAndGo) {
  Engine engine;
  Calls calls;
  engine.CreateObject("a")->AddComponent<Marker>(1);
  engine.CreateObject("b")->AddComponent<OwnHooks>(&calls);
  SceneObject* c = engine.CreateObject("c");
  c->AddComponent<Marker>(2);
  EXPECT_EQ(Ids(engine.FindObjectsOfType<Marker>()), (std::vector<int>{1, 2}));  // first ask: found
  SceneObject* d = engine.CreateObject("d");
  d->AddComponent<Marker>(3);
  engine.CreateObject("e")->AddComponent<Marker>(4);
  EXPECT_EQ(Ids(engine.FindObjectsOfType<Marker>()), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(engine.FindObjectsOfType<Component>().size(), 5u);

  // The first one hidden, the second marked for destruction: the single
  // lookup skips both; the list still holds the marked one until it goes.
  engine.activeScene().Find("a")->SetActive(false);
  Destroy(c);
  EXPECT_EQ(engine.FindObjectOfType<Marker>()->id, 3);
  EXPECT_EQ(Ids(engine.FindObjectsOfType<Marker>()), (std::vector<int>{1, 2, 3, 4}));
  engine.Step(kFixed);
  EXPECT_EQ(Ids(engine.FindObjectsOfType<Marker>()), (std::vector<int>{1, 3, 4}));
  Destroy(d->GetComponent<Marker>());
  engine.Step(kFixed);
  EXPECT_EQ(Ids(engine.FindObjectsOfType<Marker>()), (std::vector<int>{1, 4}));
  EXPECT_EQ(engine.FindObjectOfType<Marker>()->id, 4);
  EXPECT_EQ(engine.FindObjectOfType<FixedOnly>(), nullptr);
}

// ---- Background loads on a fixed clock --------------------------------------------------

TEST(BackgroundLoadTest, WaitedForItSwitchesAtTheEndOfTheFrameThatBeganIt) {
  for (const bool before : {true, false}) {
    Engine engine;
    engine.SetWaitForBackgroundLoads(true);
    bool decoded = false;
    engine.RegisterScene("slow", {[](Scene& s) { s.CreateObject("made"); },
                                  [&decoded](const std::function<void(float)>& progress) {
                                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                    progress(1);
                                    decoded = true;
                                  }});
    std::shared_ptr<AsyncLoad> load;
    if (before) load = engine.LoadSceneAsync("slow");
    class Asker final : public Component {
     public:
      explicit Asker(std::shared_ptr<AsyncLoad>* l) : load(l) {}
      // Frame tick: begins the load when the test did not.
      void Update() override {
        if (!*load) *load = Engine::Current().LoadSceneAsync("slow");
      }
      std::shared_ptr<AsyncLoad>* load;
    };
    engine.CreateObject("asker")->AddComponent<Asker>(&load);
    engine.Step(kFixed);
    EXPECT_TRUE(decoded) << (before ? "begun between frames" : "begun in a tick");
    EXPECT_TRUE(load && load->isDone());
    EXPECT_EQ(engine.activeSceneName(), "slow");
    EXPECT_NE(engine.activeScene().Find("made"), nullptr);
  }
}

// ---- Stepped background loads (no threads: the browser's page) -------------------------

// Runs its body as the single-threaded page does: scene preloads in steps.
class SteppedLoadTest : public ::testing::Test {
 protected:
  SteppedLoadTest() : threads_(Engine::backgroundThreads()) {
    Engine::SetBackgroundThreads(false);
    engine.SetPreloadStepBudget(3600);  // every step that is ready runs in the frame
  }
  ~SteppedLoadTest() override { Engine::SetBackgroundThreads(threads_); }

  // Records each frame's ticks, draws and steps as words in `log`.
  class Ticker final : public Component {
   public:
    explicit Ticker(std::vector<std::string>* l) : log(l) {}
    // Frame tick: records "tick".
    void Update() override { log->push_back("tick"); }
    std::vector<std::string>* log;
  };
  // Kept across the scene switch, with the draws.
  void Watch() {
    SceneObject* ticker = engine.CreateObject("ticker");
    ticker->AddComponent<Ticker>(&log);
    engine.DontDestroyOnLoad(ticker);
    engine.onDraw = [this] { log.push_back("draw"); };
  }
  // One frame; the log of it.
  std::vector<std::string> Frame() {
    log.clear();
    engine.Step(kFixed);
    return log;
  }

  Engine engine;
  std::vector<std::string> log;

 private:
  bool threads_;
};

TEST_F(SteppedLoadTest, PlainStepsRunAfterTheDrawAndTheNewSceneIsDrawnFromItsSecondFrame) {
  Watch();
  engine.RegisterScene("next", {[](Scene& s) { s.CreateObject("made"); },
                                [](const std::function<void(float)>&) {
                                  ADD_FAILURE() << "no thread to run the preload on";
                                },
                                [this] {
                                  return std::vector<PreloadStep>{[this] { log.push_back("a"); },
                                                                  [this] { log.push_back("b"); },
                                                                  PreloadStep{}};
                                }});
  const std::shared_ptr<AsyncLoad> load = engine.LoadSceneAsync("next");
  EXPECT_EQ(load->progress(), 0.0f) << "nothing runs during the call";
  EXPECT_EQ(Frame(), (std::vector<std::string>{"tick", "draw", "a", "b"}));
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(engine.activeSceneName(), "next");
  EXPECT_NE(engine.activeScene().Find("made"), nullptr);
  // Its set-up's first frame runs undrawn; the screen keeps the last one.
  EXPECT_EQ(Frame(), (std::vector<std::string>{"tick"}));
  EXPECT_EQ(Frame(), (std::vector<std::string>{"tick", "draw"}));
}

// A waiting step is called once a frame, holds back the steps after it and
// reports its own share; progress never goes back and stays below the
// switch's 1 until the scene has switched.
TEST_F(SteppedLoadTest, AWaitingStepIsCalledAgainEachFrameUntilDoneWithItsOwnProgress) {
  Watch();
  // Fractions the waiting step reports on its calls, then done.
  const std::vector<float> reports{0.0f, 0.5f, 0.25f, 1.0f};
  size_t call = 0;
  engine.RegisterScene(
      "next", {[](Scene& s) { s.CreateObject("made"); }, nullptr, [&] {
                 return std::vector<PreloadStep>{
                     [this] { log.push_back("before"); },
                     PreloadStep(
                         [&]() -> PreloadStep::Result {
                           log.push_back("wait");
                           if (call < reports.size()) return PreloadStep::Pending(reports[call++]);
                           return PreloadStep::Done();
                         },
                         2),
                     [this] { log.push_back("after"); }};
               }});
  const std::shared_ptr<AsyncLoad> load = engine.LoadSceneAsync("next");
  // Weights 1, 2, 1: "before" done and the waiting step at f count 0.9 * (1 + 2 f) / 4.
  struct Expected {
    std::vector<std::string> frame;
    float progress;
  };
  const std::vector<Expected> frames{
      {{"tick", "draw", "before", "wait"}, 0.9f * 1 / 4},
      {{"tick", "draw", "wait"}, 0.9f * 2 / 4},
      {{"tick", "draw", "wait"}, 0.9f * 2 / 4},  // 0.25 reported: no going back
      {{"tick", "draw", "wait"}, 0.9f * 3 / 4},  // a fraction of 1 is still pending
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(Frame(), frames[i].frame) << "frame " << i;
    EXPECT_NEAR(load->progress(), frames[i].progress, 1e-6) << "frame " << i;
    EXPECT_FALSE(load->isDone()) << "frame " << i;
    EXPECT_EQ(engine.activeSceneName(), "") << "frame " << i;
  }
  EXPECT_EQ(Frame(), (std::vector<std::string>{"tick", "draw", "wait", "after"}));
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(engine.activeSceneName(), "next");
}

TEST_F(SteppedLoadTest, AFinishedPreloadWaitsForActivationAtNinetyPercent) {
  engine.RegisterScene("next", {[](Scene&) {}, nullptr, [] {
                                  return std::vector<PreloadStep>{[] {}};
                                }});
  const std::shared_ptr<AsyncLoad> load = engine.LoadSceneAsync("next");
  load->SetAllowSceneActivation(false);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  load->SetAllowSceneActivation(true);
  Frame();
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(engine.activeSceneName(), "next");
}

// A step still waiting when its load is replaced, or when the engine ends,
// is dropped: it is called no more and lets go of what it holds.
TEST_F(SteppedLoadTest, AWaitingStepIsDroppedWithItsLoad) {
  for (const bool replaced : {true, false}) {
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    int calls = 0;
    {
      Engine local;
      local.RegisterScene("slow", {[](Scene&) {}, nullptr, [&] {
                                     return std::vector<PreloadStep>{
                                         [held, &calls] {
                                           ++calls;
                                           return PreloadStep::Pending(0.5f);
                                         }};
                                   }});
      local.RegisterScene("quick", {[](Scene&) {}, nullptr, [] {
                                      return std::vector<PreloadStep>{};
                                    }});
      held.reset();
      local.LoadSceneAsync("slow");
      local.Step(kFixed);
      local.Step(kFixed);
      EXPECT_EQ(calls, 2);
      if (replaced) {
        EXPECT_TRUE(local.LoadSceneAsync("quick") != nullptr);
        local.Step(kFixed);
        EXPECT_EQ(local.activeSceneName(), "quick");
        EXPECT_EQ(calls, 2) << "called no more once replaced";
        EXPECT_TRUE(watch.expired()) << "replaced: its hold is let go";
      }
    }
    EXPECT_TRUE(watch.expired()) << (replaced ? "replaced" : "engine ended");
  }
}

// Without threads a load "at once" of a scene with steps waits for them; a
// second request for it changes nothing, and a scene without steps still
// switches at the frame's end.
// Work a scene's first activities leave for before its first draw: in
// steps it runs from the next frame, a step a frame on a budget of none, and
// the frames stay undrawn until it is done and the renderer's preparation
// says it is ready; elsewhere it runs inside the call that queues it.
class Leaver final : public Component {
 public:
  explicit Leaver(std::vector<std::string>* l) : log(l) {}
  // First activity: queues two steps of work before the draw.
  void Start() override {
    log->push_back("start");
    for (const char* word : {"w1", "w2"})
      Engine::Current().FinishBeforeDraw([l = log, word] { l->push_back(word); });
    log->push_back("queued");
  }
  std::vector<std::string>* log;
};

TEST_F(SteppedLoadTest, WorkBeforeTheFirstDrawAndThePreparationHoldTheDraw) {
  Watch();
  engine.SetPreloadStepBudget(0);
  int prepares = 0;
  engine.onPrepareDraw = [&] {
    log.push_back("prepare");
    return ++prepares == 2;
  };
  engine.CreateObject("leaver")->AddComponent<Leaver>(&log);
  const std::vector<std::vector<std::string>> frames{
      {"start", "queued", "tick"},  // the queuing frame does no step
      {"tick", "w1"},
      {"tick", "w2"},
      {"tick", "prepare"},  // a part readied: still held
      {"tick", "prepare", "draw"},
      {"tick", "draw"},
  };
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(Frame(), frames[i]) << "frame " << i;
  EXPECT_EQ(engine.drawnFrames(), 2);
  EXPECT_EQ(engine.frame(), 6);
}

TEST(EngineTest, WorkBeforeTheFirstDrawRunsAtOnceWhereThreadsRun) {
  ASSERT_FALSE(Engine::steppedPreloads());
  Engine engine;
  std::vector<std::string> log;
  engine.onDraw = [&] { log.push_back("draw"); };
  engine.onPrepareDraw = [&] {
    log.push_back("prepare");
    return true;
  };
  engine.CreateObject("leaver")->AddComponent<Leaver>(&log);
  engine.Step(kFixed);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "w1", "w2", "queued", "draw"}));
  EXPECT_EQ(engine.finishingSteps(), 0u);
}

TEST_F(SteppedLoadTest, ALoadAtOnceWaitsForTheScenesSteps) {
  bool ready = false;
  int setups = 0, stepsMade = 0;
  engine.RegisterScene("plain", {[](Scene& s) { s.CreateObject("plain"); }});
  engine.RegisterScene("far", {[&](Scene&) { ++setups; }, nullptr, [&] {
                                 ++stepsMade;
                                 return std::vector<PreloadStep>{[&]() -> PreloadStep::Result {
                                   return ready ? PreloadStep::Done() : PreloadStep::Pending();
                                 }};
                               }});
  engine.LoadScene("plain");
  EXPECT_EQ(engine.activeSceneName(), "plain") << "between frames, at once";
  class Asker final : public Component {
   public:
    // Frame tick: asks for the scene every frame, as the start-up screen does.
    void Update() override { Engine::Current().LoadScene("far"); }
  };
  engine.activeScene().Find("plain")->AddComponent<Asker>();
  for (int i = 0; i < 3; ++i) engine.Step(kFixed);
  EXPECT_EQ(engine.activeSceneName(), "plain");
  EXPECT_EQ(stepsMade, 1) << "asking again does not start the steps again";
  ready = true;
  engine.Step(kFixed);
  EXPECT_EQ(engine.activeSceneName(), "far");
  EXPECT_EQ(setups, 1);
}

// ---- Weak references ----------------------------------------------------------------

// Refs skip the shared count while no object has been deleted since they last
// saw their target: a deletion, even of an object whose memory a new one
// takes at once, must still reach every Ref to it.
TEST(RefTest, ARefSeenAliveReadsNoneOnceItsTargetIsDeletedEvenWhenItsPlaceIsReused) {
  Engine engine;
  std::vector<Ref<SceneObject>> refs;
  std::vector<Ref<Marker>> markers;
  for (int i = 0; i < 8; ++i) {
    SceneObject* o = engine.CreateObject("o" + std::to_string(i));
    refs.emplace_back(o);
    markers.emplace_back(o->AddComponent<Marker>(i));
  }
  for (int round = 0; round < 3; ++round)  // seen alive, again and again
    for (size_t i = 0; i < refs.size(); ++i) {
      ASSERT_TRUE(refs[i]);
      ASSERT_EQ(markers[i]->id, int(i));
    }
  SceneObject* gone = refs[3].get();
  engine.Destroy(gone);
  engine.Step(1.0 / 60);
  // A new object of the same classes, likely in the freed blocks.
  SceneObject* again = engine.CreateObject("again");
  again->AddComponent<Marker>(99);
  for (size_t i = 0; i < refs.size(); ++i) {
    EXPECT_EQ(bool(refs[i]), i != 3) << i;
    EXPECT_EQ(bool(markers[i]), i != 3) << i;
  }
  EXPECT_EQ(refs[3].get(), nullptr);
  const Ref<SceneObject> copy = refs[3];
  EXPECT_FALSE(copy);
  EXPECT_EQ(markers[5]->id, 5);
}

// ---- Object memory ----------------------------------------------------------------------

template <size_t N>
class Blob final : public Object {
 public:
  explicit Blob(uint8_t fill) { std::memset(bytes, fill, N); }
  bool Holds(uint8_t fill) const {
    for (uint8_t b : bytes)
      if (b != fill) return false;
    return true;
  }
  uint8_t bytes[N];
};

// Objects of many sizes made and deleted through their base, interleaved:
// each keeps its own bytes, every block is aligned, and freed blocks are
// used again without overlapping live ones.
TEST(ObjectMemoryTest, BlocksOfEverySizeStayApartAlignedAndAreReused) {
  struct Live {
    std::unique_ptr<Object> object;
    uint8_t fill;
    bool (*holds)(const Object&, uint8_t);
  };
  auto make = [](int kind, uint8_t fill) -> Live {
    switch (kind) {
      case 0:
        return {std::make_unique<Blob<1>>(fill), fill,
                [](const Object& o, uint8_t f) { return static_cast<const Blob<1>&>(o).Holds(f); }};
      case 1:
        return {std::make_unique<Blob<24>>(fill), fill,
                [](const Object& o, uint8_t f) { return static_cast<const Blob<24>&>(o).Holds(f); }};
      case 2:
        return {std::make_unique<Blob<200>>(fill), fill,
                [](const Object& o, uint8_t f) { return static_cast<const Blob<200>&>(o).Holds(f); }};
      case 3:
        return {std::make_unique<Blob<2100>>(fill), fill,  // beyond the largest size class
                [](const Object& o, uint8_t f) { return static_cast<const Blob<2100>&>(o).Holds(f); }};
      default:
        return {std::make_unique<Blob<4000>>(fill), fill,
                [](const Object& o, uint8_t f) { return static_cast<const Blob<4000>&>(o).Holds(f); }};
    }
  };
  RandomGenerator rng(5);
  std::vector<Live> live;
  for (int step = 0; step < 20000; ++step) {
    if (!live.empty() && rng.Range(0, 3) == 0) {
      const size_t k = size_t(rng.Range(0, int(live.size())));
      ASSERT_TRUE(live[k].holds(*live[k].object, live[k].fill)) << "step " << step;
      live.erase(live.begin() + std::ptrdiff_t(k));
    } else {
      live.push_back(make(rng.Range(0, 5), uint8_t(step)));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(live.back().object.get()) % 16, 0u);
    }
  }
  for (const Live& l : live) EXPECT_TRUE(l.holds(*l.object, l.fill));
}

}  // namespace
}  // namespace snapfit
