#pragma once
// Plain records to and from one JSON object. A record lists its fields once:
//
//   struct Profile {
//     std::string name;
//     int coins = 0;
//     template <class V> void VisitFields(V& v) { v("name", name); v("coins", coins); }
//   };
//
// Write emits the members in field order. Read assigns the members present with the
// right JSON type; missing members keep what `out` already holds (its defaults), a
// member of the wrong type keeps it too and is reported, and text that is not a JSON
// object fails and leaves `out` untouched.
//
// Field types: bool, integers, float, double, std::string, nested records, and
// std::vector of any of those. Include only from .cpp files: nlohmann/json is heavy.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <concepts>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::JsonRecord {
namespace Detail {

using Json = nlohmann::ordered_json;

struct FieldProbe {
  template <class F>
  void operator()(const char*, F&) {}
};

template <class T>
concept Record = requires(T& t, FieldProbe& probe) {
  t.VisitFields(probe);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
constexpr bool kSupported = std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_floating_point_v<T> ||
                            std::is_same_v<T, std::string> || Record<T>;

template <class T>
Json ToJson(const T& value);

// Calls VisitFields on a const record: its own const overload when it has one,
// otherwise the mutable one, which a writer never uses to change a field.
template <class T, class V>
void VisitConst(const T& record, V& visitor) {
  if constexpr (requires { record.VisitFields(visitor); }) record.VisitFields(visitor);
  else const_cast<T&>(record).VisitFields(visitor);
}

struct Writer {
  Json& object;
  template <class F>
  void operator()(const char* name, const F& field) {
    object[name] = ToJson(field);
  }
};

template <class T>
Json ToJson(const T& value) {
  if constexpr (std::is_same_v<T, float>) {
    // Through the shortest decimal text of the float, so 0.1f is written 0.1 and not
    // 0.10000000149011612; read back as a float it is the same value.
    if (!std::isfinite(value)) return Json(nullptr);
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    double wide = value;
    std::from_chars(text, end, wide);  // locale-free, unlike strtod
    return Json(wide);
  } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return Json(value);
  } else if constexpr (IsVector<T>::value) {
    Json array = Json::array();
    for (const auto& item : value) array.push_back(ToJson(item));
    return array;
  } else if constexpr (Record<T>) {
    Json object = Json::object();
    Writer writer{object};
    VisitConst(value, writer);
    return object;
  } else {
    static_assert(kSupported<T>,
                  "JsonRecord: field type not supported; use bool, integers, float, double, "
                  "std::string, a record with VisitFields or a std::vector of those");
  }
}

// Reads `j` into `out`. Returns false (and leaves `out` as it was) when `j` has the
// wrong type for T; problems inside nested records go to `errors` without failing.
template <class T>
bool FromJson(const Json& j, T& out, const std::string& path, std::string& errors);

inline bool Fail(std::string& errors, const std::string& path, std::string_view expected, const Json& j) {
  if (!errors.empty()) errors += "; ";
  errors += path;
  errors += ": expected ";
  errors += expected;
  errors += ", got ";
  errors += j.type_name();
  return false;
}

struct Reader {
  const Json& object;
  const std::string& prefix;
  std::string& errors;
  template <class F>
  void operator()(const char* name, F& field) {
    auto it = object.find(name);
    if (it == object.end()) return;
    FromJson(*it, field, prefix.empty() ? std::string(name) : prefix + "." + name, errors);
  }
};

template <class T>
bool FromJson(const Json& j, T& out, const std::string& path, std::string& errors) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return Fail(errors, path, "a boolean", j);
    out = j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    // 3.0 is the same JSON number as 3; 3.5 or a value out of range is not an integer of T.
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        return Fail(errors, path, "an integer in range", j);
      out = static_cast<T>(v);
    } else if (j.is_number_integer()) {
      const auto v = j.get<std::int64_t>();
      if (!std::in_range<T>(v)) return Fail(errors, path, "an integer in range", j);
      out = static_cast<T>(v);
    } else if (j.is_number_float()) {
      const double v = j.get<double>();
      const double upper = std::ldexp(1.0, std::numeric_limits<T>::digits);
      const double lower = std::is_signed_v<T> ? -upper : 0.0;
      if (v != std::floor(v) || v < lower || v >= upper) return Fail(errors, path, "an integer in range", j);
      out = static_cast<T>(v);
    } else {
      return Fail(errors, path, "an integer", j);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) return Fail(errors, path, "a number", j);
    out = static_cast<T>(j.get<double>());
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return Fail(errors, path, "a string", j);
    out = j.get_ref<const std::string&>();
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return Fail(errors, path, "an array", j);
    T items;
    items.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      typename T::value_type item{};
      // One bad element keeps the whole list as it was: half a list is not a list.
      if (!FromJson(j[i], item, path + "[" + std::to_string(i) + "]", errors)) return false;
      items.push_back(std::move(item));
    }
    out = std::move(items);
  } else if constexpr (Record<T>) {
    if (!j.is_object()) return Fail(errors, path, "an object", j);
    Reader reader{j, path, errors};
    out.VisitFields(reader);
  } else {
    static_assert(kSupported<T>,
                  "JsonRecord: field type not supported; use bool, integers, float, double, "
                  "std::string, a record with VisitFields or a std::vector of those");
  }
  return true;
}

}  // namespace Detail

using Detail::Record;

// One JSON object, members in field order, non-ASCII text as UTF-8. Bytes that are
// not valid UTF-8 are written as U+FFFD rather than failing the whole record.
template <Record T>
std::string Write(const T& record) {
  return Detail::ToJson(record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Fills `out` from `text`. Returns false only when the text is not a JSON object (then
// `out` is untouched and *error says why). Members of the wrong type are listed in
// *error ("coins: expected an integer, got string") but the read still succeeds.
template <Record T>
bool Read(std::string_view text, T& out, std::string* error = nullptr) {
  std::string errors;
  Detail::Json json;
  try {
    json = Detail::Json::parse(text.begin(), text.end());
  } catch (const nlohmann::ordered_json::exception& e) {
    // Not only syntax errors: a number too large for a double (1e999) throws out_of_range.
    if (error) *error = std::string("not valid JSON: ") + e.what();
    return false;
  }
  if (!json.is_object()) {
    if (error) *error = std::string("expected a JSON object, got ") + json.type_name();
    return false;
  }
  Detail::Reader reader{json, std::string(), errors};
  out.VisitFields(reader);
  if (error) *error = std::move(errors);
  return true;
}

}  // namespace Engine::JsonRecord
