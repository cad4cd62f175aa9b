#pragma once
// An application-wide component: created on first use (or the first authored copy
// wins), kept across scene loads; later copies remove their whole object.
// T names its object with `static constexpr const char* kTypeName`.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Quilm {

template <class T>
class SingletonComponent : public Engine::Behaviour {
 public:
  static T* inst() {
    if (!_inst) {
      Engine::GameObject* go = Engine::GameObject::Create(T::kTypeName);
      go->AddComponent<T>();  // its Awake makes it the instance
    }
    return _inst.get();
  }
  static bool exists() { return static_cast<bool>(_inst); }

  void Awake() override {
    if (!_inst) {
      _inst = static_cast<T*>(this);
      Engine::Runtime::DontDestroyOnLoad(gameObject());
    }
    // Copies go at once: switched off now, gone at the end of the frame.
    for (T* other : Engine::Runtime::FindObjectsOfType<T>(true)) {
      if (other == _inst.get()) continue;
      Engine::GameObject* go = other->gameObject();
      go->SetActive(false);
      Engine::Runtime::Destroy(go);
    }
  }
  void OnDestroy() override {
    if (_inst.get() == this) _inst = nullptr;
  }

 protected:
  static inline Engine::Handle<T> _inst;
};

}  // namespace Quilm
