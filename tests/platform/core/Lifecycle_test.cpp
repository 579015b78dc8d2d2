// Lifecycle order, deferred first activity and destruction, kept objects,
// timed sequences and frame-tick order, on a bare engine with a fixed clock.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"

namespace snapfit {
namespace {

constexpr double kFrame = 1.0 / 60;

std::vector<std::string>* g_events = nullptr;

void Record(const std::string& e) {
  if (g_events) g_events->push_back(e);
}

class Spy final : public Component {
 public:
  explicit Spy(std::string name, bool ticks = false) : name_(std::move(name)), ticks_(ticks) {}
  // Creation.
  void Awake() override { Record(name_ + ".Awake"); }
  // First activity.
  void Start() override { Record(name_ + ".Start"); }
  // Frame tick.
  void Update() override {
    if (ticks_) Record(name_ + ".Update");
  }
  // Fixed tick.
  void FixedUpdate() override {
    if (ticks_) Record(name_ + ".FixedUpdate");
  }
  // Focus change.
  void OnApplicationFocus(bool f) override { Record(name_ + ".Focus" + (f ? "1" : "0")); }
  // Pause change.
  void OnApplicationPause(bool p) override { Record(name_ + ".Pause" + (p ? "1" : "0")); }
  // Destruction.
  void OnDestroy() override { Record(name_ + ".OnDestroy"); }

 private:
  std::string name_;
  bool ticks_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }
  std::vector<std::string> events;
  Engine engine;
};

TEST_F(LifecycleTest, OneFrameRunsAwakeStartFixedThenUpdate) {
  engine.CreateObject("a")->AddComponent<Spy>("a", true);
  EXPECT_EQ(events, std::vector<std::string>{"a.Awake"});
  events.clear();
  engine.Step(0.02);  // exactly one fixed step is due
  EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update"}));
  events.clear();
  engine.Step(0.01);  // no fixed step due
  EXPECT_EQ(events, std::vector<std::string>{"a.Update"});
  events.clear();
  engine.Step(0.05);  // 0.06 accumulated: three fixed ticks
  EXPECT_EQ(events, (std::vector<std::string>{"a.FixedUpdate", "a.FixedUpdate", "a.FixedUpdate",
                                              "a.Update"}));
}

TEST_F(LifecycleTest, ChildOfHiddenPanelStartsWhenShown) {
  SceneObject* panel = engine.CreateObject("panel");
  SceneObject* child = engine.activeScene().CreateObject("child", panel);
  panel->SetActive(false);  // hidden in the same frame, before the child gets a component
  child->AddComponent<Spy>("child", true);
  engine.Step(kFrame);
  engine.Step(kFrame);
  EXPECT_TRUE(events.empty());
  panel->SetActive(true);
  EXPECT_EQ(events, std::vector<std::string>{"child.Awake"});
  engine.Step(0.02);
  EXPECT_EQ(events, (std::vector<std::string>{"child.Awake", "child.Start", "child.FixedUpdate",
                                              "child.Update"}));
}

TEST_F(LifecycleTest, HiddenAfterAwakeDefersStart) {
  SceneObject* o = engine.CreateObject("o");
  o->AddComponent<Spy>("o");
  o->SetActive(false);
  engine.Step(kFrame);
  EXPECT_EQ(events, std::vector<std::string>{"o.Awake"});
  o->SetActive(true);
  engine.Step(kFrame);
  EXPECT_EQ(events, (std::vector<std::string>{"o.Awake", "o.Start"}));
}

// A component waiting to be shown is left alone on frames where nothing was
// shown, hidden or switched; each way of letting it start must still reach it,
// however many quiet frames went before, and in the order it was queued.
struct WaitingCase {
  const char* name;
  bool viaParent;  // hidden by its parent (else by its own object)
  bool viaSwitch;  // held by its own switch turned off (else by hiding)
};

class WaitingStartTest : public LifecycleTest, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(WaitingStartTest, StartsOnTheFrameAfterItIsLetGoEvenAfterQuietFrames) {
  const WaitingCase& c = GetParam();
  SceneObject* panel = engine.CreateObject("panel");
  SceneObject* first = engine.activeScene().CreateObject("first", panel);
  SceneObject* second = engine.activeScene().CreateObject("second", panel);
  Spy* a = first->AddComponent<Spy>("a");
  Spy* b = second->AddComponent<Spy>("b");
  auto hold = [&](bool held) {
    if (c.viaSwitch) {
      a->enabled = !held;
      b->enabled = !held;
    } else if (c.viaParent) {
      panel->SetActive(!held);
    } else {
      first->SetActive(!held);
      second->SetActive(!held);
    }
  };
  hold(true);
  for (int i = 0; i < 5; ++i) engine.Step(kFrame);
  // A component made later, while the others still wait, starts after them.
  engine.CreateObject("late")->AddComponent<Spy>("late");
  engine.Step(kFrame);
  for (int i = 0; i < 5; ++i) engine.Step(kFrame);
  events.clear();
  hold(false);
  engine.Step(kFrame);
  std::vector<std::string> starts;
  for (const std::string& e : events)
    if (e.ends_with(".Start")) starts.push_back(e);
  EXPECT_EQ(starts, (std::vector<std::string>{"a.Start", "b.Start"}));
  // Hidden again and shown again after quiet frames: started once only.
  hold(true);
  for (int i = 0; i < 3; ++i) engine.Step(kFrame);
  hold(false);
  events.clear();
  engine.Step(kFrame);
  for (const std::string& e : events) EXPECT_FALSE(e.ends_with(".Start")) << e;
}

TEST_P(WaitingStartTest, OneLetGoWhileAnotherIsMadeStartsInQueueOrder) {
  const WaitingCase& c = GetParam();
  SceneObject* panel = engine.CreateObject("panel");
  SceneObject* held = engine.activeScene().CreateObject("held", panel);
  Spy* w = held->AddComponent<Spy>("waiting");
  if (c.viaSwitch)
    w->enabled = false;
  else if (c.viaParent)
    panel->SetActive(false);
  else
    held->SetActive(false);
  for (int i = 0; i < 4; ++i) engine.Step(kFrame);
  events.clear();
  engine.CreateObject("new")->AddComponent<Spy>("new");
  if (c.viaSwitch)
    w->enabled = true;
  else if (c.viaParent)
    panel->SetActive(true);
  else
    held->SetActive(true);
  engine.Step(kFrame);
  std::vector<std::string> starts;
  for (const std::string& e : events)
    if (e.ends_with(".Start")) starts.push_back(e);
  EXPECT_EQ(starts, (std::vector<std::string>{"waiting.Start", "new.Start"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, WaitingStartTest,
                         ::testing::Values(WaitingCase{"OwnObjectHidden", false, false},
                                           WaitingCase{"ParentHidden", true, false},
                                           WaitingCase{"SwitchedOff", false, true}),
                         [](const ::testing::TestParamInfo<WaitingCase>& test) {
                           return std::string(test.param.name);
                         });

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  class Killer final : public Component {
   public:
    explicit Killer(Ref<SceneObject> t) : target(t) {}
    // Frame tick: destroys the target and checks it still reads as present.
    void Update() override {
      if (!target) return;
      Destroy(target.get());
      stillThereInFrame = bool(target);
    }
    Ref<SceneObject> target;
    bool stillThereInFrame = false;
  };
  SceneObject* victim = engine.CreateObject("victim");
  Ref<Spy> spy = victim->AddComponent<Spy>("victim");
  Ref<SceneObject> ref = victim;
  Killer* killer = engine.CreateObject("killer")->AddComponent<Killer>(ref);
  engine.Step(kFrame);
  EXPECT_TRUE(killer->stillThereInFrame);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(spy);
  EXPECT_EQ(events.back(), "victim.OnDestroy");
  EXPECT_EQ(engine.activeScene().Find("victim"), nullptr);
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneLoad) {
  engine.RegisterScene("one", SceneDef{[](Scene& s) {
                          s.CreateObject("kept")->AddComponent<Spy>("kept");
                          s.CreateObject("local")->AddComponent<Spy>("local");
                        }, {}});
  engine.RegisterScene("two", {[](Scene& s) { s.CreateObject("fresh")->AddComponent<Spy>("fresh"); }, {}});
  engine.LoadScene("one");
  DontDestroyOnLoad(engine.activeScene().Find("kept"));
  engine.Step(kFrame);
  events.clear();
  // Asked inside a frame, the switch waits for the end of that frame.
  class Loader final : public Component {
   public:
    // Frame tick: asks for the switch once.
    void Update() override {
      if (!asked) Engine::Current().LoadScene("two");
      asked = true;
      sceneDuringFrame = Engine::Current().activeSceneName();
    }
    bool asked = false;
    std::string sceneDuringFrame;
  };
  Ref<Loader> loader = engine.activeScene().Find("local")->AddComponent<Loader>();
  events.clear();
  engine.Step(kFrame);  // asks, and the switch happens at the end of this frame
  EXPECT_FALSE(loader);  // it lived in the scene that ended
  EXPECT_EQ(events, (std::vector<std::string>{"local.OnDestroy", "fresh.Awake"}));
  EXPECT_EQ(engine.activeSceneName(), "two");
  EXPECT_NE(engine.keptScene().Find("kept"), nullptr);
  EXPECT_EQ(engine.activeScene().Find("local"), nullptr);
}

TEST_F(LifecycleTest, FocusAndPauseReachEveryAwokenComponentAndShutdownSendsBoth) {
  engine.CreateObject("a")->AddComponent<Spy>("a");
  events.clear();
  int flushed = 0;
  engine.onEndOfFrame = [&] { ++flushed; };
  engine.Shutdown();
  EXPECT_EQ(events, (std::vector<std::string>{"a.Focus0", "a.Pause1"}));
  EXPECT_EQ(flushed, 1);
}

TEST_F(LifecycleTest, TemplateCopiesAreNamedCloneAndWakeWhenWhole) {
  class NeedsChild final : public Component {
   public:
    // Creation: the template's child must already exist.
    void Awake() override { sawChild = gameObject().Find("tab") != nullptr; }
    bool sawChild = false;
  };
  Prefab piece{"Piece", [](SceneObject& root) {
                 root.AddComponent<NeedsChild>();
                 root.scene()->CreateObject("tab", &root);
               }};
  SceneObject* a = Instantiate(piece);
  SceneObject* b = Instantiate(piece, a);
  EXPECT_EQ(a->name(), "Piece(Clone)");
  EXPECT_EQ(b->path(), "Piece(Clone)/Piece(Clone)");
  EXPECT_TRUE(a->GetComponent<NeedsChild>()->sawChild);
}

Routine WaitThenMark(std::vector<float>* marks) {
  co_await WaitSeconds{1.0f};
  marks->push_back(Time::time());
  co_await NextFrame();
  marks->push_back(Time::time());
}

TEST_F(LifecycleTest, TimedSequencesWaitGameTimeAndEndWithTheirOwner) {
  std::vector<float> marks;
  SceneObject* owner = engine.CreateObject("owner");
  Spy* spy = owner->AddComponent<Spy>("owner");
  spy->StartRoutine(WaitThenMark(&marks));
  for (int i = 0; i < 59; ++i) engine.Step(kFrame);
  EXPECT_TRUE(marks.empty());
  engine.Step(kFrame);  // t = 1.0
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_NEAR(marks[0], 1.0f, 1e-4);
  engine.Step(kFrame);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_NEAR(marks[1], 61.0f / 60, 1e-4);

  std::vector<float> never;
  spy->StartRoutine(WaitThenMark(&never));
  Destroy(owner);
  for (int i = 0; i < 120; ++i) engine.Step(kFrame);
  EXPECT_TRUE(never.empty());
}

TEST_F(LifecycleTest, RefsToComponentsAndLookupInstance) {
  Ref<Spy> cache;
  Log::Clear();
  Log::SetQuiet(true);
  EXPECT_EQ(LookupInstance(cache, "Error Spy not found in scene "), nullptr);
  EXPECT_TRUE(Log::Contains("Error Spy not found in scene !"));
  Spy* s = engine.CreateObject("s")->AddComponent<Spy>("s");
  EXPECT_EQ(LookupInstance(cache, "x"), s);
  Destroy(&s->gameObject());
  engine.Step(kFrame);
  EXPECT_FALSE(cache);
  Log::SetQuiet(false);
}

// A component marked for removal lives until the end of the frame, but no
// lookup hands it out in the meantime: the cache of LookupInstance is
// searched again and the search finds the replacement made in the same frame.
struct MarkedCase {
  const char* name;
  // Marks the old component (on `obj`, a child of `parent`) for removal.
  void (*mark)(Component& old, SceneObject& obj, SceneObject& parent);
};

class MarkedForRemovalTest : public ::testing::TestWithParam<MarkedCase> {
 protected:
  Engine engine;
};

TEST_P(MarkedForRemovalTest, LookupsSkipItAndFindTheReplacement) {
  Log::SetQuiet(true);
  SceneObject* parent = engine.CreateObject("parent");
  SceneObject* obj = engine.activeScene().CreateObject("old", parent);
  Spy* old = obj->AddComponent<Spy>("old");
  Ref<Spy> cache;
  ASSERT_EQ(LookupInstance(cache, "Error Spy not found in scene "), old);

  GetParam().mark(*old, *obj, *parent);
  EXPECT_TRUE(old->destroyPending());
  EXPECT_EQ(engine.FindObjectOfType<Spy>(), nullptr);
  EXPECT_EQ(LookupInstance(cache, "Error Spy not found in scene "), nullptr);

  Spy* replacement = engine.CreateObject("new")->AddComponent<Spy>("new");
  EXPECT_EQ(engine.FindObjectOfType<Spy>(), replacement);
  EXPECT_EQ(LookupInstance(cache, "Error Spy not found in scene "), replacement);
  engine.Step(kFrame);
  EXPECT_EQ(LookupInstance(cache, "x"), replacement) << "the replacement stays cached";
  Log::SetQuiet(false);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, MarkedForRemovalTest,
    ::testing::Values(
        MarkedCase{"ItsObject", [](Component&, SceneObject& o, SceneObject&) { Destroy(&o); }},
        MarkedCase{"ItsParent", [](Component&, SceneObject&, SceneObject& p) { Destroy(&p); }},
        MarkedCase{"ItsComponent", [](Component& c, SceneObject&, SceneObject&) { Destroy(&c); }}),
    [](const ::testing::TestParamInfo<MarkedCase>& p) { return std::string(p.param.name); });

class Order final : public Component {
 public:
  Order(int id, std::vector<int>* out) : id_(id), out_(out) {}
  // Frame tick: records the position in this frame's order.
  void Update() override { out_->push_back(id_); }

 private:
  int id_;
  std::vector<int>* out_;
};

TEST(TickOrder, ForwardReverseAndShuffledReallyDiffer) {
  auto run = [](TickOrder order, uint64_t seed) {
    Engine engine;
    engine.SetTickOrder(order, seed);
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) engine.CreateObject("o")->AddComponent<Order>(i, &out);
    engine.Step(kFrame);
    return out;
  };
  const std::vector<int> forward = run(TickOrder::Forward, 1);
  EXPECT_EQ(forward, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(run(TickOrder::Reverse, 1), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
  const auto shuffled = run(TickOrder::Shuffle, 7);
  EXPECT_NE(shuffled, forward);
  EXPECT_EQ(std::set<int>(shuffled.begin(), shuffled.end()).size(), 8u);
  EXPECT_EQ(shuffled, run(TickOrder::Shuffle, 7));  // same seed, same order
}

TEST(RandomGenerator, RangesExcludeTheTopForIntegersAndIncludeBothForFloats) {
  RandomGenerator rng(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = rng.Range(0, 4);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 4);
    seen.insert(v);
    const float f = rng.Range(-2.0f, 3.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 3.0f);
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(rng.Range(5, 5), 5);
  RandomGenerator a(9), b(9);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
}

TEST(TransformTest, WorldValuesFollowTheParentAndKeepLocalOnRequest) {
  Engine engine;
  SceneObject* parent = engine.CreateObject("p");
  SceneObject* child = engine.CreateObject("c");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalRotation(Quat::FromEulerZ(90));
  child->transform().SetLocalPosition({1, 0, 0});
  child->SetParent(parent, false);  // keep the local values
  const Vec3 w = child->transform().position();
  EXPECT_NEAR(w.x, 10, 1e-5);
  EXPECT_NEAR(w.y, 1, 1e-5);
  EXPECT_NEAR(child->transform().eulerZ(), 90, 1e-3);
  child->SetParent(nullptr, true);  // keep the world values
  EXPECT_NEAR(child->transform().localPosition().x, 10, 1e-5);
  EXPECT_NEAR(child->transform().localPosition().y, 1, 1e-5);
  child->transform().RotateZ(-90);
  child->transform().RotateZ(-90);
  EXPECT_NEAR(child->transform().eulerZ(), 270, 1e-3);
  const Quat cw = Quat::FromEulerZ(-90);
  EXPECT_NEAR(cw.z, -0.7071068f, 1e-6);
  EXPECT_NEAR(cw.w, 0.7071068f, 1e-6);
}

}  // namespace
}  // namespace snapfit
