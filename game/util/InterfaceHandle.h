#pragma once
// A weak reference to a component seen through one of its interfaces. Interfaces
// are not engine objects, so a Handle cannot hold them; this keeps the component's
// handle and casts on each read, so a destroyed component reads as none.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Zelvan::Utility {

template <class I>
class InterfaceHandle {
 public:
  InterfaceHandle() = default;
  InterfaceHandle(std::nullptr_t) {}
  InterfaceHandle(I* target) : component_(dynamic_cast<Engine::Component*>(target)) {}  // NOLINT: like a handle

  I* get() const {
    Engine::Component* c = component_.get();
    return c ? dynamic_cast<I*>(c) : nullptr;
  }
  I* operator->() const { return get(); }
  explicit operator bool() const { return component_.get() != nullptr; }
  bool operator==(std::nullptr_t) const { return component_.get() == nullptr; }
  bool operator==(const I* other) const { return get() == other; }
  Engine::Component* component() const { return component_.get(); }

 private:
  Engine::Handle<Engine::Component> component_;
};

}  // namespace Zelvan::Utility
