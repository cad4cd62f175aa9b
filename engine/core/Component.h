#pragma once
// Components and their lifecycle hooks.
//
// Lifecycle of one behaviour (all on the main thread):
//   Awake      once, when its object is first active in the hierarchy (at creation
//              for active objects; on first activation otherwise)
//   OnEnable   right after Awake, and each time it becomes active and enabled again
//   Start      once, before its first FixedUpdate/Update, after every object of the
//              same scene load or instantiate call has had Awake/OnEnable
//   FixedUpdate / Update / LateUpdate   per frame, see Runtime.h for the order
//   OnDisable  when it or its object stops being active and enabled, and before OnDestroy
//   OnDestroy  once, when it is destroyed (only if Awake ran)
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class Transform;
class Collider;
class Behaviour;
struct Collision;
class Routine;
class RoutineHandle;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const override;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

  // Engine side: which per-frame hooks a concrete type overrides (see HookMaskOf).
  uint16_t hookMask() const { return hookMask_; }
  // This component as a Behaviour, or nullptr: the hook bits say so without a
  // dynamic_cast (set when it is attached, so only for attached components).
  Behaviour* AsBehaviour();
  // Live components that override OnBecameVisible or OnBecameInvisible: while there
  // are none, nothing observes visibility and a headless frame can skip culling.
  static int visibilityListenerCount() { return visibilityListeners_; }

 private:
  friend class GameObject;
  friend class Runtime;
  GameObject* gameObject_ = nullptr;
  uint16_t hookMask_ = 0;
  static inline int visibilityListeners_ = 0;
};

// A component with an enabled switch and the lifecycle hooks. Hooks are public so
// that the engine's dispatch lists can call them; game code never calls them itself.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;
  ~Behaviour() override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // Routines (coroutines) run on this behaviour and stop when its object is
  // deactivated or destroyed. Starting one on an inactive object logs an error.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

 private:
  friend class Runtime;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;
  bool destroyPending_ = false;  // its object is going at the end of the frame
  // Positions in the runtime's per-frame lists, -1 when absent.
  int listIndex_[3] = {-1, -1, -1};
  // Routines this behaviour owns: stopping them all looks through the routine
  // table only when there are some.
  int routineCount_ = 0;
};

// Message hooks get bits too, so physics and rendering reach the behaviours that
// listen without a dynamic_cast per component per event.
// Each trigger message has its own bit: most listeners want only the enter or the
// exit, and a stay goes out for every overlapping pair in every step.
enum HookBit : uint16_t {
  HookFixedUpdate = 1,
  HookUpdate = 2,
  HookLateUpdate = 4,
  HookIsBehaviour = 8,  // any Behaviour, overriding anything or not
  HookTriggerEnter = 16,
  HookCollisions = 32,  // OnCollisionEnter
  HookVisibility = 64,  // OnBecameVisible / OnBecameInvisible
  HookTriggerStay = 128,
  HookTriggerExit = 256,
  HookTriggers = HookTriggerEnter | HookTriggerStay | HookTriggerExit,
};

// Compile-time check of which hooks T overrides: &T::Update names Behaviour::Update
// unless T or a base between declares its own.
template <class T>
constexpr uint16_t HookMaskOf() {
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    using TriggerHook = void (Behaviour::*)(Collider*);
    uint16_t m = HookIsBehaviour;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= HookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= HookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook>) m |= HookTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook>) m |= HookTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>) m |= HookTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Behaviour::*)(const Collision&)>)
      m |= HookCollisions;
    if constexpr (!std::is_same_v<decltype(&T::OnBecameVisible), void (Behaviour::*)()> ||
                  !std::is_same_v<decltype(&T::OnBecameInvisible), void (Behaviour::*)()>)
      m |= HookVisibility;
    return m;
  } else {
    return 0;
  }
}

inline Behaviour* Component::AsBehaviour() {
  return (hookMask_ & HookIsBehaviour) ? static_cast<Behaviour*>(this) : nullptr;
}

}  // namespace Engine
