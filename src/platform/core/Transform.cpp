/*
 * Works out world values from the parent chain on demand and turns world values given to the
 * setters back into local ones. A change marks the transform and those below it and tells their
 * watchers; the next read computes parents first and clears the mark.
 */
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
  // Scale, then rotate, then move: (1, 0, 0) with scale 2, a 90 degree turn and position (5, 0, 0)
  // gives (5, 2, 0). InverseTransformPoint undoes these in reverse order.
  return rotation().Rotate(Mul(local, lossyScale())) + position();
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return Div(rotation().Inverse().Rotate(world - position()), lossyScale());
}

void Transform::InvalidateWorld() {
  // A kept transform has kept ancestors, so below a marked one everything is
  // marked already.
  if (worldDirty_) return;
  // Marked before the watchers run, so one that reads the world values at once gets fresh ones.
  worldDirty_ = true;
  for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->WorldChanged();
  for (const auto& child : owner_->children()) child->transform().InvalidateWorld();
}

void Transform::AddWatcher(TransformWatcher* watcher) {
  watcher->nextWatcher_ = watchers_;
  watchers_ = watcher;
}

void Transform::RemoveWatcher(TransformWatcher* watcher) {
  // `at` points to the link itself, so removing the first watcher needs no special case.
  for (TransformWatcher** at = &watchers_; *at; at = &(*at)->nextWatcher_) {
    if (*at == watcher) {
      *at = watcher->nextWatcher_;
      watcher->nextWatcher_ = nullptr;
      return;
    }
  }
}

void Transform::ComputeWorld() const {
  // The same arithmetic, in the same order, as walking the chain:
  // world = parent world ∘ local.
  if (const Transform* p = parent()) {
    // The parent's kept values are read directly below, so they must be current first.
    p->UpdateWorld();
    worldPosition_ = p->worldRotation_.Rotate(Mul(localPosition_, p->worldScale_)) +
                     p->worldPosition_;
    worldRotation_ = p->worldRotation_ * localRotation_;
    worldScale_ = Mul(p->worldScale_, localScale_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  Assign(localPosition_, p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
  const Transform* p = parent();
  // Under a parent turned 30 degrees, a world turn of 90 is kept as a local 60.
  Assign(localRotation_, p ? p->rotation().Inverse() * world : world);
}

void Transform::RotateZ(float degrees) { Assign(localRotation_, localRotation_ * Quat::FromEulerZ(degrees)); }

}  // namespace snapfit
