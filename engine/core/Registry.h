#pragma once
// The component registry: how authored scene and prefab files reach code.
// A type name maps to a factory and a field table (field name -> setter from JSON),
// in the spirit of a spawn table and a field table. Unknown types and fields are
// logged and skipped by the loader. Register types with the builder of
// engine/core/RegistryFields.h from a .cpp file:
//
//   Registry::Register<GameManager>("Zelvan.Core.GameManager").Field("isDebug", &GameManager::isDebug);
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class GameObject;
struct LoadContext;

struct FieldEntry {
  std::string name;
  // Reads the JSON value into the component; false when the value has the wrong shape.
  std::function<bool(Component&, const nlohmann::json&, LoadContext&)> apply;
};

struct MethodEntry {
  std::string name;
  std::function<void(Component&, const std::string& argument)> call;
};

struct TypeEntry {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  uint16_t hookMask = 0;
  std::vector<FieldEntry> fields;
  std::vector<MethodEntry> methods;
  const FieldEntry* FindField(const std::string& field) const;
  const MethodEntry* FindMethod(const std::string& method) const;
};

class Registry {
 public:
  template <class T>
  class Builder;

  template <class T>
  static Builder<T> Register(const std::string& name);

  static const TypeEntry* Find(const std::string& name);
  static const TypeEntry* Find(std::type_index type);
  static const TypeEntry* FindFor(const Component& component) { return Find(typeid(component)); }
  static std::vector<std::string> TypeNames();

  static TypeEntry& Add(TypeEntry entry);

 private:
  struct Tables {
    std::vector<std::unique_ptr<TypeEntry>> types;
    std::unordered_map<std::string, TypeEntry*> byName;
    std::unordered_map<std::type_index, TypeEntry*> byType;
  };
  static Tables& tables();
};

// Pending references found while loading; resolved once every object exists.
struct LoadContext {
  struct Pending {
    GameObject* owner;  // the object whose component holds the field
    std::string path;
    std::function<void(GameObject*)> assign;
  };
  std::vector<Pending> pending;
  GameObject* current = nullptr;  // owner of the component being filled
  std::string where;              // for log lines: file and object path
  void Defer(std::string path, std::function<void(GameObject*)> assign) {
    pending.push_back({current, std::move(path), std::move(assign)});
  }
};

}  // namespace Engine
