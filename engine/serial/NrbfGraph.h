#pragma once
// The object graph of one MS-NRBF stream ([MS-NRBF], the .NET Remoting Binary
// Format): what NrbfReader builds and NrbfWriter emits. Objects live in one vector
// and refer to each other by index, so cycles and forward references need nothing
// special. Only what a data file needs is modelled: classes, arrays, strings and
// primitive values; method calls and returns are not.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Nrbf {

// Numbers are the format's own (PrimitiveTypeEnumeration).
enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// BinaryTypeEnumeration: how a member or an array element is typed.
enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// BinaryArrayTypeEnumeration.
enum class ArrayShape : uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// The declared type of a member or of an array's elements. `primitive` is set for
// Primitive and PrimitiveArray, `className` (and `library`, empty for the system
// library) for SystemClass and Class.
struct TypeInfo {
  BinaryType binary = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;
  std::string className;
  std::string library;

  static TypeInfo Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
  static TypeInfo UserClass(std::string name, std::string lib) {
    return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(lib)};
  }
  bool operator==(const TypeInfo&) const = default;
};

// A member or array slot: null, a primitive value, or an object of the graph.
struct Value {
  enum class Kind : uint8_t { Null, Primitive, Object };
  Kind kind = Kind::Null;
  PrimitiveType primitive = PrimitiveType::Null;
  // Integers, booleans, chars (code point), TimeSpan and DateTime ticks keep their
  // bits here; Double and Single keep theirs reinterpreted (see AsDouble).
  uint64_t bits = 0;
  std::string text;  // Decimal and String primitives
  int object = -1;   // index into Graph::objects

  static Value Null() { return {}; }
  static Value Int32(int32_t v) { return Primitive(PrimitiveType::Int32, uint64_t(uint32_t(v))); }
  static Value Primitive(PrimitiveType type, uint64_t bits) {
    Value v;
    v.kind = Kind::Primitive;
    v.primitive = type;
    v.bits = bits;
    return v;
  }
  static Value Ref(int index) {
    Value v;
    v.kind = Kind::Object;
    v.object = index;
    return v;
  }
  bool IsNull() const { return kind == Kind::Null; }
  // The value as a signed integer; false when it is not an integral primitive.
  bool AsInt64(int64_t& out) const;
  double AsDouble() const;
};

struct Object {
  enum class Kind : uint8_t { Class, Array, String };
  Kind kind = Kind::Class;
  // Written inline where it is used instead of through a reference; the runtime
  // does that for value types (enums, structs) and gives them negative ids.
  bool valueType = false;

  // Class
  std::string className;
  std::string library;  // empty: the system library (mscorlib)
  std::vector<std::string> memberNames;
  std::vector<TypeInfo> memberTypes;  // same length as memberNames
  // Class: member values; Array: elements in row-major order.
  std::vector<Value> values;

  // Array
  ArrayShape shape = ArrayShape::Single;
  std::vector<int32_t> lengths;
  std::vector<int32_t> lowerBounds;  // only for the *Offset shapes
  TypeInfo elementType;

  // String
  std::string text;

  // Index of a member by name, or -1.
  int Member(std::string_view name) const;
};

struct Graph {
  std::vector<Object> objects;
  int root = -1;

  int Add(Object object) {
    objects.push_back(std::move(object));
    return int(objects.size()) - 1;
  }
  // The object a value refers to, or nullptr (null, primitive, bad index).
  const Object* Target(const Value& v) const {
    if (v.kind != Value::Kind::Object || v.object < 0 || size_t(v.object) >= objects.size()) return nullptr;
    return &objects[size_t(v.object)];
  }
  const Object* Root() const { return root >= 0 && size_t(root) < objects.size() ? &objects[size_t(root)] : nullptr; }
};

// Size in bytes of a primitive with a fixed size, 0 for the variable ones (Char,
// Decimal, String) and Null.
int PrimitiveSize(PrimitiveType type);
bool IsKnownPrimitive(uint8_t code);

// The library name a game's main assembly carries, and its short form.
inline constexpr const char* kGameLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kGameLibraryShort = "Assembly-CSharp";
// True for the full or the short name of the same assembly (the simple name before
// the first comma is compared).
bool SameAssembly(std::string_view library, std::string_view simpleName);

}  // namespace Engine::Nrbf
