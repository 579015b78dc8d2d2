#pragma once
// A scene object: name, active flag, parent and children, a Transform and
// components. The scene (or the parent) owns it; others hold Ref<SceneObject>.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace snapfit {

class Scene;

class SceneObject final : public Object {
  friend class Component;
 public:
  explicit SceneObject(std::string name);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // "Parent/Child" path from the scene root.
  std::string path() const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return active_; }
  // This object and every parent active (kept as flags change, not walked).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Showing an object wakes its never-woken components (and its children's).
  void SetActive(bool active);

  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  // Moves this object under `parent` (nullptr: to the scene's root). With
  // keepWorld the world position, rotation and scale stay; otherwise the local
  // values stay.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  // Direct child by name, or a "A/B" path below this object.
  SceneObject* Find(std::string_view path) const;
  Scene* scene() const { return scene_; }
  bool destroyPending() const { return destroyPending_; }
  // Objects shown or hidden in the hierarchy, or marked for removal, so far
  // (main thread): while it stands, every object's activeInHierarchy and
  // destroyPending read as before.
  static uint64_t stateChangeCount();
  // Objects made, removed or moved to another parent, and components added
  // or removed, so far (main thread): while it stands, every object's
  // children and components are the same, in the same order.
  static uint64_t treeChangeCount();
  // This object or one of its parents is marked for removal.
  bool destroyPendingInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (o->destroyPending_) return true;
    return false;
  }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    raw->ticksFrame_ = detail::DeclaresUpdate<T>::value;
    raw->ticksFixed_ = detail::DeclaresFixedUpdate<T>::value;
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_) ch->GetComponentsInChildren(out);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Engine;
  void Attach(std::unique_ptr<Component> c);
  static void CountStateChange();
  static void CountTreeChange();
  void SetSceneRecursive(Scene* scene);
  // Recomputes activeInHierarchy_ from the parent's, and below when it changed.
  void RefreshActiveInHierarchy();
  std::unique_ptr<SceneObject> DetachChild(SceneObject* child);

  std::string name_;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  Transform transform_{*this};
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// A scene: a name and the root objects it owns.
class Scene final {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  const std::string& name() const { return name_; }
  // Makes a new root object in this scene.
  SceneObject* CreateObject(std::string name);
  // Makes a new object under `parent` (which must be in this scene).
  SceneObject* CreateObject(std::string name, SceneObject* parent);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  SceneObject* Find(std::string_view path) const;

 private:
  friend class SceneObject;
  friend class Engine;
  std::unique_ptr<SceneObject> DetachRoot(SceneObject* obj);
  void AdoptRoot(std::unique_ptr<SceneObject> obj);
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace snapfit
