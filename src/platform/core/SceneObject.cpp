/*
 * Builds and reshapes the tree that owns a scene's objects and components. Ownership travels as a
 * unique_ptr: a move takes an object out of its parent's children or the scene's roots, puts it in
 * the new list, then brings its scene pointer, kept active flag and world transform up to date.
 * Counters rise as the tree, the active flags or the enabled switches change, so a reader can
 * compare counts instead of walking the tree. Adding and showing work without a running engine,
 * while routines and template copies go through the current one.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"

namespace snapfit {

namespace {
uint64_t g_stateChanges = 0;
uint64_t g_switches = 0;
uint64_t g_treeChanges = 0;
}  // namespace

uint64_t SceneObject::stateChangeCount() { return g_stateChanges; }
void SceneObject::CountStateChange() { ++g_stateChanges; }
uint64_t SceneObject::treeChangeCount() { return g_treeChanges; }
void SceneObject::CountTreeChange() { ++g_treeChanges; }

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
  ++g_treeChanges;
  // Children first, then components, so a component's destructor never sees
  // a half-gone child.
  children_.clear();
  components_.clear();
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

void SceneObject::RefreshActiveInHierarchy() {
  const bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
  // A child's flag depends only on its own switch and this flag, so an unchanged value here means
  // everything below is already right. A child switched off itself ends the walk in the same way
  // when its parent is hidden.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  ++g_stateChanges;
  for (auto& ch : children_) ch->RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  RefreshActiveInHierarchy();
  // Under a hidden parent nothing is woken yet; that waits until the parent is shown.
  if (active && activeInHierarchy())
    if (Engine* e = Engine::TryCurrent()) e->WakeSubtree(this);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  ++g_treeChanges;
  // Taken before the move below leaves `c` empty.
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (Engine* e = Engine::TryCurrent()) e->OnComponentAdded(raw);
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& ch : children_) ch->SetSceneRecursive(scene);
}

std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& p) { return p.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<SceneObject> out = std::move(*it);
  children_.erase(it);
  ++g_treeChanges;
  // Without a parent the active flag rests on the object's own switch alone. scene_ is left as it
  // was, and SetParent relies on that when it makes the object a root.
  out->parent_ = nullptr;
  out->RefreshActiveInHierarchy();
  return out;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  // Walking up from the new parent meets this object if the parent is the object itself or lies
  // below it. Such a move would make the tree own itself in a ring.
  for (SceneObject* p = parent; p; p = p->parent_)
    if (p == this) {
      Log::Error("SetParent - " + name_ + " cannot become a child of its own child; left in place");
      return;
    }
  // Read before the detach, while the old parent chain still gives these values.
  const Vec3 worldPos = transform_.position();
  const Quat worldRot = transform_.rotation();
  const Vec3 worldScale = transform_.lossyScale();
  std::unique_ptr<SceneObject> self =
      parent_ ? parent_->DetachChild(this) : (scene_ ? scene_->DetachRoot(this) : nullptr);
  // An object held by neither a parent nor a scene has no owner to take it from, so it stays as it
  // is.
  if (!self) return;
  if (parent) {
    parent->children_.push_back(std::move(self));
    parent_ = parent;
    SetSceneRecursive(parent->scene_);
    RefreshActiveInHierarchy();
  } else {
    Scene* scene = scene_;
    scene->AdoptRoot(std::move(self));
  }
  // The kept world values below this object followed the old parent.
  transform_.InvalidateWorld();
  // The setters work out local values from the current parent, so the new one must be linked by
  // now.
  if (keepWorld) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    // World scale is the parent's times the local one: a world 2 under a parent of 4 needs a local
    // 0.5. An axis the parent scales to zero gets 0 instead of a division by zero.
    const Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3{1, 1, 1};
    transform_.SetLocalScale({ps.x ? worldScale.x / ps.x : 0, ps.y ? worldScale.y / ps.y : 0,
                              ps.z ? worldScale.z / ps.z : 0});
  }
  if (activeInHierarchy())
    if (Engine* e = Engine::TryCurrent()) e->WakeSubtree(this);
}

SceneObject* SceneObject::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& ch : children_) {
    if (ch->name_ != head) continue;
    if (slash == std::string_view::npos) return ch.get();
    // Siblings may share a name, so a failed search goes on to the next one: with two children
    // "A", "A/B" is found even if only the second has a "B".
    if (SceneObject* found = ch->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

Scene::~Scene() { roots_.clear(); }

SceneObject* Scene::CreateObject(std::string name) {
  auto obj = std::make_unique<SceneObject>(std::move(name));
  SceneObject* raw = obj.get();
  AdoptRoot(std::move(obj));
  return raw;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  if (!parent) return CreateObject(std::move(name));
  auto obj = std::make_unique<SceneObject>(std::move(name));
  SceneObject* raw = obj.get();
  // A new object has no children and its own switch is on, so its links are set directly and its
  // active flag is simply the parent's.
  raw->parent_ = parent;
  raw->scene_ = parent->scene_;
  raw->activeInHierarchy_ = parent->activeInHierarchy_;
  parent->children_.push_back(std::move(obj));
  ++g_treeChanges;
  return raw;
}

SceneObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) return r.get();
    if (SceneObject* found = r->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

std::unique_ptr<SceneObject> Scene::DetachRoot(SceneObject* obj) {
  auto it = std::find_if(roots_.begin(), roots_.end(),
                         [&](const auto& p) { return p.get() == obj; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<SceneObject> out = std::move(*it);
  roots_.erase(it);
  ++g_treeChanges;
  return out;
}

void Scene::AdoptRoot(std::unique_ptr<SceneObject> obj) {
  ++g_treeChanges;
  // Cleared before the refresh below, which reads parent_ to work out the active flag.
  obj->parent_ = nullptr;
  obj->SetSceneRecursive(this);
  obj->RefreshActiveInHierarchy();
  roots_.push_back(std::move(obj));
}

// ---- Component ----

Component::~Component() {
  SceneObject::CountTreeChange();
  if (engine_) engine_->Unlist(this);
}

Transform& Component::transform() const { return owner_->transform(); }

uint64_t Component::switchCount() { return g_switches; }

EnabledSwitch& EnabledSwitch::operator=(bool on) {
  if (on == on_) return *this;
  // Set before OnEnabledChanged runs, so the handler reads the new value.
  on_ = on;
  ++g_switches;
  of_->OnEnabledChanged();
  return *this;
}

bool Component::isActiveAndEnabled() const { return enabled && owner_->activeInHierarchy(); }

bool Component::destroyPending() const {
  return destroyMarked_ || owner_->destroyPendingInHierarchy();
}

void Component::StartRoutine(Routine routine) {
  // The coroutine frame now belongs to this function. One that finishes in its first run stays
  // suspended at its end and must be destroyed here; otherwise the engine gets the handle.
  Routine::Handle h = routine.release();
  if (!h) return;
  Engine& e = Engine::Current();
  h.resume();  // up to the first wait, now
  if (h.done()) {
    h.destroy();
    return;
  }
  e.AddRoutine(this, h);
}

void Component::StopAllRoutines() { Engine::Current().StopRoutines(this); }

// ---- Template copies ----

SceneObject* Instantiate(const Prefab& prefab, SceneObject* parent) {
  Engine& e = Engine::Current();
  // Opened before the root is made and closed after the recipe has run, so components wake only
  // once the whole tree stands.
  e.BeginAwakeBatch();
  SceneObject* obj = parent ? parent->scene()->CreateObject(prefab.name + "(Clone)", parent)
                            : e.activeScene().CreateObject(prefab.name + "(Clone)");
  if (prefab.build) prefab.build(*obj);
  e.EndAwakeBatch();
  return obj;
}

}  // namespace snapfit
