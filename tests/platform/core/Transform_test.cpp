// The kept world transforms: after any mix of moves, turns, scalings, parent
// changes, creations and removals, every object's world values are exactly
// what walking its parent chain gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace snapfit {
namespace {

struct World {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// The world values as the hierarchy defines them: parent world ∘ local, walked.
World Walked(const SceneObject& o) {
  // Climbs to the root on each call and caches nothing, so it can't repeat a stale value held by
  // the transforms under test. A cycle of parents would leave the recursion without an end.
  const Transform& t = o.transform();
  if (!o.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
  const World p = Walked(*o.parent());
  // Scale, then turn, then move: a parent at (3, 4) with scale 2 and no turn takes a child at
  // local (1, 2) to (2, 4) + (3, 4) = (5, 8). Scales multiply component by component whatever the
  // turns are.
  return {p.rotation.Rotate(Mul(t.localPosition(), p.scale)) + p.position,
          p.rotation * t.localRotation(), Mul(p.scale, t.localScale())};
}

// The walk starts at `o`, so an object counts as below itself. SetParent is skipped on a true
// answer, which keeps an object from going under itself or under one of its own descendants.
bool IsBelow(const SceneObject* o, const SceneObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

TEST(TransformTest, KeptWorldValuesAgreeWithTheWalkedChainThroughEveryKindOfChange) {
  Engine engine;
  RandomGenerator rng(23);
  std::vector<Ref<SceneObject>> objects;
  for (int i = 0; i < 4; ++i) objects.emplace_back(engine.CreateObject("root" + std::to_string(i)));
  auto any = [&]() -> SceneObject* {
    // Refs to destroyed objects read as null; dropping them before each pick makes the index land
    // on a live one.
    std::erase_if(objects, [](const Ref<SceneObject>& r) { return !r; });
    return objects[size_t(rng.Range(0, int(objects.size())))].get();
  };
  auto vec = [&] { return Vec3{rng.Range(-5.0f, 5.0f), rng.Range(-5.0f, 5.0f), 0}; };
  auto scale = [&] { return Vec3{rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f), 1}; };
  for (int step = 0; step < 3000; ++step) {
    SceneObject* o = any();
    SceneObject* other = any();
    Transform& t = o->transform();
    std::string what;
    // Draws 0 to 10: both 9 and 10 fall to the default, so creation is picked twice as often as
    // any other single change.
    switch (rng.Range(0, 11)) {
      case 0:
        t.SetLocalPosition(vec());
        what = "SetLocalPosition";
        break;
      case 1:
        t.SetPosition(vec());
        what = "SetPosition";
        break;
      case 2:
        t.SetLocalRotation(Quat::FromEulerZ(rng.Range(0.0f, 360.0f)));
        what = "SetLocalRotation";
        break;
      case 3:
        t.SetRotation(Quat::FromEulerZ(rng.Range(0.0f, 360.0f)));
        what = "SetRotation";
        break;
      case 4:
        t.RotateZ(rng.Range(-90.0f, 90.0f));
        what = "RotateZ";
        break;
      case 5:
        t.SetLocalScale(scale());
        what = "SetLocalScale";
        break;
      case 6:
        if (!IsBelow(other, o)) o->SetParent(other, rng.Range(0, 2) == 0);
        what = "SetParent";
        break;
      case 7:
        o->SetParent(nullptr, rng.Range(0, 2) == 0);
        what = "SetParent(null)";
        break;
      case 8:
        if (objects.size() > 6) {
          engine.Destroy(o);
          // `o` and `t` may be gone after this step, so the checks below go through `objects` and
          // test each ref.
          engine.Step(1.0 / 60);
        }
        what = "Destroy";
        break;
      default:
        if (objects.size() < 40) {
          SceneObject* child = engine.activeScene().CreateObject("child", o);
          child->transform().SetLocalPosition(vec());
          objects.emplace_back(child);
        }
        what = "CreateObject";
    }
    // Reading only some objects leaves others' kept values stale on purpose:
    // the next change must still reach them.
    const bool readAll = rng.Range(0, 3) == 0;
    for (const Ref<SceneObject>& each : objects) {
      // One step in three reads everything and the rest read each object at even odds, so an
      // object is read in 1/3 + 2/3 * 1/2 = 2/3 of the steps.
      if (!each || (!readAll && rng.Range(0, 2) == 0)) continue;
      const World walked = Walked(*each);
      const Transform& kept = each->transform();
      // `what` names the latest change only; an object skipped in earlier steps may have gone
      // wrong before it.
      ASSERT_EQ(kept.position(), walked.position) << "after " << what << ", step " << step;
      ASSERT_EQ(kept.rotation(), walked.rotation) << "after " << what << ", step " << step;
      ASSERT_EQ(kept.lossyScale(), walked.scale) << "after " << what << ", step " << step;
    }
  }
}

}  // namespace
}  // namespace snapfit

namespace snapfit {
namespace {

class CountingWatcher final : public TransformWatcher {
 public:
  void WorldChanged() override { ++told; }
  int told = 0;
};

// A setter given the value the transform holds changes nothing, so no
// watcher hears of it; any other value, down to the sign of a zero, does,
// and so do the transforms below it.
struct SetterCase {
  // Ends up in the test's name, so googletest needs it unique and made of letters and digits.
  const char* name;
  void (*same)(Transform&);
  void (*other)(Transform&);
};

class TransformSetterTest : public ::testing::TestWithParam<SetterCase> {};

TEST_P(TransformSetterTest, TheHeldValueTellsNoWatcherAnotherDoes) {
  Engine engine;
  SceneObject* parent = engine.CreateObject("parent");
  parent->transform().SetLocalPosition({3, 4, 0});
  parent->transform().SetLocalScale({2, 2, 1});
  SceneObject* child = engine.activeScene().CreateObject("child", parent);
  SceneObject* below = engine.activeScene().CreateObject("below", child);
  // Set before the watchers are added, so none of this is counted. The child's world position is
  // (3 + 2 * 1, 4 + 2 * 2) = (5, 8), and going back, (5 - 3) / 2 = 1 and (8 - 4) / 2 = 2, loses
  // nothing to rounding.
  child->transform().SetLocalPosition({1, 2, 0});
  child->transform().RotateZ(90);
  CountingWatcher own, under;
  child->transform().AddWatcher(&own);
  below->transform().AddWatcher(&under);
  const Vec3 was = below->transform().position();  // read: the watchers may be told
  (void)child->transform().position();
  GetParam().same(child->transform());
  EXPECT_EQ(own.told, 0);
  EXPECT_EQ(under.told, 0);
  EXPECT_EQ(below->transform().position(), was);
  GetParam().other(child->transform());
  EXPECT_EQ(own.told, 1);
  EXPECT_EQ(under.told, 1);
  // The watchers are destroyed before `engine`, being declared after it, so they are taken off
  // while the transforms still exist.
  child->transform().RemoveWatcher(&own);
  below->transform().RemoveWatcher(&under);
}

INSTANTIATE_TEST_SUITE_P(
    Setters, TransformSetterTest,
    ::testing::Values(
        SetterCase{"LocalPosition",
                   [](Transform& x) { x.SetLocalPosition(x.localPosition()); },
                   [](Transform& x) { x.SetLocalPosition({-0.0f, 2, 0}); }},
        SetterCase{"LocalPositionZeroSign",
                   [](Transform& x) { x.SetLocalPosition({1, 2, 0}); },
                   [](Transform& x) { x.SetLocalPosition({1, 2, -0.0f}); }},
        SetterCase{"Position", [](Transform& x) { x.SetPosition(x.position()); },
                   [](Transform& x) { x.SetPosition(x.position() + Vec3{1, 0, 0}); }},
        SetterCase{"LocalRotation",
                   [](Transform& x) { x.SetLocalRotation(x.localRotation()); },
                   [](Transform& x) { x.SetLocalRotation(Quat::Identity()); }},
        SetterCase{"Rotation", [](Transform& x) { x.SetRotation(x.rotation()); },
                   [](Transform& x) { x.RotateZ(-90); }},
        SetterCase{"LocalScale", [](Transform& x) { x.SetLocalScale(x.localScale()); },
                   [](Transform& x) { x.SetLocalScale({1, 3, 1}); }},
        SetterCase{"NoTurn", [](Transform& x) { x.RotateZ(0); },
                   [](Transform& x) { x.RotateZ(45); }}),
    [](const ::testing::TestParamInfo<SetterCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace snapfit
