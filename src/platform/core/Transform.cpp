#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

namespace snapfit {
namespace {
Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 Div(Vec3 a, Vec3 b) {
  return {b.x != 0 ? a.x / b.x : 0, b.y != 0 ? a.y / b.y : 0, b.z != 0 ? a.z / b.z : 0};
}
}  // namespace

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  return rotation().Rotate(Mul(local, lossyScale())) + position();
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return Div(rotation().Inverse().Rotate(world - position()), lossyScale());
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat world) {
  const Transform* p = parent();
  localRotation_ = p ? p->rotation().Inverse() * world : world;
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Mul(p->lossyScale(), localScale_) : localScale_;
}

void Transform::RotateZ(float degrees) {
  localRotation_ = localRotation_ * Quat::FromEulerZ(degrees);
}

}  // namespace snapfit
