/*
 * Converts JSON values to C++ values for the codecs declared in the header. Readers test the JSON
 * type before calling get, which throws on a mismatch, so a wrong shape comes back as false with
 * the destination value untouched.
 */
#include "engine/core/RegistryFields.h"

namespace Engine {

template <class T>
bool ReadNumber(const nlohmann::json& j, T& out) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  if (!j.is_number()) return false;
  // Converts like a static_cast, so 2.7 read into an int field becomes 2.
  out = j.get<T>();
  return true;
}

// Emits the instantiations that the header declares extern; a type listed there but not here would
// fail to link where it is used.
#define ZELVAN_READ_NUMBER(T) template bool ReadNumber<T>(const nlohmann::json&, T&);
ZELVAN_READ_NUMBER(char)
ZELVAN_READ_NUMBER(signed char)
ZELVAN_READ_NUMBER(unsigned char)
ZELVAN_READ_NUMBER(short)
ZELVAN_READ_NUMBER(unsigned short)
ZELVAN_READ_NUMBER(int)
ZELVAN_READ_NUMBER(unsigned)
ZELVAN_READ_NUMBER(long)
ZELVAN_READ_NUMBER(unsigned long)
ZELVAN_READ_NUMBER(long long)
ZELVAN_READ_NUMBER(unsigned long long)
ZELVAN_READ_NUMBER(float)
ZELVAN_READ_NUMBER(double)
ZELVAN_READ_NUMBER(long double)
#undef ZELVAN_READ_NUMBER

bool ReadEnumValue(const nlohmann::json& j, int& out) {
  // Stricter than ReadNumber: 2.0 is rejected. Whether the integer matches an enumerator is not
  // checked.
  if (!j.is_number_integer()) return false;
  out = j.get<int>();
  return true;
}

// Null succeeds with `none` set and `path` untouched, so callers must test `none` before using the
// path.
bool ReadReferencePath(const nlohmann::json& j, std::string& path, bool& none) {
  none = j.is_null();
  if (none) return true;
  // The order matters: operator[] on a const object requires the key to exist, so contains has to
  // come first.
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) return false;
  path = j["ref"].get<std::string>();
  return true;
}

bool FieldCodec<bool>::Read(const nlohmann::json& j, bool& out, LoadContext&) {
  if (j.is_boolean()) out = j.get<bool>();
  else if (j.is_number_integer()) out = j.get<int>() != 0;
  else return false;
  return true;
}

bool FieldCodec<std::string>::Read(const nlohmann::json& j, std::string& out, LoadContext&) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

bool FieldCodec<Vector2>::Read(const nlohmann::json& j, Vector2& out, LoadContext&) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

bool FieldCodec<Vector3>::Read(const nlohmann::json& j, Vector3& out, LoadContext&) {
  if (!j.is_array() || j.size() != 3) return false;
  for (auto& v : j)
    if (!v.is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

bool FieldCodec<Quaternion>::Read(const nlohmann::json& j, Quaternion& out, LoadContext& ctx) {
  // Euler degrees go through the Vector3 reader first, so a malformed array never reaches the
  // conversion.
  Vector3 e;
  if (!FieldCodec<Vector3>::Read(j, e, ctx)) return false;
  out = Quaternion::Euler(e);
  return true;
}

}  // namespace Engine
