/*
 * Builds scene objects, owns their components and carries activation changes down the hierarchy.
 * Attaching a component to an active object and switching an object on both run Awake first and
 * then hand the behaviour to the Runtime. Hooks can re-enter this code, so flags are set before a
 * hook is called and checked again after it.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"

namespace Engine {

GameObject::GameObject(const std::string& name) : name_(name) {
  // The transform goes straight into the list, without AttachComponent, so it comes first and has
  // no hook bits.
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  auto* go = new GameObject(name);
  if (parent) {
    go->transform_->SetParent(parent, false);
  } else {
    Runtime::Get().AttachRoot(go, Runtime::Get().activeScene());
    go->UpdateActiveInHierarchy(true);
  }
  return go;
}

// Only a root stores its scene, so this climbs to the top. The result is null while the tree is
// not yet attached to one.
Scene* GameObject::scene() const {
  const Transform* t = transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject()->scene_;
}

GameObject* GameObject::parentObject() const {
  return transform_->parent() ? transform_->parent()->gameObject() : nullptr;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, uint16_t hookMask) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  raw->hookMask_ = hookMask;
  hookUnion_ |= hookMask;
  if (hookMask & HookVisibility) ++Component::visibilityListeners_;
  components_.push_back(std::move(component));
  transform_->MarkHierarchyChanged();
  if (activeInHierarchy_) {
    if (auto* b = raw->AsBehaviour()) {
      // Set before the call, so that a hook switching the object off and on again cannot run Awake
      // twice.
      b->awoken_ = true;
      b->Awake();
      // Awake may have switched the object or the behaviour off, or already caused the activation,
      // so each condition is read afresh.
      if (activeInHierarchy_ && b->enabled_ && !b->enabledCalled_ && !b->destroyed_)
        Runtime::Get().OnBehaviourActivated(b);
    }
  }
  return raw;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  if (!scene()) return;  // still being built: activation happens when it is attached
  GameObject* p = parentObject();
  UpdateActiveInHierarchy(p ? p->activeInHierarchy_ : true);
}

// Walks the hierarchy after an activation change. Hooks may add or remove
// components and children while this runs, so everything goes by index.
void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyed_;
  // Children depend on their parent only through this value, so an unchanged result ends the walk.
  // An object with activeSelf_ true under an inactive parent stays false, and its subtree is not
  // visited.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  transform_->MarkHierarchyChanged();
  Runtime& rt = Runtime::Get();
  for (size_t i = 0; i < components_.size(); ++i) {
    auto* b = components_[i]->AsBehaviour();
    if (!b || b->destroyed_) continue;
    if (now) {
      if (!b->awoken_) {
        b->awoken_ = true;
        b->Awake();
        if (!activeInHierarchy_) return;  // Awake switched its own object off
      }
      if (b->enabled_ && !b->enabledCalled_) rt.OnBehaviourActivated(b);
    } else {
      // Tests enabledCalled_ rather than enabled_, so OnBehaviourDeactivated is only called for a
      // behaviour whose activation went through.
      if (b->enabledCalled_) rt.OnBehaviourDeactivated(b);
      // Done for disabled behaviours too: StartCoroutine asks only whether the object is active,
      // so they can own routines.
      rt.StopRoutinesOf(b);
    }
    if (activeInHierarchy_ != now) return;  // a hook flipped it back; that call walked on
  }
  auto& kids = transform_->children_;
  for (size_t i = 0; i < kids.size(); ++i) kids[i]->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::MarkDestroyPending() {
  destroyPending_ = true;
  for (auto& c : components_)
    if (auto* b = c->AsBehaviour()) b->destroyPending_ = true;
  for (Transform* child : transform_->children_) child->gameObject()->MarkDestroyPending();
}

void GameObject::RemoveComponent(Component* c) {
  // The list owns the component, so this deletes it and c dangles afterwards.
  std::erase_if(components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  // Bits cannot simply be cleared, as another component may share them: removing a mask of 2
  // beside one of 6 must leave 6.
  hookUnion_ = 0;
  for (const auto& p : components_) hookUnion_ |= p->hookMask_;
  transform_->MarkHierarchyChanged();
}

// Returns true when at least one handler was called. Disabled behaviours are skipped, but the
// object's own activity is not checked.
bool GameObject::SendMessage(const std::string& method, const std::string& argument) {
  bool handled = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    auto* b = c->AsBehaviour();
    if (b && (b->destroyed_ || !b->enabled_)) continue;
    const TypeEntry* type = Registry::FindFor(*c);
    if (!type) continue;
    if (const MethodEntry* m = type->FindMethod(method)) {
      m->call(*c, argument);
      handled = true;
    }
  }
  return handled;
}

}  // namespace Engine
