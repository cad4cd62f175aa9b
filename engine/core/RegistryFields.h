#pragma once
// Field codecs and the registration builder. Include only from .cpp files that
// register types: it pulls in nlohmann/json.
//
// Authored value shapes: numbers and bools as JSON scalars; Vector2/3 as [x, y(, z)];
// Quaternion as Euler degrees [x, y, z]; Color as [r, g, b(, a)] or "#RRGGBB(AA)";
// enums as integers; references to objects as {"ref": "path"} where the path is
// relative to the owning object ("Child/Sub", "..", "../Sibling") or starts at a root
// of the same file ("/Root/Child"); null is no reference.
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace Engine {

template <class T, class = void>
struct FieldCodec;  // specialise for new field types

template <class T>
bool ReadField(const nlohmann::json& j, T& out, LoadContext& ctx) {
  return FieldCodec<T>::Read(j, out, ctx);
}

// The scalar readers are compiled once, in RegistryFields.cpp, rather than in every
// unit that registers a type: nlohmann/json's conversions are heavy to instantiate.
template <class T>
bool ReadNumber(const nlohmann::json& j, T& out);  // any arithmetic type but bool
bool ReadEnumValue(const nlohmann::json& j, int& out);

#define ZELVAN_EXTERN_READ_NUMBER(T) extern template bool ReadNumber<T>(const nlohmann::json&, T&);
ZELVAN_EXTERN_READ_NUMBER(char)
ZELVAN_EXTERN_READ_NUMBER(signed char)
ZELVAN_EXTERN_READ_NUMBER(unsigned char)
ZELVAN_EXTERN_READ_NUMBER(short)
ZELVAN_EXTERN_READ_NUMBER(unsigned short)
ZELVAN_EXTERN_READ_NUMBER(int)
ZELVAN_EXTERN_READ_NUMBER(unsigned)
ZELVAN_EXTERN_READ_NUMBER(long)
ZELVAN_EXTERN_READ_NUMBER(unsigned long)
ZELVAN_EXTERN_READ_NUMBER(long long)
ZELVAN_EXTERN_READ_NUMBER(unsigned long long)
ZELVAN_EXTERN_READ_NUMBER(float)
ZELVAN_EXTERN_READ_NUMBER(double)
ZELVAN_EXTERN_READ_NUMBER(long double)
#undef ZELVAN_EXTERN_READ_NUMBER

template <>
struct FieldCodec<bool> {
  static bool Read(const nlohmann::json& j, bool& out, LoadContext&);
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static bool Read(const nlohmann::json& j, T& out, LoadContext&) { return ReadNumber(j, out); }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static bool Read(const nlohmann::json& j, T& out, LoadContext&) {
    int value = 0;
    if (!ReadEnumValue(j, value)) return false;
    out = static_cast<T>(value);
    return true;
  }
};
template <>
struct FieldCodec<std::string> {
  static bool Read(const nlohmann::json& j, std::string& out, LoadContext&);
};
template <>
struct FieldCodec<Vector2> {
  static bool Read(const nlohmann::json& j, Vector2& out, LoadContext&);
};
template <>
struct FieldCodec<Vector3> {
  static bool Read(const nlohmann::json& j, Vector3& out, LoadContext&);
};
template <>
struct FieldCodec<Quaternion> {
  static bool Read(const nlohmann::json& j, Quaternion& out, LoadContext& ctx);
};
bool ParseColor(const nlohmann::json& j, Color& out);
template <>
struct FieldCodec<Color> {
  static bool Read(const nlohmann::json& j, Color& out, LoadContext&) { return ParseColor(j, out); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) return false;
    out.clear();
    out.resize(j.size());  // sized once: deferred references point into it
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) ok &= ReadField(j[i], out[i], ctx);
    return ok;
  }
};

// Object references, resolved after every object of the file exists.
// {"ref": "path"} gives the path, null sets `none`; false for any other shape.
bool ReadReferencePath(const nlohmann::json& j, std::string& path, bool& none);
template <class T>
struct FieldCodec<Handle<T>> {
  static bool Read(const nlohmann::json& j, Handle<T>& out, LoadContext& ctx) {
    std::string path;
    bool none = false;
    if (!ReadReferencePath(j, path, none)) return false;
    if (none) {
      out = nullptr;
      return true;
    }
    Handle<T>* target = &out;
    ctx.Defer(std::move(path), [target](GameObject* go) {
      if (!go) {
        *target = nullptr;
        return;
      }
      if constexpr (std::is_same_v<T, GameObject>) *target = go;
      else if constexpr (std::is_same_v<T, Transform>) *target = go->transform();
      else *target = go->GetComponent<T>();
    });
    return true;
  }
};

// Nested plain records: anything with VisitFields(visitor).
template <class T>
struct FieldCodec<T, std::void_t<decltype(std::declval<T&>().template VisitFields<int>(std::declval<int&>()))>> {
  static bool Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
    if (!j.is_object()) return false;
    bool ok = true;
    auto visit = [&](const char* name, auto& member) {
      auto it = j.find(name);
      if (it != j.end()) ok &= ReadField(*it, member, ctx);
    };
    out.VisitFields(visit);
    return ok;
  }
};

template <class T>
class Registry::Builder {
 public:
  explicit Builder(TypeEntry& e) : entry_(e) {}

  template <class C, class M>
  Builder& Field(const std::string& name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base");
    entry_.fields.push_back({name, [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                               return ReadField(j, static_cast<T&>(c).*member, ctx);
                             }});
    return *this;
  }
  // A field read through a custom function (for setters or odd shapes).
  Builder& Custom(const std::string& name, std::function<bool(T&, const nlohmann::json&, LoadContext&)> fn) {
    entry_.fields.push_back({name, [fn](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                               return fn(static_cast<T&>(c), j, ctx);
                             }});
    return *this;
  }
  // Copies the fields and methods of an already registered base type.
  template <class B>
  Builder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeEntry* base = Registry::Find(typeid(B));
    if (!base) {
      Log::Error(Cat("Registry: base of ", entry_.name, " is not registered yet"));
      return *this;
    }
    for (auto& f : base->fields)
      entry_.fields.push_back({f.name, [apply = f.apply](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                                 // static_cast through B keeps multiple inheritance offsets right
                                 B& asBase = static_cast<T&>(c);
                                 return apply(asBase, j, ctx);
                               }});
    for (auto& m : base->methods)
      entry_.methods.push_back({m.name, [call = m.call](Component& c, const std::string& arg) {
                                  B& asBase = static_cast<T&>(c);
                                  call(asBase, arg);
                                }});
    return *this;
  }
  // A method callable by name (animation events, button clicks, SendMessage).
  Builder& Method(const std::string& name, void (T::*method)()) {
    entry_.methods.push_back({name, [method](Component& c, const std::string&) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }
  Builder& Method(const std::string& name, void (T::*method)(const std::string&)) {
    entry_.methods.push_back(
        {name, [method](Component& c, const std::string& arg) { (static_cast<T&>(c).*method)(arg); }});
    return *this;
  }
  Builder& Method(const std::string& name, void (T::*method)(int)) {
    entry_.methods.push_back({name, [method](Component& c, const std::string& arg) {
                                (static_cast<T&>(c).*method)(arg.empty() ? 0 : std::atoi(arg.c_str()));
                              }});
    return *this;
  }

 private:
  TypeEntry& entry_;
};

template <class T>
Registry::Builder<T> Registry::Register(const std::string& name) {
  static_assert(std::is_base_of_v<Component, T>);
  TypeEntry e;
  e.name = name;
  e.type = typeid(T);
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    e.create = [] { return std::unique_ptr<Component>(new T()); };
  }
  e.hookMask = HookMaskOf<T>();
  return Builder<T>(Add(std::move(e)));
}

}  // namespace Engine
