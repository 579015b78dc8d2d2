#pragma once
// Base class of the game's components. The engine calls the hooks below;
// use the engine's time (Time::), never the wall clock, inside them.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace snapfit {

class Engine;
class SceneObject;
class Transform;

class Component;

// A component's on/off switch: reads and assigns as a bool; an assignment
// that changes it tells the component (OnEnabledChanged), so that what keeps
// state from it (a sprite renderer's draw item) hears of it at once.
class EnabledSwitch final {
 public:
  explicit EnabledSwitch(Component* of) : of_(of) {}
  EnabledSwitch(const EnabledSwitch&) = delete;
  EnabledSwitch& operator=(const EnabledSwitch&) = delete;
  EnabledSwitch& operator=(bool on);
  operator bool() const { return on_; }

 private:
  Component* of_;
  bool on_ = true;
};

class Component : public Object {
 public:
  ~Component() override;

  // Creation: when the component is added to an active object or its scene
  // (or template copy) has been built; else when its object first becomes
  // active in the hierarchy. Runs once, before Start.
  virtual void Awake() {}
  // First activity: once, before the first fixed tick and frame tick on which
  // the object is active; an object made during a frame starts at the next
  // frame's start step (or in the same step if made during another Start).
  virtual void Start() {}
  // Frame tick: every frame while active, after the fixed ticks of that frame.
  // The order among components is not promised (forward, reverse, shuffled).
  virtual void Update() {}
  // Fixed tick: every 0.02 s of accumulated game time while active, before
  // the frame ticks of the frame; zero or more times per frame.
  virtual void FixedUpdate() {}
  // The application gained (true) or lost (false) focus; also at quit (false).
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  // The application was paused (true) or resumed (false); also at quit (true),
  // right after focus lost.
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Destruction: at the end of the frame in which Destroy was called (or at a
  // scene switch), for components that had their Awake; their Refs read none after.
  virtual void OnDestroy() {}

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  // Runs the sequence up to its first wait now; the engine resumes it later.
  // It ends when this component's object is destroyed.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  EnabledSwitch enabled{this};
  // True when enabled and the object is active in the hierarchy (both kept
  // up to date as they change, so this reads two flags).
  bool isActiveAndEnabled() const;
  // Components switched on or off so far (main thread): while it stands,
  // every component's `enabled` reads as before.
  static uint64_t switchCount();
  // True from the Destroy of this component, its object or one of the
  // object's parents until the removal at the end of the frame. Lookups
  // never hand out such a component: it would read as none a frame later.
  bool destroyPending() const;

 protected:
  // Runs in the assignment to `enabled` that turned the component on or off.
  virtual void OnEnabledChanged() {}

 private:
  friend class EnabledSwitch;
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;
  Engine* engine_ = nullptr;  // the engine that lists it, while it does
  uint64_t serial_ = 0;             // creation order in that engine
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;  // OnDestroy delivered
  bool destroyMarked_ = false;  // Destroy(this component) was called
  // Whether the class has its own frame tick / fixed tick: a component
  // without one is never called for it (set by AddComponent).
  bool ticksFrame_ = true;
  bool ticksFixed_ = true;
  bool inTickLists_ = false;
};

namespace detail {
// True when T (or a class between T and Component) declares the hook; a
// hook T declares out of reach counts as declared.
template <class T, class = void>
struct DeclaresUpdate : std::true_type {};
template <class T>
struct DeclaresUpdate<T, std::void_t<decltype(&T::Update)>>
    : std::bool_constant<!std::is_same_v<decltype(&T::Update), void (Component::*)()>> {};
template <class T, class = void>
struct DeclaresFixedUpdate : std::true_type {};
template <class T>
struct DeclaresFixedUpdate<T, std::void_t<decltype(&T::FixedUpdate)>>
    : std::bool_constant<!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>> {};
}  // namespace detail

}  // namespace snapfit
