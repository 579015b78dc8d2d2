#pragma once
// Position, rotation and scale of a scene object, local to its parent; the
// world values follow the parent chain (world = parent world ∘ local).
#include "platform/core/Math.h"

namespace snapfit {

class SceneObject;

class Transform final {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  SceneObject& gameObject() const { return *owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = q; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  // World scale, assuming no rotated non-uniform scale up the chain (2D game).
  Vec3 lossyScale() const;

  // z Euler angle of the world rotation in degrees, 0 to 360.
  float eulerZ() const { return rotation().EulerZ(); }
  // Rotates about the object's own z axis by `degrees` (counter-clockwise seen
  // from the camera; negative turns clockwise).
  void RotateZ(float degrees);

  // Parent-space point of a world point, and the reverse.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

 private:
  SceneObject* owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace snapfit
