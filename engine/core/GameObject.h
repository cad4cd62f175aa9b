#pragma once
// Scene objects: a name, tag, layer, activation, a Transform and components.
// GameObjects are owned by the Runtime; create them with GameObject::Create or by
// loading scenes and prefabs, and remove them with Runtime::Destroy.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Engine {

class Scene;
struct SourceNode;

class GameObject final : public Object {
 public:
  // A new active object at the root of the active scene (or under parent).
  static GameObject* Create(const std::string& name, Transform* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const override { return name_; }
  void SetName(const std::string& n) { name_ = n; }
  const std::string& tag() const { return tag_; }
  void SetTag(const std::string& t) { tag_ = t; }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) {
    if (layer_ == l) return;
    layer_ = l;
    transform_->Touch();  // systems mirroring the layer resync
  }

  Transform* transform() { return transform_; }
  const Transform* transform() const { return transform_; }
  Scene* scene() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs OnEnable/OnDisable (and first-time Awake) down the hierarchy as needed.
  void SetActive(bool value);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned), HookMaskOf<T>());
    return raw;
  }
  // Used by the component registry: attaches a component made elsewhere.
  Component* AttachComponent(std::unique_ptr<Component> component, uint16_t hookMask);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = As<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = As<T>(c.get())) out.push_back(t);
  }
  // dynamic_cast, but for a final type the exact type is the only match: layout
  // walks look up canvases and rect transforms on every object they pass, every frame.
  // Any other type: a dynamic_cast's answer is the same for every object of one
  // dynamic type, so it is remembered per type (see CastCache).
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T> && requires { static_cast<T*>(c); }) {
      // The same type_info object is the common case; comparing two different
      // ones falls back to comparing their names, so misses go to the cache.
      if (&typeid(*c) == &typeid(T)) return static_cast<T*>(c);
    }
    return CastCache<T>::Cast(c);
  }
  // Per target type, the answer of dynamic_cast<T*> for each dynamic type seen:
  // where T sits in such an object, or nowhere. A failed dynamic_cast walks the
  // whole class hierarchy, and component lookups pass many components of other
  // types, every frame. Components are only touched from the main thread.
  template <class T>
  struct CastCache {
    static constexpr size_t kSize = 64;
    struct Entry {
      const std::type_info* type = nullptr;
      std::ptrdiff_t offset = 0;
      bool matches = false;
    };
    static inline Entry entries[kSize];
    static T* Cast(Component* c) {
      if (!c) return nullptr;
      const std::type_info* type = &typeid(*c);
      const size_t home = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSize;
      for (size_t i = 0; i < kSize; ++i) {
        Entry& e = entries[(home + i) % kSize];
        if (e.type == type) return e.matches ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
        if (!e.type) {
          T* t = dynamic_cast<T*>(c);
          e.matches = t != nullptr;
          e.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
          e.type = type;
          return t;
        }
      }
      return dynamic_cast<T*>(c);  // a full table: still right, just not remembered
    }
  };
  // Self first, then parents upwards.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* go = this; go; go = go->parentObject())
      if (includeInactive || go->activeInHierarchy_)
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  // Self first, then children depth-first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_->children())
      child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Sends a named message to every behaviour that registered a handler for it
  // (see Runtime::RegisterMessage); used by animation events.
  bool SendMessage(const std::string& method, const std::string& argument = {});

  // The authored description this object was built from, so it can be instantiated
  // again (clones come out as authored, not with run-time state).
  const std::shared_ptr<const SourceNode>& source() const { return source_; }
  void SetSource(std::shared_ptr<const SourceNode> s) { source_ = std::move(s); }

  bool destroyPending() const { return destroyPending_; }
  // The hook bits of all its components together: a message none of them
  // listens to skips the object without looking at each component.
  uint16_t hookUnion() const { return hookUnion_; }

 private:
  friend class Runtime;
  friend class Transform;
  friend struct SceneBuilder;
  friend class Scene;
  GameObject(const std::string& name);
  GameObject* parentObject() const;
  void UpdateActiveInHierarchy(bool parentActive);
  void RemoveComponent(Component* c);
  // Marks this object and its subtree so no further hooks run on them this frame.
  void MarkDestroyPending();

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set once attached to a scene
  bool destroyPending_ = false;
  bool destroyed_ = false;
  uint16_t hookUnion_ = 0;
  Scene* scene_ = nullptr;  // root objects only; children ask their root
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<const SourceNode> source_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
void Component::GetComponents(std::vector<T*>& out) const {
  gameObject_->GetComponents<T>(out);
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  gameObject_->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace Engine
