#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/core/Time.h"

namespace snapfit {
namespace {
Engine* g_current = nullptr;
bool g_hasDefaultSeed = false;
bool g_backgroundThreads = true;
bool g_steppedPreloads = false;
uint64_t g_defaultSeed = 0;
}  // namespace

void Engine::SetDefaultSeed(uint64_t seed) {
  g_hasDefaultSeed = true;
  g_defaultSeed = seed;
}

Engine::Engine()
    : active_(std::make_unique<Scene>("")), kept_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  random_.Seed(g_hasDefaultSeed ? g_defaultSeed : std::random_device{}());
  previous_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  if (asyncLoad_ && asyncLoad_->worker.joinable()) asyncLoad_->worker.join();
  for (auto& r : routines_) r.handle.destroy();
  routines_.clear();
  frameTicks_.clear();
  fixedTicks_.clear();
  // Objects go without OnDestroy calls: the run is over.
  active_.reset();
  kept_.reset();
  // Components of scenes made outside the engine may outlive it.
  for (const Ref<Component>& r : components_)
    if (Component* c = r.get()) c->engine_ = nullptr;
  g_current = previous_;
}

void Engine::SetBackgroundThreads(bool available) { g_backgroundThreads = available; }
bool Engine::backgroundThreads() { return g_backgroundThreads; }
void Engine::SetSteppedPreloads(bool stepped) { g_steppedPreloads = stepped; }
bool Engine::steppedPreloads() { return g_steppedPreloads || !g_backgroundThreads; }

void Engine::RunPreloadSteps() {
  AsyncLoad* load = asyncLoad_.get();
  if (!load || load->preloaded_ || load->steps.empty()) return;
  const auto start = std::chrono::steady_clock::now();
  const auto budget = std::chrono::duration<double>(preloadBudget_);
  double pending = 0;  // the weight done of a pending step
  do {
    PreloadStep& step = load->steps[load->stepsDone];
    const PreloadStep::Result r = step.run ? step.run() : PreloadStep::Done();
    if (!r.done) {
      // Not a number counts as nothing done.
      pending = double(std::clamp(r.fraction >= 0 ? r.fraction : 0.0f, 0.0f, 1.0f)) *
                double(step.weight);
      break;
    }
    load->weightDone += double(step.weight);
    step = PreloadStep{};  // lets go of what the step held
    ++load->stepsDone;
  } while (load->stepsDone < load->steps.size() &&
           std::chrono::steady_clock::now() - start < budget);
  const double total = load->weightTotal;
  const float share =
      total > 0 ? float(std::min((load->weightDone + pending) / total, 1.0))
                : float(load->stepsDone) / float(load->steps.size());
  load->progress_ = std::max(load->progress_.load(), 0.9f * share);
  if (load->stepsDone == load->steps.size()) {
    load->steps.clear();
    load->progress_ = 0.9f;
    load->preloaded_ = true;
  }
}

void Engine::FinishBeforeDraw(PreloadStep work) {
  if (!work.run) return;
  if (!steppedPreloads()) {
    while (!work.run().done) {
    }
    return;
  }
  finishing_.push_back({std::move(work), frame_});
  prepareDraw_ = true;
}

void Engine::RunFinishingSteps() {
  const auto start = std::chrono::steady_clock::now();
  const auto budget = std::chrono::duration<double>(preloadBudget_);
  // The frame that queued a step has done its share already: its first
  // activities.
  while (!finishing_.empty() && finishing_.front().queuedIn != frame_) {
    if (!finishing_.front().step.run().done) break;
    finishing_.pop_front();
    if (std::chrono::steady_clock::now() - start >= budget) break;
  }
}

Engine& Engine::Current() { return *g_current; }
Engine* Engine::TryCurrent() { return g_current; }

// ---- Scenes ----

void Engine::RegisterScene(const std::string& name, SceneDef def) {
  sceneDefs_[name] = std::move(def);
}

void Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("LoadScene - no scene named \"" + name + "\"; the current scene stays");
    return;
  }
  if (steppedPreloads() && sceneDefs_[name].preloadSteps) {
    // The switch waits for the scene's steps (they may fetch its assets).
    if (asyncLoad_ && !asyncLoad_->done_ && asyncLoad_->scene == name) return;
    pendingScene_.clear();
    LoadSceneAsync(name);
    return;
  }
  if (inStep_) {
    pendingScene_ = name;
  } else {
    SwitchScene(name);
  }
}

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<AsyncLoad>();
  load->scene = name;
  if (!HasScene(name)) {
    Log::Error("LoadSceneAsync - no scene named \"" + name + "\"; the current scene stays");
    load->progress_ = 1;
    load->done_ = true;
    return load;
  }
  if (asyncLoad_ && asyncLoad_->worker.joinable()) asyncLoad_->worker.join();
  asyncLoad_ = load;
  const SceneDef& def = sceneDefs_[name];
  const auto& preload = def.preload;
  if (steppedPreloads() && (def.preloadSteps || preload)) {
    // Stepped: the work runs in steps at the end of the coming frames.
    if (def.preloadSteps) {
      load->steps = def.preloadSteps();
    } else {
      auto fn = preload;
      load->steps.emplace_back([fn] { fn(nullptr); });
    }
    for (PreloadStep& step : load->steps) {
      if (!(step.weight >= 0)) step.weight = 0;  // a negative or NaN weight counts for nothing
      load->weightTotal += double(step.weight);
    }
    if (load->steps.empty()) {
      load->preloaded_ = true;
      load->progress_ = 0.9f;
    }
  } else if (!preload) {
    load->preloaded_ = true;
    load->progress_ = 0.9f;
  } else {
    AsyncLoad* raw = load.get();
    auto fn = preload;
    load->worker = std::thread([raw, fn] {
      fn([raw](float p) { raw->progress_ = std::clamp(p, 0.0f, 1.0f) * 0.9f; });
      raw->progress_ = 0.9f;
      raw->preloaded_ = true;
    });
  }
  return load;
}

std::vector<Scene*> Engine::loadedScenes() { return {active_.get(), kept_.get()}; }

void Engine::SwitchScene(const std::string& name) {
  // The old scene ends: every object not kept is destroyed.
  for (auto& root : active_->roots_) CallOnDestroy(root.get());
  active_ = std::make_unique<Scene>(name);
  // Sequences owned by the ended scene's components end with them.
  for (auto& r : routines_)
    if (!r.owner && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
  Compact();
  const auto it = sceneDefs_.find(name);
  BeginAwakeBatch();
  if (it != sceneDefs_.end() && it->second.setup) it->second.setup(*active_);
  EndAwakeBatch();
}

// ---- Objects ----

SceneObject* Engine::CreateObject(const std::string& name) { return active_->CreateObject(name); }

void Engine::Destroy(SceneObject* obj) {
  if (!obj || obj->destroyPending_) return;
  obj->destroyPending_ = true;
  SceneObject::CountStateChange();
  pendingDestroyObjects_.push_back(obj);
}

void Engine::Destroy(Component* c) {
  if (!c) return;
  c->destroyMarked_ = true;
  pendingDestroyComponents_.push_back(c);
}

void Engine::DontDestroyOnLoad(SceneObject* obj) {
  if (!obj) return;
  SceneObject* root = obj;
  while (root->parent()) root = root->parent();
  if (root->scene() == kept_.get()) return;
  Scene* from = root->scene();
  if (!from) return;
  std::unique_ptr<SceneObject> owned = from->DetachRoot(root);
  if (owned) kept_->AdoptRoot(std::move(owned));
}

std::vector<Component*> Engine::AllComponents() {
  std::vector<Component*> out;
  out.reserve(components_.size());
  for (auto& r : components_)
    if (Component* c = r.get()) out.push_back(c);
  return out;
}

void Engine::OnComponentAdded(Component* c) {
  c->engine_ = this;
  c->serial_ = ++nextSerial_;
  components_.push_back(c);
  for (auto& [type, list] : typeLists_)
    if (list.matches(c)) list.items.emplace_back(c);
  if (awakeBatch_ > 0) {
    pendingAwake_.push_back(c);
  } else if (c->gameObject().activeInHierarchy()) {
    Awaken(c);
  }
}

void Engine::EndAwakeBatch() {
  if (--awakeBatch_ > 0) return;
  std::vector<Ref<Component>> batch;
  batch.swap(pendingAwake_);
  for (auto& r : batch)
    if (Component* c = r.get())
      if (!c->awoken_ && c->gameObject().activeInHierarchy()) Awaken(c);
}

void Engine::Awaken(Component* c) {
  if (c->awoken_) return;
  c->awoken_ = true;
  c->Awake();
  pendingStart_.push_back(c);
}

void Engine::WakeSubtree(SceneObject* obj) {
  if (!obj->activeSelf()) return;
  if (awakeBatch_ > 0) {
    for (auto& c : obj->components_) pendingAwake_.push_back(c.get());
  } else {
    // Copy first: an Awake may add components to this object.
    std::vector<Ref<Component>> comps;
    for (auto& c : obj->components_) comps.emplace_back(c.get());
    for (auto& r : comps)
      if (Component* c = r.get()) Awaken(c);
  }
  std::vector<Ref<SceneObject>> kids;
  for (auto& ch : obj->children_) kids.emplace_back(ch.get());
  for (auto& k : kids)
    if (SceneObject* ch = k.get()) WakeSubtree(ch);
}

// ---- Frame loop ----

void Engine::SetTickOrder(TickOrder order, uint64_t seed) {
  tickOrder_ = order;
  tickShuffle_.Seed(seed);
}

void Engine::Step(double dt) {
  inStep_ = true;
  deltaTime_ = dt;
  time_ += dt;

  // 1. Input.
  // The backend's pointers are followed in rawInput_; the game sees a copy
  // from which the UI has taken the presses that landed on it.
  rawInput_.Advance(inputQueue_);
  input_ = rawInput_;
  if (inputFilter) inputFilter(input_);

  // 2. Pending first activities.
  RunStarts();

  // The tick lists hold raw pointers: components are only deleted at the end
  // of the step (destroys and the scene switch), and a deleted one leaves
  // its lists at once; those made during the ticks wait for the next frame.
  // Indices, not iterators, so that nothing done inside a tick can make the
  // walk read freed memory.

  // 3. Fixed ticks due, in creation order.
  fixedAccum_ += dt;
  while (fixedAccum_ + 1e-9 >= fixedDeltaTime_) {
    fixedAccum_ -= fixedDeltaTime_;
    inFixed_ = true;
    for (size_t i = 0, n = fixedTicks_.size(); i < n; ++i)
      if (Component* c = fixedTicks_[i].component)
        if (c->isActiveAndEnabled() && !c->gameObject().destroyPending()) c->FixedUpdate();
    inFixed_ = false;
  }

  // 4. Frame ticks, in the selected order.
  auto tick = [](Component* c) {
    if (c && c->isActiveAndEnabled() && !c->gameObject().destroyPending()) c->Update();
  };
  if (tickOrder_ == TickOrder::Forward) {
    for (size_t i = 0, n = frameTicks_.size(); i < n; ++i) tick(frameTicks_[i].component);
  } else if (tickOrder_ == TickOrder::Reverse) {
    for (size_t i = frameTicks_.size(); i > 0; --i) tick(frameTicks_[i - 1].component);
  } else {
    shuffled_.clear();
    for (const Ticker& t : frameTicks_)
      if (t.component) shuffled_.push_back(t.component);
    for (size_t i = shuffled_.size(); i > 1; --i)
      std::swap(shuffled_[i - 1], shuffled_[size_t(tickShuffle_.Range(0, int(i)))]);
    for (size_t i = 0, n = shuffled_.size(); i < n; ++i) tick(shuffled_[i]);
  }

  // 5. Timed sequences.
  RunRoutines();

  // 6. Draw. Without threads (the page), the first frame of a scene that a
  // background load switched to is not drawn: its first activities (a board's
  // cut) and the first upload of its textures then fall in different browser
  // frames instead of one long one; the screen keeps the loading screen.
  // Nor are the frames after it while work left for before the draw runs,
  // and while the renderer readies the draw in parts.
  bool draw = !holdFirstDraw_ && finishing_.empty();
  holdFirstDraw_ = false;
  if (draw && prepareDraw_) {
    if (onPrepareDraw && !onPrepareDraw())
      draw = false;
    else
      prepareDraw_ = false;
  }
  if (onDraw && draw) {
    onDraw();
    ++drawnFrames_;
  }

  // 7. Pending destroys.
  FlushDestroys();

  // 8. Pending scene switch (a stepped preload first does this frame's share,
  // after the work left for before the last scene's first draw).
  RunFinishingSteps();
  RunPreloadSteps();
  if (waitForLoads_ && asyncLoad_ && !asyncLoad_->done_ && asyncLoad_->worker.joinable())
    asyncLoad_->worker.join();  // sets preloaded_
  if (asyncLoad_ && asyncLoad_->preloaded_ && asyncLoad_->allow_ && !asyncLoad_->done_) {
    if (asyncLoad_->worker.joinable()) asyncLoad_->worker.join();
    pendingScene_.clear();
    SwitchScene(asyncLoad_->scene);
    holdFirstDraw_ = steppedPreloads();
    prepareDraw_ = prepareDraw_ || holdFirstDraw_;
    asyncLoad_->progress_ = 1;
    asyncLoad_->done_ = true;
  } else if (!pendingScene_.empty()) {
    std::string name;
    name.swap(pendingScene_);
    SwitchScene(name);
  }
  if (onEndOfFrame) onEndOfFrame();
  ++frame_;
  inStep_ = false;
}

void Engine::RunStarts() {
  // Repeat until quiet: objects made in a Start start in the same step.
  std::vector<Component*> started;
  // The components that waited to be shown at the end of the last step lead
  // the list; while no object was shown, hidden or marked for removal and no
  // component switched on or off since, each would wait again, in place: the
  // first pass leaves them alone.
  size_t stillWaiting = 0;
  if (SceneObject::stateChangeCount() == waitingStates_ &&
      Component::switchCount() == waitingSwitches_)
    stillWaiting = std::min(waitingStarts_, pendingStart_.size());
  bool any = true;
  while (any) {
    any = false;
    std::vector<Ref<Component>> batch;
    if (stillWaiting == 0) {
      batch.swap(pendingStart_);
    } else {
      batch.assign(pendingStart_.begin() + std::ptrdiff_t(stillWaiting), pendingStart_.end());
      pendingStart_.resize(stillWaiting);
      stillWaiting = 0;
    }
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c || c->started_) continue;
      if (!c->isActiveAndEnabled() || c->gameObject().destroyPending()) {
        pendingStart_.push_back(r);  // starts once shown
        continue;
      }
      c->started_ = true;
      started.push_back(c);
      c->Start();
      any = true;
    }
  }
  // The quiet pass started nothing: every component left waits to be shown.
  waitingStarts_ = pendingStart_.size();
  waitingStates_ = SceneObject::stateChangeCount();
  waitingSwitches_ = Component::switchCount();
  // None of them can have been deleted: deletions wait for the step's end.
  if (!started.empty()) ListStarted(started);
}

void Engine::ListStarted(std::vector<Component*>& started) {
  std::sort(started.begin(), started.end(),
            [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
  auto add = [&](std::vector<Ticker>& list, bool Component::*ticks) {
    const size_t old = list.size();
    for (Component* c : started)
      if (c->*ticks) list.push_back({c->serial_, c});
    // Mostly the newest components: then the list is in order already.
    if (old > 0 && list.size() > old && list[old].serial < list[old - 1].serial)
      std::inplace_merge(list.begin(), list.begin() + std::ptrdiff_t(old), list.end(),
                         [](const Ticker& a, const Ticker& b) { return a.serial < b.serial; });
  };
  add(frameTicks_, &Component::ticksFrame_);
  add(fixedTicks_, &Component::ticksFixed_);
  for (Component* c : started) c->inTickLists_ = c->ticksFrame_ || c->ticksFixed_;
}

void Engine::Unlist(Component* c) {
  c->engine_ = nullptr;
  compactDue_ = true;
  if (!c->inTickLists_) return;
  c->inTickLists_ = false;
  auto drop = [&](std::vector<Ticker>& list) {
    auto it = std::lower_bound(list.begin(), list.end(), c->serial_,
                               [](const Ticker& t, uint64_t serial) { return t.serial < serial; });
    if (it != list.end() && it->component == c) {
      it->component = nullptr;
      ++tickHoles_;
    }
  };
  if (c->ticksFrame_) drop(frameTicks_);
  if (c->ticksFixed_) drop(fixedTicks_);
}

void Engine::CompactTickLists() {
  if (tickHoles_ == 0) return;
  auto hole = [](const Ticker& t) { return t.component == nullptr; };
  std::erase_if(frameTicks_, hole);
  std::erase_if(fixedTicks_, hole);
  tickHoles_ = 0;
}

void Engine::AddRoutine(Component* owner, Routine::Handle h) { routines_.push_back({owner, h}); }

void Engine::StopRoutines(Component* owner) {
  for (auto& r : routines_)
    if (r.owner.get() == owner && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
}

void Engine::RunRoutines() {
  const size_t count = routines_.size();  // sequences started now wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& r = routines_[i];
    if (!r.handle) continue;
    Component* owner = r.owner.get();
    if (!owner || owner->gameObject().destroyPending()) {
      r.handle.destroy();
      r.handle = {};
      continue;
    }
    auto& p = r.handle.promise();
    const bool due = p.wakeFrame >= 0 ? frame_ >= p.wakeFrame : time_ + 1e-9 >= p.wakeTime;
    if (!due) continue;
    Routine::Handle h = r.handle;
    h.resume();  // may start new sequences: routines_ may grow
    if (h.done()) {
      h.destroy();
      routines_[i].handle = {};
    }
  }
  std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  Engine& e = Engine::Current();
  h.promise().wakeFrame = -1;
  h.promise().wakeTime = e.time() + double(seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  Engine& e = Engine::Current();
  // Inside a step the frame number is the current frame's; resume next frame.
  h.promise().wakeFrame = e.frame() + 1;
}

void Engine::CallOnDestroy(SceneObject* obj) {
  for (auto& c : obj->components_) {
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
  }
  for (size_t i = 0; i < obj->children_.size(); ++i) CallOnDestroy(obj->children_[i].get());
}

void Engine::DestroyNow(SceneObject* obj) {
  CallOnDestroy(obj);
  std::unique_ptr<SceneObject> owned;
  if (obj->parent()) {
    owned = obj->parent()->DetachChild(obj);
  } else if (obj->scene()) {
    owned = obj->scene()->DetachRoot(obj);
  }
  owned.reset();  // deleting releases every Ref to the subtree
}

void Engine::FlushDestroys() {
  while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(pendingDestroyComponents_);
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c) continue;
      if (!c->destroyed_) {
        c->destroyed_ = true;
        if (c->awoken_) c->OnDestroy();
      }
      auto& list = c->gameObject().components_;
      std::erase_if(list, [c](const auto& p) { return p.get() == c; });
    }
    std::vector<Ref<SceneObject>> objs;
    objs.swap(pendingDestroyObjects_);
    for (auto& r : objs)
      if (SceneObject* o = r.get()) DestroyNow(o);
  }
  Compact();
}

void Engine::Compact() {
  if (!compactDue_) return;
  compactDue_ = false;
  auto gone = [](const Ref<Component>& r) { return !r; };
  std::erase_if(components_, gone);
  std::erase_if(pendingStart_, gone);
  waitingStarts_ = 0;  // the waiting ones are looked at again
  for (auto& [type, list] : typeLists_) std::erase_if(list.items, gone);
  CompactTickLists();
}

void Engine::DeliverFocus(bool hasFocus) {
  for (Component* c : AllComponents())
    if (c->awoken_) c->OnApplicationFocus(hasFocus);
}

void Engine::DeliverPause(bool paused) {
  for (Component* c : AllComponents())
    if (c->awoken_) c->OnApplicationPause(paused);
}

void Engine::Shutdown() {
  DeliverFocus(false);
  DeliverPause(true);
  if (onEndOfFrame) onEndOfFrame();
}

// ---- Time ----
float Time::time() { return float(Engine::Current().time()); }
float Time::deltaTime() { return Engine::Current().deltaTime(); }
float Time::fixedDeltaTime() { return Engine::Current().fixedDeltaTime(); }
long Time::frameCount() { return Engine::Current().frame(); }

}  // namespace snapfit
