#pragma once
// Base of everything that lives in a scene, and the weak handles that point at it.
//
// Every live Object owns one slot of the object table: (index, generation). A Handle
// keeps that pair and looks the object up each time it is read, so a handle to a
// destroyed object reads as none ("a destroyed instance counts as none") and is never
// dereferenced. Keep handles, not raw pointers, across frames.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/SlotTable.h"

namespace Engine {

class Object;

struct ObjectTag;
using ObjectId = SlotId<ObjectTag>;

// The table behind handles. Slots are reused with a new generation.
class ObjectTable {
 public:
  static ObjectId Add(Object* object) { return table().Add(object); }
  static void Remove(ObjectId id) { table().Remove(id); }
  static Object* Get(ObjectId id) {
    Object* const* slot = table().Get(id);
    return slot ? *slot : nullptr;
  }
  static size_t LiveCount() { return table().Size(); }

 private:
  // Constant-initialised, so it exists before any object and outlives them all;
  // inline, because every handle dereference goes through it.
  static InlineSlotTable<Object*, ObjectId>& table() { return table_; }
  static constinit inline InlineSlotTable<Object*, ObjectId> table_{};
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  int GetInstanceID() const { return static_cast<int>(id_.index); }
  virtual const std::string& name() const = 0;

 private:
  ObjectId id_;
};

// Weak reference. Compares equal to nullptr once the target is gone.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) {  // NOLINT: implicit on purpose, like assigning a reference
    if (object) id_ = static_cast<const Object*>(object)->id();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

  T* get() const { return static_cast<T*>(ObjectTable::Get(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* other) const { return get() == other; }
  template <class U>
  bool operator==(const Handle<U>& other) const {
    return get() == other.get();
  }
  void reset() { id_ = {}; }
  ObjectId id() const { return id_; }

 private:
  ObjectId id_;
};

}  // namespace Engine
