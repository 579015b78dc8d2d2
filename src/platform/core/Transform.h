#pragma once
// Position, rotation and scale of a scene object, local to its parent; the
// world values follow the parent chain (world = parent world ∘ local).
// The world values are kept once computed: a change to the local values or
// to the parent marks this transform and everything below it to be computed
// again on the next read, so a frame that reads thousands of still objects
// walks no parent chains. A kept transform's ancestors are always kept too,
// which lets the marking stop at a transform that is already marked.
#include <cstring>

#include "platform/core/Math.h"

namespace snapfit {

class SceneObject;

// Told when a transform's world values change (its own, or a parent's): what
// keeps something worked out from them (a sprite renderer's draw item) needs
// no walk over every transform to see what moved. Watchers of one transform
// are chained through `nextWatcher_`.
class TransformWatcher {
 public:
  // Runs in the setter (or SetParent) that changed the world values, once for
  // each time the transform goes from read to changed.
  virtual void WorldChanged() = 0;

 protected:
  virtual ~TransformWatcher() = default;

 private:
  friend class Transform;
  TransformWatcher* nextWatcher_ = nullptr;
};

class Transform final {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  SceneObject& gameObject() const { return *owner_; }
  Transform* parent() const;

  // A setter given the value already held (bit for bit) changes nothing:
  // the world values and the watchers are left alone.
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { Assign(localPosition_, p); }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { Assign(localRotation_, q); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { Assign(localScale_, s); }

  Vec3 position() const {
    UpdateWorld();
    return worldPosition_;
  }
  void SetPosition(Vec3 world);
  Quat rotation() const {
    UpdateWorld();
    return worldRotation_;
  }
  void SetRotation(Quat world);
  // World scale, assuming no rotated non-uniform scale up the chain (2D game).
  Vec3 lossyScale() const {
    UpdateWorld();
    return worldScale_;
  }

  // z Euler angle of the world rotation in degrees, 0 to 360.
  float eulerZ() const { return rotation().EulerZ(); }
  // Rotates about the object's own z axis by `degrees` (counter-clockwise seen
  // from the camera; negative turns clockwise).
  void RotateZ(float degrees);

  // Parent-space point of a world point, and the reverse.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Adds or removes a watcher (it must be removed before it goes away). A
  // watcher is told of a change only after the world values were read since
  // the last one: whoever keeps them reads them when told.
  void AddWatcher(TransformWatcher* watcher);
  void RemoveWatcher(TransformWatcher* watcher);

 private:
  friend class SceneObject;
  friend class Scene;
  // Sets a local value; marks the world values when it differs from the held one.
  template <class T>
  void Assign(T& held, const T& value) {
    if (std::memcmp(&held, &value, sizeof(T)) == 0) return;
    held = value;
    InvalidateWorld();
  }
  // Marks the world values of this transform and of every one below it to be
  // computed again (the parent changed, or a local value did).
  void InvalidateWorld();
  void UpdateWorld() const {
    if (worldDirty_) ComputeWorld();
  }
  // Computes the kept world values from the parent's (kept first).
  void ComputeWorld() const;

  SceneObject* owner_;
  TransformWatcher* watchers_ = nullptr;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable Vec3 worldScale_{1, 1, 1};
  mutable bool worldDirty_ = true;
};

}  // namespace snapfit
