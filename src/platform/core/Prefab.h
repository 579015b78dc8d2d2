#pragma once
// A template object: a recipe that builds an object tree. Copying it builds a
// fresh tree named "<name>(Clone)"; the same recipe gives the same names every
// run (the saved game recognises pieces by name). The recipe also fills the
// public fields of the template's components.
#include <functional>
#include <memory>
#include <string>

namespace snapfit {

class SceneObject;

struct Prefab {
  std::string name;
  // Adds components and children to the freshly made root, which already
  // carries the name. Components added here are woken after the whole tree
  // is built.
  std::function<void(SceneObject& root)> build;
};

using PrefabRef = std::shared_ptr<const Prefab>;

// Copies the template under `parent` (nullptr: a root object of the active
// scene) and wakes the copy. Returns the copy.
SceneObject* Instantiate(const Prefab& prefab, SceneObject* parent = nullptr);
inline SceneObject* Instantiate(const PrefabRef& prefab, SceneObject* parent = nullptr) {
  return prefab ? Instantiate(*prefab, parent) : nullptr;
}

}  // namespace snapfit
