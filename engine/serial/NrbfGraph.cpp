/*
 * Interprets the raw 64-bit payload of primitive values and answers small lookups on members,
 * primitive type codes and assembly names. Nothing here changes the graph; a failed lookup is
 * reported as false, -1, 0 or 0.0 instead of an exception.
 */
#include "engine/serial/NrbfGraph.h"

#include <cstring>

namespace Engine::Nrbf {

bool Value::AsInt64(int64_t& out) const {
  if (kind != Kind::Primitive) return false;
  switch (primitive) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::Char: out = int64_t(bits); return true;
    // The narrow cast restores the sign: the reader stores an SByte of -1 zero-extended as 0xFF,
    // and int8_t turns that back into -1.
    case PrimitiveType::SByte: out = int8_t(bits); return true;
    case PrimitiveType::Int16: out = int16_t(bits); return true;
    case PrimitiveType::Int32: out = int32_t(uint32_t(bits)); return true;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: out = int64_t(bits); return true;
    default: return false;
  }
}

double Value::AsDouble() const {
  if (primitive == PrimitiveType::Double) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  if (primitive == PrimitiveType::Single) {
    float f;
    // A Single occupies the low 32 bits, so they are cut out before being reinterpreted as a
    // float.
    uint32_t b = uint32_t(bits);
    std::memcpy(&f, &b, sizeof f);
    return f;
  }
  int64_t i = 0;
  return AsInt64(i) ? double(i) : 0.0;
}

int Object::Member(std::string_view name) const {
  for (size_t i = 0; i < memberNames.size(); ++i)
    if (memberNames[i] == name) return int(i);
  return -1;
}

int PrimitiveSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 0;
  }
}

// Code 4 is a gap in the enumeration. Null (17) and String (18) pass, so a caller that can't
// accept them must refuse them itself.
bool IsKnownPrimitive(uint8_t code) { return code >= 1 && code <= 18 && code != 4; }

bool SameAssembly(std::string_view library, std::string_view simpleName) {
  // Without a comma find returns npos and substr keeps the whole name, so the short form goes
  // through the same comparison.
  std::string_view simple = library.substr(0, library.find(','));
  while (!simple.empty() && simple.back() == ' ') simple.remove_suffix(1);
  return simple == simpleName;
}

}  // namespace Engine::Nrbf
