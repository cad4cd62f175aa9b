/*
 * Decodes a byte stream into a Graph in one forward pass and then patches the references between
 * objects. Read hands the bytes to a Reader, whose Run checks the header, dispatches each
 * top-level record and, through ReadObject, ReadClass, ReadArray and ReadSlot, recurses into
 * objects written inline. They share one Cursor, so each method must consume exactly the bytes of
 * its part, in stream order. References wait in pending_ until the last record has been read, when
 * all ids are known. A malformed stream raises a Fault, which Read turns into its error text.
 */
#include "engine/serial/NrbfReader.h"

#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace Engine::Nrbf {
namespace {

// RecordTypeEnumeration.
enum Record : uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
  kMethodCall = 21,
  kMethodReturn = 22,
};

// Signals malformed input from any depth of the recursion. Read catches this type only, so other
// exceptions, such as a failed allocation, pass through to its caller.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Bounds-checked view of the input. It keeps pos_ <= bytes_.size(), so left() can't wrap around;
// each read calls Need or compares with left() before it touches a byte.
class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t pos() const { return pos_; }
  size_t left() const { return bytes_.size() - pos_; }

  void Need(size_t n, const char* what) const {
    if (n > left()) Fail(std::string("truncated ") + what);
  }
  [[noreturn]] void Fail(const std::string& what) const { throw Fault(what + " at byte " + std::to_string(pos_)); }
  uint8_t U8(const char* what) {
    Need(1, what);
    return bytes_[pos_++];
  }
  // Assembles the value byte by byte, lowest first, so the host's byte order doesn't matter: 2C 01
  // 00 00 gives 300. The result is zero-extended, and signed types are recovered by a cast later.
  uint64_t Le(int size, const char* what) {
    Need(size_t(size), what);
    uint64_t v = 0;
    for (int i = 0; i < size; ++i) v |= uint64_t(bytes_[pos_ + size_t(i)]) << (8 * i);
    pos_ += size_t(size);
    return v;
  }
  int32_t I32(const char* what) { return int32_t(uint32_t(Le(4, what))); }
  // A count or length: never negative, and each unit takes at least `minBytes`.
  int32_t Count(const char* what, size_t minBytes) {
    int32_t n = I32(what);
    if (n < 0) Fail(std::string("negative ") + what + " " + std::to_string(n));
    // Dividing the remaining bytes avoids the overflow that n * minBytes could cause. A minBytes
    // of 0 skips the test, for counts whose units may take no bytes of their own, such as the
    // nulls of a run.
    if (minBytes > 0 && size_t(n) > left() / minBytes)
      Fail(std::string(what) + " " + std::to_string(n) + " larger than the remaining input");
    return n;
  }
  // LengthPrefixedString: UTF-8 bytes after a length of 7 bits per byte, at most 5 bytes.
  std::string String(const char* what) {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      // The sixth byte is refused before it is read, which also keeps the shift at 28 or less. As
      // an example, AC 02 gives 0x2C + (2 << 7) = 300.
      if (i == 5) Fail(std::string("bad length prefix of ") + what);
      uint8_t b = U8(what);
      length |= uint32_t(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (length > 0x7fffffffu || length > left())
      Fail(std::string("length ") + std::to_string(length) + " of " + what + " larger than the remaining input");
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return s;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Layout of a class, kept so that later ClassWithId records can reuse it. When typed is false,
// memberTypes holds defaults and each member is read as a record.
struct ClassMeta {
  std::string name;
  std::string library;
  std::vector<std::string> memberNames;
  std::vector<TypeInfo> memberTypes;
  bool typed = false;
};

// A reference still to be resolved. The slot is named by object index and position, not by
// pointer, because graph_.objects may reallocate as objects are added.
struct Pending {
  int owner;
  size_t slot;
  int32_t id;
};

// Serves a single stream: the id maps, the pending list and the value count build up during Run
// and are not reset.
class Reader {
 public:
  Reader(std::span<const uint8_t> bytes, Graph& graph, const ReadLimits& limits)
      : in_(bytes), graph_(graph), limits_(limits) {}

  // Bytes after MessageEnd are not looked at. A stream that stops without that record fails as
  // truncated in the next U8 call.
  void Run() {
    if (in_.U8("header") != kHeader) in_.Fail("stream does not start with a serialization header");
    int32_t rootId = in_.I32("header root id");
    in_.I32("header id");
    int32_t major = in_.I32("header version");
    int32_t minor = in_.I32("header version");
    if (major != 1 || minor != 0)
      in_.Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    for (;;) {
      uint8_t type = in_.U8("record");
      if (type == kMessageEnd) break;
      if (type == kLibrary) {
        ReadLibrary();
        continue;
      }
      if (!IsObjectRecord(type)) in_.Fail("unexpected " + RecordName(type) + " outside an object");
      ReadObject(type, 0);
    }
    // References may point forward, so they are resolved only now. Until this loop runs, their
    // slots hold the default null.
    for (const Pending& p : pending_) {
      auto found = ids_.find(p.id);
      if (found == ids_.end()) throw Fault("reference to missing object id " + std::to_string(p.id));
      graph_.objects[size_t(p.owner)].values[p.slot] = Value::Ref(found->second);
    }
    // The root is found by its id, so it need not be the first object in the stream.
    auto root = ids_.find(rootId);
    if (root == ids_.end()) throw Fault("root object id " + std::to_string(rootId) + " is not in the stream");
    graph_.root = root->second;
  }

 private:
  // Accepts codes 1 to 7 and 15 to 17; the values, references, nulls and libraries in between are
  // not objects.
  static bool IsObjectRecord(uint8_t t) {
    return (t >= kClassWithId && t <= kBinaryArray) || (t >= kArraySinglePrimitive && t <= kArraySingleString);
  }
  static std::string RecordName(uint8_t t) {
    static const char* names[] = {"header",
                                  "ClassWithId",
                                  "SystemClassWithMembers",
                                  "ClassWithMembers",
                                  "SystemClassWithMembersAndTypes",
                                  "ClassWithMembersAndTypes",
                                  "BinaryObjectString",
                                  "BinaryArray",
                                  "MemberPrimitiveTyped",
                                  "MemberReference",
                                  "ObjectNull",
                                  "MessageEnd",
                                  "BinaryLibrary",
                                  "ObjectNullMultiple256",
                                  "ObjectNullMultiple",
                                  "ArraySinglePrimitive",
                                  "ArraySingleObject",
                                  "ArraySingleString"};
    if (t < std::size(names)) return std::string(names[t]) + " record";
    if (t == kMethodCall || t == kMethodReturn) return "method call record";
    return "record type " + std::to_string(int(t));
  }

  void ReadLibrary() {
    int32_t id = in_.I32("library id");
    std::string name = in_.String("library name");
    libraries_[id] = std::move(name);
  }

  // A library record must come before its first use, unlike an object, which may be referenced
  // before it appears.
  const std::string& Library(int32_t id) {
    auto found = libraries_.find(id);
    if (found == libraries_.end()) in_.Fail("unknown library id " + std::to_string(id));
    return found->second;
  }

  PrimitiveType ReadPrimitiveCode(bool allowString) {
    uint8_t code = in_.U8("primitive type");
    if (!IsKnownPrimitive(code) || code == uint8_t(PrimitiveType::Null) ||
        (!allowString && code == uint8_t(PrimitiveType::String)))
      in_.Fail("bad primitive type " + std::to_string(int(code)));
    return PrimitiveType(code);
  }

  // Reads the detail that follows a type code. String, Object, ObjectArray and StringArray have
  // none, so the default case must not consume anything.
  void TypeAdditionalInfo(TypeInfo& t) {
    switch (t.binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: t.primitive = ReadPrimitiveCode(false); break;
      case BinaryType::SystemClass: t.className = in_.String("class name"); break;
      case BinaryType::Class:
        t.className = in_.String("class name");
        t.library = Library(in_.I32("library id"));
        break;
      default: break;
    }
  }

  BinaryType ReadBinaryType() {
    uint8_t code = in_.U8("member type");
    if (code > uint8_t(BinaryType::PrimitiveArray)) in_.Fail("bad member type " + std::to_string(int(code)));
    return BinaryType(code);
  }

  Value ReadPrimitive(PrimitiveType type) {
    switch (type) {
      case PrimitiveType::Char: {
        uint8_t lead = in_.U8("char");
        // The lead byte's high bits give the number of continuation bytes, and the mask below
        // strips them. For E2 82 AC, extra is 2 and the lead keeps 0x0F of E2, which is 2; then (2
        // << 6) | 2 = 130 and (130 << 6) | 0x2C = 0x20AC.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        if (extra < 0) in_.Fail("bad UTF-8 char");
        uint32_t cp = extra == 0 ? lead : lead & (0x3f >> extra);
        for (int i = 0; i < extra; ++i) {
          uint8_t b = in_.U8("char");
          if ((b & 0xc0) != 0x80) in_.Fail("bad UTF-8 char");
          cp = (cp << 6) | (b & 0x3f);
        }
        return Value::Primitive(type, cp);
      }
      case PrimitiveType::Decimal:
      case PrimitiveType::String: {
        Value v = Value::Primitive(type, 0);
        v.text = in_.String("primitive text");
        return v;
      }
      case PrimitiveType::Null: return Value::Null();
      default: {
        int size = PrimitiveSize(type);
        if (size == 0) in_.Fail("bad primitive type " + std::to_string(int(type)));
        return Value::Primitive(type, in_.Le(size, "primitive value"));
      }
    }
  }

  // Keeps a running total for the whole graph. Callers invoke it before they size a values vector,
  // so an excessive count is refused before that memory is allocated.
  void CountValues(size_t n) {
    values_ += n;
    if (values_ > limits_.maxValues) in_.Fail("more than " + std::to_string(limits_.maxValues) + " values");
  }

  // Objects of all kinds share one id space. The returned index stays valid as the graph grows,
  // whereas a reference to the stored object might not.
  int Register(int32_t id, Object object) {
    if (ids_.count(id)) in_.Fail("duplicate object id " + std::to_string(id));
    int index = graph_.Add(std::move(object));
    ids_[id] = index;
    return index;
  }

  // Reads one slot of `owner` (a member or array element) written as a record.
  // Returns how many slots it fills: more than one only for a run of nulls.
  size_t ReadSlot(int owner, size_t slot, size_t slotsLeft, int depth) {
    uint8_t type = in_.U8("record");
    // Library records may stand directly before an inline object, where NrbfWriter puts them; they
    // fill no slot.
    while (type == kLibrary) {
      ReadLibrary();
      type = in_.U8("record");
    }
    Value v;
    size_t filled = 1;
    switch (type) {
      case kObjectNull: break;
      case kObjectNullMultiple256:
      case kObjectNullMultiple: {
        bool isArray = graph_.objects[size_t(owner)].kind == Object::Kind::Array;
        size_t n = type == kObjectNullMultiple256 ? in_.U8("null count") : size_t(in_.Count("null count", 0));
        if (!isArray) in_.Fail("null run inside a class");
        // The upper bound keeps a run inside its array, and refusing zero ensures that each
        // successful call advances the caller by at least one slot.
        if (n == 0 || n > slotsLeft) in_.Fail("null run of " + std::to_string(n) + " beyond the array's end");
        // Nothing is stored, because resizing the values vector already made these slots null.
        return n;
      }
      case kMemberReference: pending_.push_back({owner, slot, in_.I32("reference id")}); return 1;
      case kMemberPrimitiveTyped: v = ReadPrimitive(ReadPrimitiveCode(false)); break;
      default:
        if (!IsObjectRecord(type)) in_.Fail("unexpected " + RecordName(type) + " as a value");
        v = Value::Ref(ReadObject(type, depth + 1));
        break;
    }
    // Looked up again by index: ReadObject may have added objects and moved the vector's storage,
    // which would leave an earlier reference dangling.
    graph_.objects[size_t(owner)].values[slot] = std::move(v);
    return filled;
  }

  int ReadObject(uint8_t type, int depth) {
    // Bounds the recursion and with it the stack. With maxDepth 64, levels 0 to 64 are accepted
    // and level 65 fails. Objects linked by references don't nest and are not limited here.
    if (depth > limits_.maxDepth) in_.Fail("objects nested deeper than " + std::to_string(limits_.maxDepth));
    switch (type) {
      case kObjectString: {
        int32_t id = in_.I32("object id");
        Object o;
        o.kind = Object::Kind::String;
        o.text = in_.String("string");
        return Register(id, std::move(o));
      }
      case kBinaryArray:
      case kArraySinglePrimitive:
      case kArraySingleObject:
      case kArraySingleString: return ReadArray(type, depth);
      default: return ReadClass(type, depth);
    }
  }

  int ReadClass(uint8_t type, int depth) {
    int32_t id = in_.I32("object id");
    const ClassMeta* found = nullptr;
    // This record carries just its own id and that of an earlier class record; names, types and
    // library all come from the stored layout.
    if (type == kClassWithId) {
      int32_t metaId = in_.I32("metadata id");
      auto it = metadata_.find(metaId);
      if (it == metadata_.end()) in_.Fail("ClassWithId refers to unknown metadata id " + std::to_string(metaId));
      found = &it->second;
    } else {
      ClassMeta fresh;
      fresh.name = in_.String("class name");
      // A member name takes at least its one-byte length prefix, so the count can be checked
      // against the input before anything is reserved for it.
      int32_t count = in_.Count("member count", 1);
      fresh.memberNames.reserve(size_t(count));
      for (int32_t i = 0; i < count; ++i) fresh.memberNames.push_back(in_.String("member name"));
      fresh.typed = type == kClassWithMembersAndTypes || type == kSystemClassWithMembersAndTypes;
      fresh.memberTypes.resize(size_t(count));
      if (fresh.typed) {
        // The stream holds all type codes first and then all details, so these loops can't be
        // merged without misreading it.
        for (auto& t : fresh.memberTypes) t.binary = ReadBinaryType();
        for (auto& t : fresh.memberTypes) TypeAdditionalInfo(t);
      }
      // The library id comes last in the record. System classes have none, and their library stays
      // empty.
      if (type == kClassWithMembers || type == kClassWithMembersAndTypes)
        fresh.library = Library(in_.I32("library id"));
      // Checked here because emplace would silently keep the older layout under the same id.
      if (metadata_.count(id)) in_.Fail("duplicate object id " + std::to_string(id));
      found = &metadata_.emplace(id, std::move(fresh)).first->second;
    }
    // Elements of an unordered_map keep their address while others are added.
    const ClassMeta& meta = *found;
    CountValues(meta.memberNames.size());
    Object o;
    o.kind = Object::Kind::Class;
    // Negative ids mark value types, the same convention NrbfWriter follows when it assigns them.
    o.valueType = id < 0;
    o.className = meta.name;
    o.library = meta.library;
    o.memberNames = meta.memberNames;
    o.memberTypes = meta.memberTypes;
    o.values.resize(meta.memberNames.size());
    // Registered before its members are read, because ReadSlot needs the owner's index; an object
    // therefore precedes those nested in it in the graph.
    int index = Register(id, std::move(o));
    for (size_t i = 0; i < meta.memberNames.size(); ++i) {
      const TypeInfo& t = meta.memberTypes[i];
      // A member declared primitive is stored as a bare value without a record code. All others,
      // including each member of an untyped class, start with one.
      if (meta.typed && t.binary == BinaryType::Primitive)
        graph_.objects[size_t(index)].values[i] = ReadPrimitive(t.primitive);
      else ReadSlot(index, i, 1, depth);
    }
    return index;
  }

  int ReadArray(uint8_t type, int depth) {
    int32_t id = in_.I32("object id");
    Object o;
    o.kind = Object::Kind::Array;
    o.valueType = false;
    size_t total = 0;
    if (type == kBinaryArray) {
      uint8_t shape = in_.U8("array shape");
      if (shape > uint8_t(ArrayShape::RectangularOffset)) in_.Fail("bad array shape " + std::to_string(int(shape)));
      o.shape = ArrayShape(shape);
      int32_t rank = in_.I32("array rank");
      // The rank has no minimum size check of its own, so this range also bounds the two loops
      // that follow.
      if (rank < 1 || rank > 32) in_.Fail("bad array rank " + std::to_string(rank));
      total = 1;
      for (int32_t i = 0; i < rank; ++i) {
        int32_t n = in_.Count("array length", 0);
        o.lengths.push_back(n);
        // Division keeps the product from overflowing. With a cap of 1048576 and lengths 2048 and
        // 1024, the second step compares 2048 with 1024 and fails. A zero length skips the
        // division and makes the total 0.
        if (n != 0 && total > limits_.maxValues / size_t(n))
          in_.Fail("array of more than " + std::to_string(limits_.maxValues) + " elements");
        total *= size_t(n);
      }
      // The three offset shapes have the highest codes, 3 to 5, so one comparison selects them.
      if (o.shape >= ArrayShape::SingleOffset)
        for (int32_t i = 0; i < rank; ++i) o.lowerBounds.push_back(in_.I32("array lower bound"));
      o.elementType.binary = ReadBinaryType();
      TypeAdditionalInfo(o.elementType);
    } else {
      int32_t n = in_.Count("array length", 0);
      o.lengths.push_back(n);
      total = size_t(n);
      if (type == kArraySinglePrimitive) {
        o.elementType = TypeInfo::Of(ReadPrimitiveCode(false));
      } else {
        o.elementType.binary = type == kArraySingleString ? BinaryType::String : BinaryType::Object;
      }
    }
    bool primitive = o.elementType.binary == BinaryType::Primitive;
    if (primitive) {
      int size = PrimitiveSize(o.elementType.primitive);
      // Checked before the vector is sized: 1000 Int32 elements need 4000 bytes left. Types of
      // variable size count as one byte each, their minimum. Other arrays get no such test, as a
      // short null run can fill many slots.
      if (total > in_.left() / size_t(size > 0 ? size : 1))
        in_.Fail("array of " + std::to_string(total) + " elements larger than the remaining input");
    }
    CountValues(total);
    o.values.resize(total);
    int index = Register(id, std::move(o));
    for (size_t i = 0; i < total;) {
      if (primitive) {
        graph_.objects[size_t(index)].values[i] = ReadPrimitive(graph_.objects[size_t(index)].elementType.primitive);
        ++i;
      } else {
        // A null run advances by several slots: at i = 2 of 10 a run of 5 continues at 7.
        i += ReadSlot(index, i, total - i, depth);
      }
    }
    return index;
  }

  Cursor in_;
  Graph& graph_;
  ReadLimits limits_;
  std::unordered_map<int32_t, int> ids_;
  std::unordered_map<int32_t, std::string> libraries_;
  std::unordered_map<int32_t, ClassMeta> metadata_;
  std::vector<Pending> pending_;
  size_t values_ = 0;
};

}  // namespace

bool Read(std::span<const uint8_t> bytes, Graph& out, std::string& error, const ReadLimits& limits) {
  out = Graph{};
  try {
    Reader(bytes, out, limits).Run();
    error.clear();
    return true;
  } catch (const Fault& fault) {
    // Discards the partly built graph, whose references may still be unresolved.
    out = Graph{};
    error = fault.what();
    return false;
  }
}

}  // namespace Engine::Nrbf
