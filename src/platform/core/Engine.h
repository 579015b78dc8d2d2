#pragma once
// The engine: owns the loaded scenes, the component registry, time, the
// random generator and the input snapshot, and runs one frame at a time:
//   read input → pending first activities → fixed ticks due → frame ticks →
//   timed sequences resume → draw → pending destroys → pending scene switch.
// One engine is current at a time (Engine::Current()); tests make their own.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

namespace snapfit {

enum class TickOrder { Forward, Reverse, Shuffle };

// One step of a stepped preload (SceneDef::preloadSteps), run on the main
// thread at the end of a frame.
//
// A plain step is any `void()` callable: one call does its work.
// A waiting step is a `PreloadStep::Result()` callable, for work the page
// hands to the browser and that finishes between frames (a fetch, a decode in
// a Web Worker): each call starts or checks on that work and returns
//   PreloadStep::Done()            finished; the next step may run at once;
//   PreloadStep::Pending(fraction) not finished: the engine runs no more
//                                  steps this frame and calls this one again
//                                  at the end of the next frame; `fraction`
//                                  (0 to 1) is how far it has come.
// The load's progress counts each step by its `weight` (1 unless set), a
// pending one by its fraction of that, and never goes back. A step may be
// dropped before it is done (another load replaced this one, the engine
// ended), so what it hands to the browser keeps its own state (a shared_ptr),
// never a reference into the step.
struct PreloadStep {
  struct Result {
    bool done = true;
    float fraction = 1;
  };
  static Result Done() { return {true, 1}; }
  static Result Pending(float fraction = 0) { return {false, fraction}; }

  PreloadStep() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, PreloadStep>>>
  PreloadStep(F work, float stepWeight = 1) : weight(stepWeight) {  // NOLINT: implicit on purpose
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>)
      run = [work = std::move(work)]() mutable {
        work();
        return Done();
      };
    else
      run = std::move(work);
  }

  std::function<Result()> run;  // empty: a step with nothing to do
  float weight = 1;
};

// What a scene is made of. `setup` builds its objects on the main thread;
// `preload`, when given, decodes the scene's assets on a worker thread first,
// reporting progress from 0 to 1.
// Where threads cannot run (the browser's single-threaded page), and wherever
// Engine::steppedPreloads() holds (the browser's threaded page), `preloadSteps`,
// when given, lists the same work as short steps that the engine runs in
// order across frames instead: at the end of each frame, steps until
// kPreloadStepBudgetSeconds have gone (at least one) or one is pending.
// There, a load "at once" of a scene with such steps runs them first too
// (its switch waits for them): the browser fetches large assets on first
// need, and a scene cannot be built before they are in.
// The first frame of a scene that a background load switched to runs but is
// not drawn (the screen keeps the last frame), so its set-up and its first
// texture uploads are two browser frames, not one; later frames stay undrawn
// while work of its first activities is left (Engine::FinishBeforeDraw) and
// until Engine::onPrepareDraw has readied the draw.
struct SceneDef {
  std::function<void(Scene&)> setup;
  std::function<void(const std::function<void(float)>& progress)> preload;
  std::function<std::vector<PreloadStep>()> preloadSteps;
};

// A background scene load. Progress runs from 0 to 1; done after the switch.
class AsyncLoad final {
 public:
  float progress() const { return progress_.load(); }
  bool isDone() const { return done_.load(); }
  // While false, a finished preload is held at 0.9 and the scene does not
  // switch; true (the default) switches at the end of the frame in which
  // the preload is found finished. Main thread only.
  void SetAllowSceneActivation(bool allow) { allow_ = allow; }
  bool allowSceneActivation() const { return allow_.load(); }

 private:
  friend class Engine;
  std::atomic<float> progress_{0};
  std::atomic<bool> preloaded_{false};
  std::atomic<bool> done_{false};
  std::atomic<bool> allow_{true};
  std::string scene;
  std::thread worker;
  std::vector<PreloadStep> steps;  // the stepped preload's work
  size_t stepsDone = 0;
  double weightDone = 0;  // of the steps done
  double weightTotal = 0;
};

class Engine final {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();
  // Engines made from now on seed their generator with `seed` instead of an
  // unpredictable one (test programs set it once, so every run is the same).
  static void SetDefaultSeed(uint64_t seed);
  // False where the program has no threads (the browser build): scene
  // preloads then run as steps on the main thread, and helpers that would
  // start threads do their work on the calling thread. Set by the backend
  // factory before the first scene loads.
  static void SetBackgroundThreads(bool available);
  static bool backgroundThreads();
  // True (the browser's threaded page) runs scene preloads as their steps on
  // the main thread even where threads run: the page fetches assets on first
  // need, and only a step can wait for a fetch across frames; the steps hand
  // their decoding to threads. Also true wherever threads are not available.
  // Set by the backend factory before the first scene loads.
  static void SetSteppedPreloads(bool stepped);
  static bool steppedPreloads();
  // The stepped preload's work per frame: steps run until this much time has
  // gone (at least one step a frame), or until one is pending.
  static constexpr double kPreloadStepBudgetSeconds = 0.012;
  // This engine's budget instead (tests set a large one, so how many steps
  // share a frame does not hang on the machine's speed).
  void SetPreloadStepBudget(double seconds) { preloadBudget_ = seconds; }

  // Work that a scene's first activities leave to be done before the scene
  // is first drawn (a board writing its pieces' pixels, its first save).
  // Where preloads run as steps (steppedPreloads(): the page), the engine
  // runs it from the next frame on, in the order queued, at the end of each
  // frame until the step budget has gone (at least one step a frame; a
  // pending step is called again in the next frame), and no frame is drawn
  // while any is left: the screen keeps its last frame. Elsewhere it runs to
  // its end inside this call. A step may outlive the object that queued it
  // (the scene can end first): it holds what it works on and checks a Ref.
  void FinishBeforeDraw(PreloadStep work);
  // Steps queued by FinishBeforeDraw and not finished yet.
  size_t finishingSteps() const { return finishing_.size(); }

  // ---- Scenes ----
  void RegisterScene(const std::string& name, SceneDef def);
  bool HasScene(const std::string& name) const { return sceneDefs_.count(name) != 0; }
  // Switches at the end of the current frame (or at once between frames when
  // called outside Step, e.g. at start-up). Where preloads run as steps
  // (steppedPreloads()) and the scene has them, the switch waits for them (see SceneDef); asking
  // again for the scene whose steps run changes nothing; asking for another
  // scene with steps replaces the wait.
  void LoadScene(const std::string& name);
  // Decodes in the background, then switches at the end of the frame in which
  // the decode has finished.
  std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
  Scene& activeScene() { return *active_; }
  const std::string& activeSceneName() const { return active_->name(); }
  // The scene of objects kept across scene loads.
  Scene& keptScene() { return *kept_; }
  // Active scene first, then the kept objects.
  std::vector<Scene*> loadedScenes();

  // ---- Objects ----
  // Makes a root object in the active scene.
  SceneObject* CreateObject(const std::string& name);
  // Marks for removal at the end of the frame (OnDestroy then); Refs read none after.
  void Destroy(SceneObject* obj);
  void Destroy(Component* c);
  void DontDestroyOnLoad(SceneObject* obj);
  // The first active component of the class (in creation order) that is not
  // marked for removal.
  template <class T>
  T* FindObjectOfType() {
    for (const Ref<Component>& r : ListOf<T>())
      if (Component* c = r.get())
        if (!c->destroyPending() && c->gameObject().activeInHierarchy()) return static_cast<T*>(c);
    return nullptr;
  }
  // Every live component of class T, in creation order. Each class asked for
  // gets a list kept as components come and go, so a lookup costs the
  // components of that class, not every component.
  template <class T>
  std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (const Ref<Component>& r : ListOf<T>())
      if (Component* c = r.get()) out.push_back(static_cast<T*>(c));
    return out;
  }
  // Every live component, in creation order.
  std::vector<Component*> AllComponents();
  // While a batch is open, new components wait for its end to be woken, so a
  // template copy or a scene wakes only once it is whole.
  void BeginAwakeBatch() { ++awakeBatch_; }
  void EndAwakeBatch();

  // ---- Frame loop ----
  void Step(double dt);
  long frame() const { return frame_; }
  // Frames drawn so far (onDraw called): fewer than frame() where frames
  // were held undrawn while a scene loaded.
  long drawnFrames() const { return drawnFrames_; }
  double time() const { return time_; }
  float deltaTime() const { return inFixed_ ? fixedDeltaTime_ : float(deltaTime_); }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetTickOrder(TickOrder order, uint64_t seed = 1);
  TickOrder tickOrder() const { return tickOrder_; }
  // When set, a background scene load finishes at the end of the frame that
  // began it (its decode is waited for) instead of at the end of whichever
  // frame sees it done: on a fixed clock the switch then comes at the same
  // frame however fast the machine runs. The headless program sets it.
  void SetWaitForBackgroundLoads(bool wait) { waitForLoads_ = wait; }

  RandomGenerator& random() { return random_; }
  const InputState& input() const { return input_; }
  void PushInput(const InputEvent& e) { inputQueue_.push_back(e); }

  // Application focus and pause, delivered to every live component.
  void DeliverFocus(bool hasFocus);
  void DeliverPause(bool paused);
  // Quitting: focus lost, then pause, as a phone does when the game leaves
  // the screen; then the end-of-frame hooks (the preference store flushes).
  void Shutdown();

  // Hooks for the layers above the core.
  // Runs on the game's copy of each frame's snapshot: the UI removes the
  // presses that land on it; the next frame starts again from the full state.
  std::function<void(InputState&)> inputFilter;
  std::function<void()> onDraw;                   // renders the frame
  // Readies the first draw of a scene held undrawn (a stepped load's switch,
  // work before the draw) a part a frame, called in place of onDraw once
  // nothing else holds it: true when nothing was left to ready, and that
  // frame draws; false when it did a part (the renderer uploaded textures).
  std::function<bool()> onPrepareDraw;
  std::function<void()> onEndOfFrame;             // flushes the preference store

  // Internal: called by SceneObject and Component.
  void OnComponentAdded(Component* c);
  void WakeSubtree(SceneObject* obj);
  void AddRoutine(Component* owner, Routine::Handle h);
  void StopRoutines(Component* owner);
  // A component is being deleted: it leaves the tick lists.
  void Unlist(Component* c);

 private:
  void RunPreloadSteps();
  // This frame's share of the work queued by FinishBeforeDraw.
  void RunFinishingSteps();
  // A started component with a frame or fixed tick, by creation order.
  struct Ticker {
    uint64_t serial;
    Component* component;  // null once deleted (a hole until the next compaction)
  };
  // The live components of one class, in creation order.
  struct TypeList {
    bool (*matches)(Component*) = nullptr;
    std::vector<Ref<Component>> items;
  };
  template <class T>
  const std::vector<Ref<Component>>& ListOf() {
    auto [it, made] = typeLists_.try_emplace(std::type_index(typeid(T)));
    if (made) {
      it->second.matches = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
      for (const Ref<Component>& r : components_)
        if (Component* c = r.get(); c && it->second.matches(c)) it->second.items.push_back(r);
    }
    return it->second.items;
  }
  // Puts the components started in this step's first activities into the
  // tick lists, keeping creation order.
  void ListStarted(std::vector<Component*>& started);
  void CompactTickLists();
  void RunStarts();
  void RunRoutines();
  void FlushDestroys();
  void SwitchScene(const std::string& name);
  void Awaken(Component* c);
  void DestroyNow(SceneObject* obj);
  void CallOnDestroy(SceneObject* obj);
  void Compact();

  std::map<std::string, SceneDef> sceneDefs_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> kept_;
  std::vector<Ref<Component>> components_;
  std::vector<Ref<Component>> pendingAwake_;
  std::vector<Ref<Component>> pendingStart_;
  // The first `waitingStarts_` of pendingStart_ waited to be shown at the
  // end of the last start step, with the object and switch counts then
  // (see RunStarts).
  size_t waitingStarts_ = 0;
  uint64_t waitingStates_ = 0, waitingSwitches_ = 0;
  std::vector<Ref<SceneObject>> pendingDestroyObjects_;
  std::vector<Ref<Component>> pendingDestroyComponents_;
  struct RoutineEntry {
    Ref<Component> owner;
    Routine::Handle handle;
  };
  std::vector<RoutineEntry> routines_;
  std::unordered_map<std::type_index, TypeList> typeLists_;
  // Started components with a frame tick / a fixed tick, by creation order.
  std::vector<Ticker> frameTicks_;
  std::vector<Ticker> fixedTicks_;
  size_t tickHoles_ = 0;
  std::vector<Component*> shuffled_;  // the shuffled order's frame ticks (reused)
  uint64_t nextSerial_ = 0;
  bool compactDue_ = false;  // components were deleted since the last Compact
  bool waitForLoads_ = false;
  double preloadBudget_ = kPreloadStepBudgetSeconds;
  bool holdFirstDraw_ = false;  // the next frame is a stepped load's scene's first
  bool prepareDraw_ = false;    // the next draw waits for onPrepareDraw
  struct FinishingStep {
    PreloadStep step;
    long queuedIn = 0;  // the frame that queued it
  };
  std::deque<FinishingStep> finishing_;
  std::string pendingScene_;
  std::shared_ptr<AsyncLoad> asyncLoad_;
  int awakeBatch_ = 0;
  bool inStep_ = false;
  bool inFixed_ = false;
  long frame_ = 0;
  long drawnFrames_ = 0;
  double time_ = 0;
  double deltaTime_ = 0;
  double fixedAccum_ = 0;
  float fixedDeltaTime_ = 0.02f;
  TickOrder tickOrder_ = TickOrder::Forward;
  RandomGenerator random_;
  RandomGenerator tickShuffle_{1};
  InputState rawInput_;  // every pointer as the backend reported it
  InputState input_;     // this frame's snapshot as the game sees it
  std::deque<InputEvent> inputQueue_;
  Engine* previous_ = nullptr;
};

// Free helpers in the words the game uses.
inline void Destroy(SceneObject* obj) { Engine::Current().Destroy(obj); }
inline void Destroy(Component* c) { Engine::Current().Destroy(c); }
inline void DontDestroyOnLoad(SceneObject* obj) { Engine::Current().DontDestroyOnLoad(obj); }
template <class T>
T* FindObjectOfType() {
  return Engine::Current().FindObjectOfType<T>();
}

// The static `Instance` lookup of the game's shared components: the cached
// component while it still exists and is not marked for removal, else a
// search of the loaded scenes (cached); when none is found, logs `errorText`
// + the active scene's name + "!". A kept audio player replaced in this frame
// is thus never handed out, though it lives until the frame ends.
template <class T>
T* LookupInstance(Ref<T>& cache, const char* errorText) {
  if (T* t = cache.get(); t && !t->destroyPending()) return t;
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  cache = e->FindObjectOfType<T>();
  if (!cache) Log::Error(std::string(errorText) + e->activeSceneName() + "!");
  return cache.get();
}

}  // namespace snapfit
