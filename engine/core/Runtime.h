#pragma once
// The one engine object: clock, scenes, per-frame dispatch, routines, destroy queue.
//
// Order of one frame (Frame):
//   1. scene loads: a ready and allowed load replaces the active scene
//   2. Start for behaviours that have not started yet
//   3. physics, in fixed steps of 0.02 game seconds while game time is owed:
//        FixedUpdate hooks -> services' FixedStep (simulation, trigger and collision
//        messages) -> routines waiting for the physics step
//   4. Start for behaviours created during the physics steps
//   5. Update hooks, then services' Update (tweens)
//   6. routines waiting for the next frame, game or real seconds, or a condition
//   7. LateUpdate hooks
//   8. services' Render
//   9. routines waiting for the end of the frame
//  10. deferred destroys, then services' EndFrame
// Within a phase behaviours run in the order they were enabled, which for a loaded
// scene is its hierarchy order.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SlotTable.h"

namespace Engine {

struct SourceNode;

namespace detail {
// A service's Get() before it was created: names the service and what to call.
[[noreturn]] void MissingService(const char* service);
}  // namespace detail

// Engine modules (physics, rendering, audio) hook into the frame through this.
class RuntimeService {
 public:
  virtual ~RuntimeService() = default;
  virtual void FixedStep(float /*dt*/) {}
  // Once a frame after the Update hooks: game seconds (0 while paused) and real seconds.
  virtual void Update(float /*dt*/, float /*unscaledDt*/) {}
  virtual void Render() {}
  virtual void EndFrame() {}
  virtual void BeforeSceneUnload() {}
};

// A prefab file (or any authored object) that can be instantiated.
class Prefab {
 public:
  Prefab() = default;
  explicit Prefab(std::shared_ptr<const SourceNode> node) : node_(std::move(node)) {}
  explicit operator bool() const { return static_cast<bool>(node_); }
  const std::shared_ptr<const SourceNode>& node() const { return node_; }
  const std::string& path() const;

 private:
  std::shared_ptr<const SourceNode> node_;
};

class Runtime {
 public:
  static Runtime& Get();
  // Destroys every object and scene and resets the clock: a fresh process, as far
  // as the engine is concerned (tests call it between cases).
  static void Reset();

  // One frame of unscaledDelta real seconds.
  void Frame(float unscaledDelta);
  // Runs frames of a fixed 1/60 s (the headless pace).
  void RunFrames(int count, float dt = 1.0f / 60.0f);
  // Runs frames until the predicate holds or maxFrames pass; returns whether it held.
  bool RunUntil(const std::function<bool()>& predicate, int maxFrames, float dt = 1.0f / 60.0f);

  // Services hook into the frame in the order they were added; the engine's own list
  // and its order are in engine/services/Services.cpp. Owned services live as long as
  // the process (components may call them from static destruction at exit).
  void AddService(RuntimeService* service);
  void RemoveService(RuntimeService* service);
  template <class T>
  T& OwnService(std::unique_ptr<T> service) {
    T& s = *service;
    AddService(&s);
    owned_.push_back(std::move(service));
    return s;
  }

  // Deferred to the end of the frame; handles read as none afterwards.
  static void Destroy(Object* object, float delaySeconds = 0.0f);
  static void DestroyImmediate(Object* object);
  static void DontDestroyOnLoad(GameObject* object);

  static Prefab LoadPrefab(const std::string& assetPath);
  static GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  static GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                                 Transform* parent = nullptr);
  // Instantiates the authored description original was built from.
  static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    Get().VisitObjects(includeInactive, [&](GameObject* go) {
      if (!found) found = go->GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Get().VisitObjects(includeInactive, [&](GameObject* go) {
      go->GetComponents<T>(out);
      return true;
    });
    return out;
  }
  // Active object by name or by path ("Canvas/Loading").
  static GameObject* Find(const std::string& nameOrPath);
  static GameObject* FindWithTag(const std::string& tag);

  void SendApplicationPause(bool paused);

  // ---- used by the engine's own classes ----
  struct Clock {
    double time = 0, unscaledTime = 0, fixedTime = 0, realStart = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1, maximumDeltaTime = 1.0f / 3.0f;
    double fixedAccumulator = 0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
  };
  Clock& clock() { return clock_; }

  Scene* activeScene() { return activeScene_; }
  // Scenes activated since start: tells one load of a scene from the next.
  int64_t sceneLoadCount() const { return sceneLoads_; }
  Scene* keptScene() { return kept_.get(); }
  std::shared_ptr<AsyncOperation> QueueLoad(int buildIndex, const std::string& name, bool async);
  void AttachRoot(GameObject* go, Scene* scene, int index = -1);
  void DetachRoot(GameObject* go);
  void OnBehaviourActivated(Behaviour* b);
  void OnBehaviourDeactivated(Behaviour* b);
  RoutineHandle StartRoutine(Behaviour* owner, Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopRoutinesOf(const Behaviour* owner);
  bool RoutineRunning(const RoutineHandle& handle) const;
  int runningRoutineCount() const;
  // A behaviour went while routines of it were still in the table (see ResumeRoutines).
  void NoteRoutineOwnerGone() { routineOwnerGone_ = true; }
  GameObject* BuildFromSource(const std::shared_ptr<const SourceNode>& node, Scene* scene, Transform* parent,
                              const Vector3* position, const Quaternion* rotation);
  void VisitObjects(bool includeInactive, const std::function<bool(GameObject*)>& visit);

 private:
  Runtime();
  ~Runtime();
  struct RoutineTag;
  using RoutineId = SlotId<RoutineTag>;
  struct RoutineEntry {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    Handle<Behaviour> ownerHandle;
    RoutineId parent;  // the routine waiting for this one to finish
    bool stopRequested = false;
    WaitKind counted = WaitKind::None;  // the wait it is counted under in waiting_
  };
  struct Pending;
  void ProcessLoads();
  void ActivateScene(AsyncOperation& op);
  void UnloadScene(Scene& scene);
  void RunStarts();
  void RunList(int list, void (Behaviour::*hook)());
  void CompactList(int list);
  // Steps the routines whose wait matches, in table order. A phase that only wakes
  // one kind of wait (fixed step, end of frame) is skipped while none waits for it
  // and every routine's owner is alive (a scan also ends routines whose owner went).
  void ResumeRoutines(bool (*matches)(const RoutineWait&, const Clock&), WaitKind only = WaitKind::None);
  void CountWait(RoutineEntry& e, WaitKind kind);
  void StepRoutine(size_t index);
  void FinishRoutine(size_t index);
  void ProcessDestroys();
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);

  Clock clock_;
  std::vector<RuntimeService*> services_;
  std::vector<std::unique_ptr<RuntimeService>> owned_;
  std::unique_ptr<Scene> scene_;  // the active scene
  std::unique_ptr<Scene> kept_;   // objects kept across loads
  Scene* activeScene_ = nullptr;
  std::vector<std::shared_ptr<AsyncOperation>> loads_;
  std::vector<Handle<Behaviour>> startQueue_, startsRunning_;
  std::vector<Behaviour*> lists_[3];
  bool listDirty_[3] = {false, false, false};
  InlineSlotTable<RoutineEntry, RoutineId> routines_;
  int runningRoutine_ = -1;
  int waiting_[static_cast<int>(WaitKind::Child) + 1] = {};  // routines per wait kind
  bool routineOwnerGone_ = false;
  int64_t sceneLoads_ = 0;
  std::vector<Pending> destroyQueue_;
  std::vector<Pending> delayedDestroys_;
};

}  // namespace Engine
