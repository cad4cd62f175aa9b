/*
 * Serializes a Graph by walking it from its root; objects the root can't reach are not written.
 * Run emits the header and then drains a queue of objects, while Slot decides whether a value is
 * written in place, as a reference to a known id, or as a reference to an object queued for later.
 * Objects, libraries and value types draw their ids from one counter, next_. A library's record
 * must be out before the record that names it, so class and array records are begun only after
 * their libraries are written.
 */
#include "engine/serial/NrbfWriter.h"

#include <deque>
#include <unordered_map>

namespace Engine::Nrbf {
namespace {

class Writer {
 public:
  Writer(const Graph& graph, std::vector<uint8_t>& out) : graph_(graph), out_(out) {}

  void Run() {
    out_.clear();
    // Zero means no id yet. The vector keeps this size for the whole run, so references into it
    // stay valid.
    ids_.assign(graph_.objects.size(), 0);
    U8(0);    // SerializationHeaderRecord
    I32(1);   // RootId
    I32(-1);  // HeaderId
    I32(1);   // MajorVersion
    I32(0);   // MinorVersion
    if (graph_.Root()) {
      // The first id handed out is 1, which is what the header above already announced as RootId.
      ids_[size_t(graph_.root)] = next_++;
      queue_.push_back(graph_.root);
      while (!queue_.empty()) {
        int index = queue_.front();
        queue_.pop_front();
        WriteObject(index);
      }
    }
    U8(11);  // MessageEnd
  }

 private:
  void U8(uint8_t v) { out_.push_back(v); }
  void Le(uint64_t v, int size) {
    for (int i = 0; i < size; ++i) out_.push_back(uint8_t(v >> (8 * i)));
  }
  void I32(int32_t v) { Le(uint32_t(v), 4); }
  // Emits the length 7 bits at a time with the high bit marking continuation, so 300 becomes AC
  // 02. The do-while still writes one zero byte for an empty string.
  void String(const std::string& s) {
    uint32_t n = uint32_t(s.size());
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      U8(n ? b | 0x80 : b);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
  }

  // The id of a library, writing its record when it is first needed.
  int32_t Library(const std::string& name) {
    // A first use writes a whole record at the current position, so a new name may only be passed
    // where a record can start.
    auto found = libraries_.find(name);
    if (found != libraries_.end()) return found->second;
    int32_t id = next_++;
    libraries_[name] = id;
    U8(12);  // BinaryLibrary
    I32(id);
    String(name);
    return id;
  }
  void NeedLibrary(const TypeInfo& t) {
    if (t.binary == BinaryType::Class) Library(t.library);
  }
  // Runs in the middle of a record. NeedLibrary must already have seen the same type, so that
  // Library only looks up the id here and writes nothing.
  void AdditionalInfo(const TypeInfo& t) {
    switch (t.binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: U8(uint8_t(t.primitive)); break;
      case BinaryType::SystemClass: String(t.className); break;
      case BinaryType::Class:
        String(t.className);
        I32(Library(t.library));
        break;
      default: break;
    }
  }

  // Writes the bare payload by the declared type, not by v.primitive, so the value must really
  // hold that type. A Char goes out as UTF-8: 0x20AC becomes E2 82 AC.
  void Primitive(const Value& v, PrimitiveType type) {
    switch (type) {
      case PrimitiveType::Char: {
        uint32_t cp = uint32_t(v.bits);
        if (cp < 0x80) {
          U8(uint8_t(cp));
        } else if (cp < 0x800) {
          U8(uint8_t(0xc0 | (cp >> 6)));
          U8(uint8_t(0x80 | (cp & 0x3f)));
        } else if (cp < 0x10000) {
          U8(uint8_t(0xe0 | (cp >> 12)));
          U8(uint8_t(0x80 | ((cp >> 6) & 0x3f)));
          U8(uint8_t(0x80 | (cp & 0x3f)));
        } else {
          U8(uint8_t(0xf0 | (cp >> 18)));
          U8(uint8_t(0x80 | ((cp >> 12) & 0x3f)));
          U8(uint8_t(0x80 | ((cp >> 6) & 0x3f)));
          U8(uint8_t(0x80 | (cp & 0x3f)));
        }
        break;
      }
      case PrimitiveType::Decimal:
      case PrimitiveType::String: String(v.text); break;
      case PrimitiveType::Null: break;
      default: Le(v.bits, PrimitiveSize(type)); break;
    }
  }

  // A member or element that is not a declared primitive.
  void Slot(const Value& v) {
    if (v.kind == Value::Kind::Null) {
      U8(10);  // ObjectNull
      return;
    }
    if (v.kind == Value::Kind::Primitive) {
      U8(8);  // MemberPrimitiveTyped
      U8(uint8_t(v.primitive));
      Primitive(v, v.primitive);
      return;
    }
    const Object& target = graph_.objects[size_t(v.object)];
    int32_t& id = ids_[size_t(v.object)];
    if (id != 0) {
      U8(9);  // MemberReference
      I32(id);
      return;
    }
    if (target.valueType) {
      // The id is set before the object is written, so a cycle back to it finds a nonzero id and
      // becomes a reference instead of endless recursion.
      id = -next_++;
      WriteObject(v.object);
    } else if (target.kind == Object::Kind::String) {
      id = next_++;
      WriteObject(v.object);
    } else {
      // Other classes and arrays are referenced now and written from the queue later. A long chain
      // of them therefore lengthens the queue and not the call stack.
      id = next_++;
      queue_.push_back(v.object);
      U8(9);
      I32(id);
    }
  }

  void WriteObject(int index) {
    const Object& o = graph_.objects[size_t(index)];
    int32_t id = ids_[size_t(index)];
    switch (o.kind) {
      case Object::Kind::String:
        U8(6);  // BinaryObjectString
        I32(id);
        String(o.text);
        break;
      case Object::Kind::Class: WriteClass(o, id); break;
      case Object::Kind::Array: WriteArray(o, id); break;
    }
  }

  void WriteClass(const Object& o, int32_t id) {
    bool system = o.library.empty();
    int32_t libraryId = system ? 0 : Library(o.library);
    for (const TypeInfo& t : o.memberTypes) NeedLibrary(t);
    // The separator keeps name and library apart, so "AB" with "C" and "A" with "BC" get different
    // keys.
    classKey_.assign(o.className).push_back('\0');
    classKey_.append(o.library);
    // Objects with equal name and library must have equal members in equal order, because later
    // ones are written without a layout and are read back with the first one's.
    auto meta = classes_.find(classKey_);
    if (meta != classes_.end()) {
      U8(1);  // ClassWithId
      I32(id);
      I32(meta->second);
    } else {
      classes_.emplace(classKey_, id);
      U8(system ? 4 : 5);  // SystemClassWithMembersAndTypes / ClassWithMembersAndTypes
      I32(id);
      String(o.className);
      I32(int32_t(o.memberNames.size()));
      for (const auto& name : o.memberNames) String(name);
      for (const TypeInfo& t : o.memberTypes) U8(uint8_t(t.binary));
      for (const TypeInfo& t : o.memberTypes) AdditionalInfo(t);
      if (!system) I32(libraryId);
    }
    // Relies on values and memberTypes having the same length. Declared primitives go out bare;
    // the rest go through Slot with a record code.
    for (size_t i = 0; i < o.values.size(); ++i) {
      const TypeInfo& t = o.memberTypes[i];
      if (t.binary == BinaryType::Primitive) Primitive(o.values[i], t.primitive);
      else Slot(o.values[i]);
    }
  }

  void WriteArray(const Object& o, int32_t id) {
    // The short array records have room for one length only, so other ranks, shapes and lower
    // bounds need a BinaryArray record.
    bool single = o.shape == ArrayShape::Single && o.lengths.size() == 1 && o.lowerBounds.empty();
    BinaryType element = o.elementType.binary;
    if (single && element == BinaryType::Primitive) {
      U8(15);  // ArraySinglePrimitive
      I32(id);
      I32(o.lengths[0]);
      U8(uint8_t(o.elementType.primitive));
    } else if (single && (element == BinaryType::Object || element == BinaryType::String)) {
      U8(element == BinaryType::Object ? 16 : 17);  // ArraySingleObject / ArraySingleString
      I32(id);
      I32(o.lengths[0]);
    } else {
      NeedLibrary(o.elementType);
      U8(7);  // BinaryArray
      I32(id);
      U8(uint8_t(o.shape));
      I32(int32_t(o.lengths.size()));
      for (int32_t n : o.lengths) I32(n);
      // The bounds carry no count: there must be one per dimension for the offset shapes and none
      // for the others, or the following bytes are misread.
      for (int32_t b : o.lowerBounds) I32(b);
      U8(uint8_t(element));
      AdditionalInfo(o.elementType);
    }
    if (element == BinaryType::Primitive) {
      for (const Value& v : o.values) Primitive(v, o.elementType.primitive);
      return;
    }
    // The number of values must equal the product of the lengths, since it is not written
    // separately. Neighbouring nulls are folded: 200 take 2 bytes and 300 take 5, where single
    // records would take one byte each.
    for (size_t i = 0; i < o.values.size();) {
      if (!o.values[i].IsNull()) {
        Slot(o.values[i++]);
        continue;
      }
      size_t run = 1;
      while (i + run < o.values.size() && o.values[i + run].IsNull()) ++run;
      if (run == 1) {
        U8(10);  // ObjectNull
      } else if (run < 256) {
        U8(13);  // ObjectNullMultiple256
        U8(uint8_t(run));
      } else {
        U8(14);  // ObjectNullMultiple
        I32(int32_t(run));
      }
      i += run;
    }
  }

  const Graph& graph_;
  std::vector<uint8_t>& out_;
  std::vector<int32_t> ids_;  // per object; 0 until it has one
  int32_t next_ = 1;
  std::unordered_map<std::string, int32_t> libraries_;
  std::unordered_map<std::string, int32_t> classes_;  // class name '\0' library -> metadata id
  std::string classKey_;
  std::deque<int> queue_;
};

}  // namespace

void Write(const Graph& graph, std::vector<uint8_t>& out) { Writer(graph, out).Run(); }

std::vector<uint8_t> Write(const Graph& graph) {
  std::vector<uint8_t> out;
  Write(graph, out);
  return out;
}

}  // namespace Engine::Nrbf
