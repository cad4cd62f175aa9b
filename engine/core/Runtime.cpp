/*
 * Drives the engine one frame at a time: Frame advances the clock, activates queued scene loads,
 * then runs hooks, services and waiting routines phase by phase, and ends with the deferred
 * destroys. Activating a behaviour enters it in the hook lists and the start queue; deactivating
 * it only blanks its list slots, so a list can change while it is walked. Routines sit in a slot
 * table, are resumed by the phase that matches their wait, and end with their owner. The static
 * functions work on the single instance from Get. The only work handed to another thread here is
 * the file read of an asynchronous load.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/SourceNode.h"
#include "engine/core/Time.h"

namespace Engine {

// Holds an id, not a pointer, so an object that went in the meantime simply resolves to null in
// ProcessDestroys.
struct Runtime::Pending {
  ObjectId id;
  double at = 0;  // delayed destroys: game time to destroy at
};

namespace {
Runtime* g_runtime = nullptr;
// A steady clock, so adjusting the system's wall clock does not shift it.
double RealNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

double detail::GameTimeNow() { return Runtime::Get().clock().time; }
double detail::RealTimeNow() { return Runtime::Get().clock().unscaledTime; }
int64_t detail::FrameNow() { return Runtime::Get().clock().frameCount; }

void detail::MissingService(const char* service) {
  std::fprintf(stderr,
               "%s::Get() before the service was created: call Engine::StartServices() at start-up (the test "
               "fixtures do), or %s::Install() in a test of that module alone\n",
               service, service);
  assert(false && "service used before Engine::StartServices()");
  // With NDEBUG the assert compiles to nothing; abort still keeps the promise of [[noreturn]].
  std::abort();
}

// Called inside resume(), so the exception stops here. StepRoutine then sees finished and frees
// the routine, and a waiting parent goes on as after a normal end.
void Routine::promise_type::unhandled_exception() {
  finished = true;
  Log::Error("Exception escaped a routine; the routine was stopped");
}

Runtime& Runtime::Get() {
  // g_runtime is set only after the constructor returns, so nothing the constructor calls may call
  // Get() itself. The instance is not deleted here and stays usable during static destruction.
  if (!g_runtime) g_runtime = new Runtime();
  return *g_runtime;
}

Runtime::Runtime() {
  scene_ = std::make_unique<Scene>();
  scene_->name_ = "Untitled";
  scene_->loaded_ = true;
  activeScene_ = scene_.get();
  // A scene of its own, because ActivateScene unloads only scene_ and so leaves these roots alone.
  kept_ = std::make_unique<Scene>();
  kept_->name_ = "DontDestroyOnLoad";
  kept_->loaded_ = true;
  clock_.realStart = RealNow();
  ResetRegistry::Add("engine.prefabCache", ResetScope::Process, ClearPrefabCache);
}

// Defined here because the vectors of Pending need the complete type, which the header only
// declares.
Runtime::~Runtime() = default;

void Runtime::Reset() {
  Runtime& rt = Get();
  // Frames are destroyed directly, since FinishRoutine would resume waiting parents. Reset must
  // therefore not be called from inside a routine: its own frame would go while it is running.
  for (size_t i = 0; i < rt.routines_.Capacity(); ++i)
    if (RoutineEntry* r = rt.routines_.At(i); r && r->handle) r->handle.destroy();
  rt.routines_.Clear();
  rt.UnloadScene(*rt.kept_);
  rt.UnloadScene(*rt.scene_);
  for (int& n : rt.waiting_) n = 0;
  rt.routineOwnerGone_ = false;  // the table is empty: no routine has a missing owner
  // The queues are emptied after the unloads because OnDisable and OnDestroy hooks can still add
  // to them.
  rt.loads_.clear();
  rt.startQueue_.clear();
  for (auto& l : rt.lists_) l.clear();
  rt.destroyQueue_.clear();
  rt.delayedDestroys_.clear();
  rt.scene_->name_ = "Untitled";
  rt.scene_->path_.clear();
  rt.scene_->buildIndex_ = -1;
  rt.activeScene_ = rt.scene_.get();
  rt.clock_ = Clock{};
  rt.clock_.realStart = RealNow();
  ResetRegistry::ResetProcess();
}

// Adding a service twice has no effect, so each is called once per phase, at the place of its
// first add.
void Runtime::AddService(RuntimeService* service) {
  if (std::find(services_.begin(), services_.end(), service) == services_.end()) services_.push_back(service);
}
void Runtime::RemoveService(RuntimeService* service) { std::erase(services_, service); }

// ---------------------------------------------------------------------------
// Frame loop

void Runtime::Frame(float unscaledDelta) {
  Clock& c = clock_;
  // A negative delta counts as 0, so unscaled time cannot run backwards.
  c.unscaledDeltaTime = std::max(0.0f, unscaledDelta);
  c.unscaledTime += c.unscaledDeltaTime;
  // The cap limits game time only. With the defaults, a 0.5 s stall adds 0.5 to unscaledTime but
  // 1/3 to time.
  c.deltaTime = std::min(c.unscaledDeltaTime, c.maximumDeltaTime) * c.timeScale;
  c.time += c.deltaTime;
  ++c.frameCount;

  ProcessLoads();
  RunStarts();

  c.fixedAccumulator += c.deltaTime;
  // At most a few steps per frame so a long stall cannot spiral.
  int steps = 0;
  // The small tolerance absorbs rounding. At 1/60 s per frame the accumulator reaches 0.0167, then
  // 0.0333 (one step, 0.0133 left), and in the sixth frame about 0.02, which must count as a full
  // step: five steps in six frames.
  while (c.fixedAccumulator >= c.fixedDeltaTime - 1e-7 && steps < 8) {
    c.fixedAccumulator -= c.fixedDeltaTime;
    c.fixedTime += c.fixedDeltaTime;
    c.inFixedStep = true;
    RunList(0, &Behaviour::FixedUpdate);
    // The size is read again on each turn and access is by index, so a service added during the
    // loop is reached without a dangling iterator.
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->FixedStep(c.fixedDeltaTime);
    ResumeRoutines([](const RoutineWait& w, const Clock&) { return w.kind == WaitKind::FixedStep; },
                   WaitKind::FixedStep);
    c.inFixedStep = false;
    ++steps;
  }
  // What is still owed after eight steps is dropped. A frame at the 1/3 s cap owes 16 steps, runs
  // 8 and forgets about 0.17 s.
  if (steps == 8) c.fixedAccumulator = 0;

  RunStarts();
  RunList(1, &Behaviour::Update);
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->Update(c.deltaTime, c.unscaledDeltaTime);
  ResumeRoutines([](const RoutineWait& w, const Clock& clk) {
    switch (w.kind) {
      // Strictly greater, so a routine that began this wait during the current frame, even earlier
      // in this same scan, stays asleep until the next one.
      case WaitKind::NextFrame: return clk.frameCount > w.frame;
      case WaitKind::GameSeconds: return clk.time >= w.until;
      case WaitKind::RealSeconds: return clk.unscaledTime >= w.until;
      // With conditionIsWhile false the routine goes on once the condition is true; with it true,
      // once the condition turns false.
      case WaitKind::Condition: return w.condition() != w.conditionIsWhile;
      // Fixed-step and end-of-frame waits have their own scans, and a Child wait is ended by
      // FinishRoutine.
      default: return false;
    }
  });
  RunList(2, &Behaviour::LateUpdate);
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->Render();
  ResumeRoutines([](const RoutineWait& w, const Clock&) { return w.kind == WaitKind::EndOfFrame; },
                 WaitKind::EndOfFrame);
  ProcessDestroys();
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->EndFrame();
}

void Runtime::RunFrames(int count, float dt) {
  for (int i = 0; i < count; ++i) Frame(dt);
}

// The predicate is tested before each frame and once after the last, so one that already holds
// costs no frame and maxFrames of 0 still tests it.
bool Runtime::RunUntil(const std::function<bool()>& predicate, int maxFrames, float dt) {
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    Frame(dt);
  }
  return predicate();
}

void Runtime::RunStarts() {
  // Start may create objects whose Start must also run before their first Update.
  // The two queues trade places and keep their storage, so enabling a behaviour
  // that has not started yet (a step shown in a race) costs no allocation.
  for (int pass = 0; pass < 16 && !startQueue_.empty(); ++pass) {
    // Activations during Start push into startQueue_, not into the vector being walked. What is
    // still queued after 16 passes waits for the next call.
    startsRunning_.swap(startQueue_);
    for (auto& h : startsRunning_) {
      Behaviour* b = h.get();
      // A behaviour disabled before its Start is dropped here and queued again by
      // OnBehaviourActivated. If it was toggled and queued twice, started_ filters out the second
      // entry.
      if (!b || b->started_ || !b->isActiveAndEnabled() || b->gameObject()->destroyPending()) continue;
      // Set before the call, so a Start that disables and enables its own behaviour does not queue
      // it again.
      b->started_ = true;
      b->Start();
    }
    startsRunning_.clear();
  }
}

// Access goes through the index because a hook may append and reallocate the vector. Slots blanked
// by a hook are closed only after the walk, so no entry shifts and gets skipped.
void Runtime::RunList(int list, void (Behaviour::*hook)()) {
  auto& l = lists_[list];
  // Appended entries (enabled during this phase) are picked up as well.
  for (size_t i = 0; i < l.size(); ++i) {
    Behaviour* b = l[i];
    // Flags live on the behaviour itself: no pointer chase per call on the hot path.
    if (!b || !b->started_ || b->destroyPending_) continue;
    (b->*hook)();
  }
  if (listDirty_[list]) CompactList(list);
}

// Keeps the order and rewrites listIndex_, which must equal the position because deactivation
// blanks the slot through it. For [A, null, B], B moves from 2 to 1 and the size becomes 2.
void Runtime::CompactList(int list) {
  auto& l = lists_[list];
  size_t w = 0;
  for (size_t r = 0; r < l.size(); ++r) {
    if (!l[r]) continue;
    l[r]->listIndex_[list] = static_cast<int>(w);
    l[w++] = l[r];
  }
  l.resize(w);
  listDirty_[list] = false;
}

void Runtime::OnBehaviourActivated(Behaviour* b) {
  b->enabledCalled_ = true;
  // The order must match the list numbers Frame passes to RunList: 0 fixed, 1 update, 2 late.
  static const uint8_t bits[3] = {HookFixedUpdate, HookUpdate, HookLateUpdate};
  for (int i = 0; i < 3; ++i) {
    if ((b->hookMask() & bits[i]) && b->listIndex_[i] < 0) {
      b->listIndex_[i] = static_cast<int>(lists_[i].size());
      lists_[i].push_back(b);
    }
  }
  if (!b->started_) startQueue_.push_back(b);
  // Comes last, so an OnEnable that disables the behaviour again finds its list entries in place
  // to remove.
  b->OnEnable();
}

// A start queue entry is left behind on purpose of simplicity in lookup: RunStarts skips it while
// the behaviour is inactive.
void Runtime::OnBehaviourDeactivated(Behaviour* b) {
  b->enabledCalled_ = false;
  for (int i = 0; i < 3; ++i) {
    if (b->listIndex_[i] >= 0) {
      lists_[i][static_cast<size_t>(b->listIndex_[i])] = nullptr;
      b->listIndex_[i] = -1;
      listDirty_[i] = true;
    }
  }
  b->OnDisable();
}

// ---------------------------------------------------------------------------
// Routines

RoutineHandle Runtime::StartRoutine(Behaviour* owner, Routine routine) {
  if (!routine.valid()) return {};
  RoutineId id = routines_.Add();
  RoutineEntry& e = routines_.Expect(id);
  // The table entry now owns the coroutine frame; FinishRoutine or Reset destroys it.
  e.handle = routine.release();
  e.owner = owner;
  e.ownerHandle = owner;
  if (Behaviour* o = e.ownerHandle.get()) ++o->routineCount_;
  else routineOwnerGone_ = true;  // ownerless from the start: the next scan ends it
  // Runs up to the first wait before returning, so the handle may already belong to a finished
  // routine. Id indices start at 1, slots at 0.
  StepRoutine(id.index - 1);
  return RoutineHandle(id.index, id.generation);
}

void Runtime::StepRoutine(size_t slot) {
  // Steps nest: when the routine in slot 3 starts one in slot 5, runningRoutine_ goes 3, 5 and
  // back to 3.
  int previous = runningRoutine_;
  runningRoutine_ = static_cast<int>(slot);
  CountWait(*routines_.At(slot), WaitKind::None);
  // The handle is copied out because the routine may start others and move the table's entries
  // while it runs.
  Routine::Handle h = routines_.At(slot)->handle;
  h.resume();
  runningRoutine_ = previous;
  RoutineEntry& e = *routines_.At(slot);  // the table may have grown
  // A routine that stopped itself was only marked; now that it is suspended its frame can be
  // destroyed.
  if (e.stopRequested || h.promise().finished) {
    FinishRoutine(slot);
    return;
  }
  CountWait(e, h.promise().wait.kind);
  if (h.promise().wait.kind == WaitKind::Child) {
    // Taken before the child runs, since the child's first step may wait on a child of its own and
    // come through this same static call.
    Routine::Handle child = Routine::TakePendingChild();
    if (!child) return;
    RoutineHandle ch = StartRoutine(e.owner, Routine(child));
    // If the child is still in the table it records whom to wake; a stale id yields null.
    if (RoutineEntry* c = routines_.Get(RoutineId{ch.index(), ch.generation()})) c->parent = routines_.IdAt(slot);
    else StepRoutine(slot);  // the child finished at once: go on
  }
}

void Runtime::FinishRoutine(size_t slot) {
  RoutineEntry* e = routines_.At(slot);
  if (!e) return;
  // Destroying a coroutine that is executing is undefined behaviour, so it is only marked and
  // StepRoutine finishes it after resume returns.
  if (runningRoutine_ == static_cast<int>(slot)) {  // stopped from inside itself
    e->stopRequested = true;
    return;
  }
  // Copied before Remove, after which the entry can no longer be read.
  RoutineId parent = e->parent;
  if (Behaviour* o = e->ownerHandle.get()) --o->routineCount_;
  CountWait(*e, WaitKind::None);
  e->handle.destroy();
  routines_.Remove(routines_.IdAt(slot));
  // The parent goes on at once, in the same phase. Its generation is checked by Get, so a reused
  // slot is not resumed by mistake.
  if (RoutineEntry* p = routines_.Get(parent); p && !p->stopRequested) StepRoutine(parent.index - 1);
}

// Keeps waiting_ in step with the entries: the old kind is taken off before the new one is added,
// and None only takes off. ResumeRoutines relies on these counts to skip a scan.
void Runtime::CountWait(RoutineEntry& e, WaitKind kind) {
  if (e.counted != WaitKind::None) --waiting_[static_cast<int>(e.counted)];
  e.counted = kind;
  if (kind != WaitKind::None) ++waiting_[static_cast<int>(kind)];
}

void Runtime::ResumeRoutines(bool (*matches)(const RoutineWait&, const Clock&), WaitKind only) {
  if (only != WaitKind::None && waiting_[static_cast<int>(only)] == 0 && !routineOwnerGone_) return;
  size_t n = routines_.Capacity();  // routines started in this phase already ran their first step
  for (size_t i = 0; i < n; ++i) {
    // Looked up anew for each slot, as a step can grow the table or end routines further on.
    RoutineEntry* e = routines_.At(i);
    if (!e || e->stopRequested) continue;
    if (!e->ownerHandle) {  // owner gone without the usual stop
      FinishRoutine(i);
      continue;
    }
    if (matches(e->handle.promise().wait, clock_)) StepRoutine(i);
  }
}

void Runtime::StopRoutine(const RoutineHandle& h) {
  if (!RoutineRunning(h)) return;
  RoutineId id{h.index(), h.generation()};
  routines_.Expect(id).parent = RoutineId::None();  // a stopped child does not wake its parent
  FinishRoutine(id.index - 1);
}

void Runtime::StopRoutinesOf(const Behaviour* owner) {
  // The count makes the common case free of a table scan. A null owner has no count and always
  // scans.
  if (owner && owner->routineCount_ == 0) return;
  for (size_t i = 0; i < routines_.Capacity(); ++i) {
    RoutineEntry* e = routines_.At(i);
    if (e && e->owner == owner) {
      // Without this, finishing a child would resume its parent, which may be a routine of the
      // same owner about to be stopped.
      e->parent = RoutineId::None();
      FinishRoutine(i);
    }
  }
}

bool Runtime::RoutineRunning(const RoutineHandle& h) const {
  const RoutineEntry* e = routines_.Get(RoutineId{h.index(), h.generation()});
  // A finished routine's handle no longer matches the slot's generation; one that has asked to
  // stop counts as not running although its frame still exists.
  return e && !e->stopRequested;
}

int Runtime::runningRoutineCount() const {
  int n = 0;
  for (size_t i = 0; i < routines_.Capacity(); ++i)
    if (const RoutineEntry* e = routines_.At(i)) n += !e->stopRequested;
  return n;
}

// ---------------------------------------------------------------------------
// Scenes

void Runtime::AttachRoot(GameObject* go, Scene* scene, int index) {
  if (!scene) scene = activeScene_;
  go->scene_ = scene;
  auto& roots = scene->roots_;
  // With three roots, index 1 inserts before the second, while -1 or 3 appends.
  if (index < 0 || index >= static_cast<int>(roots.size())) roots.push_back(go);
  else roots.insert(roots.begin() + index, go);
}

void Runtime::DetachRoot(GameObject* go) {
  if (go->scene_) std::erase(go->scene_->roots_, go);
  go->scene_ = nullptr;
}

void Runtime::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // The whole hierarchy moves, so passing a child keeps its root and siblings as well.
  GameObject* root = go->transform()->root()->gameObject();
  if (root->scene_ == Get().kept_.get()) return;
  Get().DetachRoot(root);
  Get().AttachRoot(root, Get().kept_.get());
}

void Runtime::UnloadScene(Scene& scene) {
  // Services are told while the objects still exist.
  for (auto* s : services_) s->BeforeSceneUnload();
  // Copy: destroying edits the root list.
  std::vector<GameObject*> roots = scene.roots_;
  for (GameObject* go : roots) DestroyNow(go);
  scene.roots_.clear();
}

std::shared_ptr<AsyncOperation> Runtime::QueueLoad(int buildIndex, const std::string& name, bool async) {
  auto op = std::make_shared<AsyncOperation>();
  const auto& list = SceneManager::buildList();
  // The name is looked up only when no index is given. A scene missing from the build list logs an
  // error and returns null.
  if (buildIndex < 0) buildIndex = SceneManager::BuildIndexOf(name);
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Log::Error(Cat("Scene '", name.empty() ? std::to_string(buildIndex) : name,
                   "' couldn't be loaded because it is not in the build list"));
    return nullptr;
  }
  op->buildIndex = buildIndex;
  op->name = list[static_cast<size_t>(buildIndex)].name;
  op->path = list[static_cast<size_t>(buildIndex)].path;
  // The worker captures its own copy of the path and so does not touch the operation.
  std::string path = op->path;
  if (async) {
    op->file = std::async(std::launch::async, [path] { return ReadSourceDocument(path); });
  } else {
    std::promise<std::shared_ptr<const SourceDocument>> p;
    // A synchronous load reads here but hands over a ready future, so both kinds go through
    // ProcessLoads and activate there.
    p.set_value(ReadSourceDocument(path));
    op->file = p.get_future();
  }
  loads_.push_back(op);
  return op;
}

void Runtime::ProcessLoads() {
  std::erase_if(loads_, [](const std::shared_ptr<AsyncOperation>& op) { return op->cancelled_ && !op->done_; });
  for (size_t i = 0; i < loads_.size();) {
    auto op = loads_[i];
    // The file is read on a worker from the request on and joined here, at the
    // first frame after the request, so runs stay frame-for-frame reproducible.
    if (!op->ready_ && op->file.valid()) {
      // get() blocks until the worker is done.
      op->document = op->file.get();
      op->ready_ = true;
    }
    // Loads activate in the order they were asked for.
    if (op->ready_ && op->allowSceneActivation && i == 0) {
      // Removed before activation, because hooks and the completed callback may queue further
      // loads. The local shared_ptr keeps the operation alive, and i stays 0 for the next load.
      loads_.erase(loads_.begin());
      ActivateScene(*op);
      continue;
    }
    ++i;
    // A load held back by allowSceneActivation also holds back those behind it.
    if (!op->ready_ || !op->allowSceneActivation) break;
  }
}

void Runtime::ActivateScene(AsyncOperation& op) {
  UnloadScene(*scene_);
  // Carries out destroys queued by the unload's hooks before the new scene's objects exist.
  ProcessDestroys();
  // The Scene object is reused, so its address is the same after a load; sceneLoads_ tells the
  // loads apart.
  scene_->name_ = op.name;
  scene_->path_ = op.path;
  scene_->buildIndex_ = op.buildIndex;
  activeScene_ = scene_.get();
  ++sceneLoads_;
  // Level-scoped class-wide state starts fresh before the new scene's objects wake.
  ResetRegistry::ResetScene();
  if (op.document && op.document->valid) {
    const auto& objects = op.document->root.find("objects");
    if (objects != op.document->root.end() && objects->is_array()) {
      // Build everything, resolve references, then wake the roots in order.
      auto node = std::make_shared<SourceNode>();
      // node->node points into the document, so the shared pointer must travel with it.
      node->document = op.document;
      node->node = &op.document->root;
      BuildFromSource(node, scene_.get(), nullptr, nullptr, nullptr);
    }
  } else {
    Log::Error(Cat("Scene '", op.name, "' (", op.path, ") could not be read; it is empty"));
  }
  // Set even when the document could not be read, so code waiting on the load does not wait
  // forever.
  op.done_ = true;
  Log::Debug(Cat("Scene loaded: ", op.name));
  if (op.completed) op.completed();
}

void Runtime::VisitObjects(bool includeInactive, const std::function<bool(GameObject*)>& visit) {
  std::function<bool(GameObject*)> walk = [&](GameObject* go) {
    // True here means skip this subtree and carry on; false from visit ends the whole walk, across
    // both scenes.
    if (go->destroyed_ || (!includeInactive && !go->activeInHierarchy())) return true;
    if (!visit(go)) return false;
    auto& kids = go->transform()->children();
    for (size_t i = 0; i < kids.size(); ++i)
      if (!walk(kids[i]->gameObject())) return false;
    return true;
  };
  for (Scene* s : {scene_.get(), kept_.get()}) {
    for (size_t i = 0; i < s->roots_.size(); ++i)
      if (!walk(s->roots_[i])) return;
  }
}

GameObject* Runtime::Find(const std::string& nameOrPath) {
  std::string path = nameOrPath;
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  size_t slash = path.find('/');
  GameObject* found = nullptr;
  if (slash == std::string::npos) {
    Get().VisitObjects(false, [&](GameObject* go) {
      if (go->name() == path) found = go;
      return !found;
    });
    return found;
  }
  // "Canvas/Loading" looks for a root named Canvas and asks its transform for "Loading". If that
  // fails, the next root of the same name is tried. A name without a slash matches at any depth.
  std::string rootName = path.substr(0, slash);
  for (Scene* s : {Get().scene_.get(), Get().kept_.get()})
    for (GameObject* root : s->roots_)
      if (root->activeInHierarchy() && root->name() == rootName)
        if (Transform* t = root->transform()->Find(path.substr(slash + 1)))
          if (t->gameObject()->activeInHierarchy()) return t->gameObject();
  return nullptr;
}

GameObject* Runtime::FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  Get().VisitObjects(false, [&](GameObject* go) {
    if (go->tag() == tag) found = go;
    return !found;
  });
  return found;
}

void Runtime::SendApplicationPause(bool paused) {
  std::vector<Behaviour*> all = FindObjectsOfType<Behaviour>();
  // Handles, because one callback may destroy or disable behaviours that come later in the list.
  std::vector<Handle<Behaviour>> handles(all.begin(), all.end());
  for (auto& h : handles)
    if (Behaviour* b = h.get(); b && b->isActiveAndEnabled()) b->OnApplicationPause(paused);
}

// ---------------------------------------------------------------------------
// Destroy

void Runtime::Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  Runtime& rt = Get();
  if (delaySeconds > 0.0f) {
    // Measured in game time, so it stands still at timeScale 0. The object is neither checked nor
    // marked until ProcessDestroys passes it to Destroy again.
    rt.delayedDestroys_.push_back({object->id(), rt.clock_.time + delaySeconds});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->destroyPending_) return;
    go->MarkDestroyPending();
  } else if (dynamic_cast<Transform*>(object)) {
    Log::Error("Destroying the Transform component is not allowed; destroy the game object instead");
    return;
  }
  rt.destroyQueue_.push_back({object->id(), 0});
}

void Runtime::DestroyImmediate(Object* object) {
  if (!object) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) Get().DestroyNow(go);
  else if (auto* c = dynamic_cast<Component*>(object)) Get().DestroyComponentNow(c);
}

void Runtime::ProcessDestroys() {
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].at <= clock_.time) {
      // Without a delay Destroy puts it in destroyQueue_, so it goes in the loop below, in this
      // same call.
      if (Object* o = ObjectTable::Get(delayedDestroys_[i].id)) Destroy(o);
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // OnDestroy may destroy more: loop until the queue is empty.
  while (!destroyQueue_.empty()) {
    std::vector<Pending> queue;
    queue.swap(destroyQueue_);
    for (auto& p : queue) {
      Object* o = ObjectTable::Get(p.id);
      // It may have gone already with a parent destroyed earlier in the batch.
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
    }
  }
}

namespace {
// Parents before children, siblings in order.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  // For A with children B and D, where B has child C, the result is A, B, C, D; DestroyNow deletes
  // in reverse.
  out.push_back(go);
  for (Transform* c : go->transform()->children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

// OnDisable for the whole subtree, then OnDestroy for the whole subtree (parents
// before children), then the memory goes.
void Runtime::DestroyNow(GameObject* go) {
  // Stops the recursion when an OnDestroy hook destroys an object that is already on its way out.
  if (go->destroyed_) return;
  go->destroyPending_ = true;
  if (go->activeInHierarchy_) {
    GameObject* p = go->parentObject();
    bool savedSelf = go->activeSelf_;
    // Switched off just long enough for the update to deactivate the subtree, then restored so
    // OnDestroy hooks see the object's own setting.
    go->activeSelf_ = false;
    go->UpdateActiveInHierarchy(p ? p->activeInHierarchy_ : true);
    go->activeSelf_ = savedSelf;
  }
  std::vector<GameObject*> subtree;
  CollectSubtree(go, subtree);
  for (GameObject* g : subtree) {
    g->destroyed_ = true;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      auto* b = g->components_[i]->AsBehaviour();
      if (!b || b->destroyed_) continue;
      b->destroyed_ = true;
      StopRoutinesOf(b);
      // A behaviour that never woke gets no OnDestroy.
      if (b->awoken_) b->OnDestroy();
    }
  }
  if (Transform* parent = go->transform_->parent_) {
    std::erase(parent->children_, go->transform_);
    parent->MarkHierarchyChanged();
  } else {
    DetachRoot(go);
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    for (size_t i = 0; i < g->components_.size(); ++i)
      if (auto* b = g->components_[i]->AsBehaviour()) {
        // The lists hold raw pointers, so an entry left or added by a hook must be blanked before
        // the delete or RunList would follow it.
        for (int l = 0; l < 3; ++l)
          if (b->listIndex_[l] >= 0) {
            lists_[l][static_cast<size_t>(b->listIndex_[l])] = nullptr;
            b->listIndex_[l] = -1;
            listDirty_[l] = true;
          }
      }
    delete g;
  }
}

void Runtime::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  if (auto* b = c->AsBehaviour()) {
    if (b->destroyed_) return;
    // Deactivation comes first: it blanks the list slots and runs OnDisable before OnDestroy.
    if (b->enabledCalled_) OnBehaviourDeactivated(b);
    b->destroyed_ = true;
    StopRoutinesOf(b);
    if (b->awoken_) b->OnDestroy();
  }
  go->RemoveComponent(c);
}

}  // namespace Engine
