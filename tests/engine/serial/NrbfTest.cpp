/*
 * Checks the NRBF reader and writer against each other, against streams spelled out byte by byte,
 * and against files written by a program run under Mono. Sample() builds the in-memory graph that
 * feeds the round trip, the peer comparison and the mutation test. A graph keeps its objects in
 * one list and links them by index, so the order in which objects are added is part of the data.
 * Several tests compare whole streams, so a change in the writer's choice or order of records
 * fails them even when the result would still read back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "tests/support/Mono.h"
#include "tests/support/NrbfBytes.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Engine::Nrbf;

using Bytes = TestSupport::NrbfBytes;

// A graph that uses most of what the writer can emit: a user class whose members
// are a primitive, a string met twice, a nested value type, a list-like system
// class with an object array holding nulls in runs, a cycle back to the root and a
// primitive array.
Graph Sample() {
  Graph g;
  Object root;
  root.className = "Profile";
  root.library = kGameLibrary;
  root.memberNames = {"level", "name", "alias", "pos", "items", "scores"};
  // Names, types and values are parallel lists: entry i of each describes the same member, so a
  // member has to be added to all three.
  root.memberTypes = {TypeInfo::Of(PrimitiveType::Int32),
                      {BinaryType::String},
                      {BinaryType::String},
                      TypeInfo::UserClass("Vec2", kGameLibrary),
                      {BinaryType::SystemClass, PrimitiveType::Int32, "System.Collections.Generic.List`1[[Item]]", ""},
                      {BinaryType::PrimitiveArray, PrimitiveType::Double, {}, {}}};
  // Each Ref is an index into g.objects, fixed by the order of the Add calls below: root 0, name
  // 1, pos 2, list 3, items 4, scores 5. Inserting an object in between shifts these numbers.
  root.values = {Value::Int32(7), Value::Ref(1), Value::Ref(1), Value::Ref(2), Value::Ref(3), Value::Ref(5)};
  g.root = g.Add(root);

  Object name;
  name.kind = Object::Kind::String;
  // The last letter takes two bytes in UTF-8, so a length prefix that counted characters (3)
  // instead of bytes (4) would be caught.
  name.text = "Zoë";
  g.Add(name);

  Object pos;
  pos.valueType = true;
  pos.className = "Vec2";
  pos.library = kGameLibrary;
  pos.memberNames = {"x", "c"};
  pos.memberTypes = {TypeInfo::Of(PrimitiveType::Single), TypeInfo::Of(PrimitiveType::Char)};
  // Primitive values are given as raw bits: 0x3fc00000 is the float 1.5, which the round trip
  // checks. The char lies outside ASCII and needs three bytes in UTF-8, so a writer that assumed
  // one byte would fail.
  pos.values = {Value::Primitive(PrimitiveType::Single, 0x3fc00000), Value::Primitive(PrimitiveType::Char, 0x4e2d)};
  g.Add(pos);

  Object list;
  list.className = "System.Collections.Generic.List`1[[Item]]";
  list.memberNames = {"_items", "_size", "_version"};
  list.memberTypes = {
      {BinaryType::ObjectArray}, TypeInfo::Of(PrimitiveType::Int32), TypeInfo::Of(PrimitiveType::Int32)};
  // The list says it holds 2 items while its array has 310 slots. The members of a system class
  // are plain data here, so the mismatch has to survive the round trip.
  list.values = {Value::Ref(4), Value::Int32(2), Value::Int32(3)};
  g.Add(list);

  Object items;
  items.kind = Object::Kind::Array;
  items.lengths = {310};
  items.elementType = {BinaryType::Object};
  // Slots start out null, and the three filled ones leave null runs of 1, 3, 1 and 302. The last
  // run does not fit a one-byte count, so it needs the long form of the null-run record.
  items.values.resize(310);
  items.values[1] = Value::Ref(0);  // back to the root
  // The element type is Object, so this number has to carry its own type in the stream, unlike the
  // doubles in scores.
  items.values[5] = Value::Int32(-9);
  items.values[7] = Value::Ref(1);
  g.Add(items);

  Object scores;
  scores.kind = Object::Kind::Array;
  scores.lengths = {3};
  scores.elementType = TypeInfo::Of(PrimitiveType::Double);
  scores.values = {Value::Primitive(PrimitiveType::Double, 0x3ff0000000000000),
                   Value::Primitive(PrimitiveType::Double, 0),
                   Value::Primitive(PrimitiveType::Double, 0xc000000000000000)};
  g.Add(scores);
  return g;
}

TEST(NrbfTest, WrittenGraphReadsBackAndWritesTheSameBytes) {
  std::vector<uint8_t> first = Write(Sample());
  Graph g;
  std::string error;
  ASSERT_TRUE(Read(first, g, error)) << error;
  const Object* root = g.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->className, "Profile");
  EXPECT_EQ(root->library, kGameLibrary);
  int64_t level = 0;
  ASSERT_TRUE(root->values[0].AsInt64(level));
  EXPECT_EQ(level, 7);
  // The string is one object, met twice.
  EXPECT_EQ(root->values[1].object, root->values[2].object);
  EXPECT_EQ(g.Target(root->values[1])->text, "Zoë");
  const Object* pos = g.Target(root->values[3]);
  ASSERT_NE(pos, nullptr);
  EXPECT_TRUE(pos->valueType);
  EXPECT_DOUBLE_EQ(pos->values[0].AsDouble(), 1.5);
  EXPECT_EQ(pos->values[1].bits, 0x4e2du);
  const Object* list = g.Target(root->values[4]);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->library.empty());
  const Object* items = g.Target(list->values[0]);
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->values.size(), 310u);
  // Comparing addresses shows that the cycle leads back to the same object and not to a copy of
  // it.
  EXPECT_EQ(g.Target(items->values[1]), root);
  int64_t minusNine = 0;
  EXPECT_TRUE(items->values[5].AsInt64(minusNine));
  EXPECT_EQ(minusNine, -9);
  EXPECT_TRUE(items->values[0].IsNull());
  EXPECT_TRUE(items->values[309].IsNull());
  EXPECT_DOUBLE_EQ(g.Target(root->values[5])->values[2].AsDouble(), -2.0);
  // Comparing bytes also covers what the checks above leave out, such as member types and the
  // list's own fields.
  EXPECT_EQ(Write(g), first);
}

// The Profile graph of GraphPeer.cs as the runtime builds it.
Graph PeerProfile() {
  Graph g = Sample();
  // The list stays at index 3 although nothing refers to it any more. Erasing it would shift the
  // array and the scores, which are still reached through Ref(4) and Ref(5).
  Object& root = g.objects[0];
  root.memberTypes[4] = {BinaryType::ObjectArray};
  root.values[4] = Value::Ref(4);  // the object array itself, no list around it
  return g;
}

// What the peer writes for one of its graphs; empty when it could not run.
std::vector<uint8_t> PeerBytes(const std::string& graph) {
  std::string error;
  // The file name matters: it gives the assembly its name, which BinaryFormatter writes into the
  // stream as the library of user classes.
  std::string exe = TestSupport::BuildMonoProgram(GRAPH_PEER_SOURCE, GRAPH_PEER_DIR, "Assembly-CSharp.exe", error);
  // ASSERT macros need a function returning void, so failures are recorded with EXPECT and the
  // empty result makes the caller's own ASSERT stop the test.
  EXPECT_FALSE(exe.empty()) << error;
  if (exe.empty()) return {};
  TestSupport::TempDir dir;
  int status = 0;
  std::string out =
      TestSupport::Shell("mono '" + exe + "' " + graph + " '" + (dir / "graph.bin").string() + "' 2>&1", status);
  EXPECT_EQ(status, 0) << out;
  std::ifstream in(dir / "graph.bin", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(NrbfPeerTest, WritesWhatMonosBinaryFormatterWrites) {
  if (!TestSupport::MonoAvailable()) GTEST_SKIP() << "mono (mono-mcs, mono-runtime) is not installed";
  std::vector<uint8_t> theirs = PeerBytes("profile");
  ASSERT_FALSE(theirs.empty());
  // The first comparison tests the writer on a graph built by hand, the second on a graph that
  // came from the reader. A failure in the second alone points at something Read lost or changed.
  EXPECT_EQ(Write(PeerProfile()), theirs);
  Graph g;
  std::string error;
  ASSERT_TRUE(Read(theirs, g, error)) << error;
  EXPECT_EQ(Write(g), theirs);
}

TEST(NrbfPeerTest, ReadsAndRewritesAListOfAUserClass) {
  if (!TestSupport::MonoAvailable()) GTEST_SKIP() << "mono (mono-mcs, mono-runtime) is not installed";
  std::vector<uint8_t> theirs = PeerBytes("list");
  ASSERT_FALSE(theirs.empty());
  Graph g;
  std::string error;
  ASSERT_TRUE(Read(theirs, g, error)) << error;
  const Object* list = g.Target(g.Root()->values[size_t(g.Root()->Member("tags"))]);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->library.empty());
  // The list itself is a system class with no library, but its item array is typed by a user class
  // and so names the game's library.
  EXPECT_EQ(list->memberTypes[0], TypeInfo::UserClass("Tag[]", kGameLibrary));
  int64_t size = 0;
  ASSERT_TRUE(list->values[size_t(list->Member("_size"))].AsInt64(size));
  ASSERT_EQ(size, 2);
  const Object* items = g.Target(list->values[size_t(list->Member("_items"))]);
  ASSERT_NE(items, nullptr);
  for (int i = 0; i < 2; ++i) {
    const Object* tag = g.Target(items->values[size_t(i)]);
    ASSERT_NE(tag, nullptr);
    int64_t n = 0;
    EXPECT_TRUE(tag->values[0].AsInt64(n));
    EXPECT_EQ(n, i + 1);
  }
  EXPECT_TRUE(items->values.back().IsNull());  // the list's spare capacity
  EXPECT_EQ(Write(g), theirs);
}

// Forms the writer never chooses but the format allows: records after the ones
// that refer to them, classes without member types, system classes, boxed
// primitives, string arrays, offsets and a library named in its short form.
TEST(NrbfTest, ReadsEveryFormTheFormatAllows) {
  Bytes f;
  f.Header(1);
  f.U8(17).I32(5).I32(2);                                                    // ArraySingleString id 5, 2 elements
  f.U8(6).I32(6).Str("a");                                                   //   BinaryObjectString
  f.U8(9).I32(6);                                                            //   MemberReference to it
  f.U8(12).I32(2).Str("Assembly-CSharp");                                    // BinaryLibrary, short name
  f.U8(3).I32(1).Str("Root").I32(3).Str("n").Str("arr").Str("grid").I32(2);  // ClassWithMembers
  // This class record carries no member types, so each value must be a complete record: 42 comes
  // with a record code and a type code in front.
  f.U8(8).U8(8).I32(42);                                                     //   n: MemberPrimitiveTyped Int32
  f.U8(9).I32(5);                                                            //   arr: MemberReference
  f.U8(9).I32(7);                                                            //   grid: forward MemberReference
  // After id 7 come the array kind, the rank 2, the lengths 2 and 1, then the lower bounds 10 and
  // 0. The lengths multiply to two elements, so exactly two records must follow the element type.
  f.U8(7)
      .I32(7)
      .U8(5)
      .I32(2)
      .I32(2)
      .I32(1)
      .I32(10)
      .I32(0)  // BinaryArray RectangularOffset 2x1
      .U8(3)
      .Str("System.Int32");                                  //   elements: SystemClass
  f.U8(2).I32(8).Str("System.Int32").I32(1).Str("m_value");  // SystemClassWithMembers
  f.U8(8).U8(8).I32(1);
  f.U8(10);  //   second element null
  f.U8(11);
  Graph g;
  std::string error;
  ASSERT_TRUE(Read(f.b, g, error)) << error;
  const Object* root = g.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->library, "Assembly-CSharp");
  int64_t n = 0;
  EXPECT_TRUE(root->values[0].AsInt64(n));
  EXPECT_EQ(n, 42);
  const Object* arr = g.Target(root->values[1]);
  ASSERT_NE(arr, nullptr);
  EXPECT_EQ(g.Target(arr->values[1])->text, "a");
  const Object* grid = g.Target(root->values[2]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->lengths, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(grid->lowerBounds, (std::vector<int32_t>{10, 0}));
  // A boxed Int32 written as a class stays an object with a class name; the reader does not turn
  // it into a plain primitive value.
  EXPECT_EQ(g.Target(grid->values[0])->className, "System.Int32");
  EXPECT_TRUE(grid->values[1].IsNull());
}

TEST(NrbfTest, RefusesBadStreamsWithAReason) {
  // Declares library id 2, which the class records in the cases below name as their own, so that
  // each fails for its intended reason and not for a missing library.
  auto classHead = [](Bytes& f) { f.Header(1).U8(12).I32(2).Str("L"); };
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  {
    Bytes f;
    f.U8(0).I32(1);
    cases.push_back({"truncated header", f, "truncated"});
  }
  {
    Bytes f;
    // The header is written out by hand to put 2 and 0 where the major and minor version belong.
    f.U8(0).I32(1).I32(-1).I32(2).I32(0).U8(11);
    cases.push_back({"version", f, "version 2.0"});
  }
  {
    Bytes f;
    f.Header(1).U8(21);
    cases.push_back({"method call", f, "method call record"});
  }
  {
    Bytes f;
    // A million Int32 values would need four million bytes, but four follow. The claimed length
    // has to be checked against the input that is left.
    f.Header(1).U8(15).I32(1).I32(1000000).U8(8).I32(0);
    cases.push_back({"primitive array longer than the input", f, "larger than the remaining input"});
  }
  {
    Bytes f;
    // A null-run record can fill many slots from a few bytes, so the remaining input cannot bound
    // an object array's length. That is why a separate cap exists.
    f.Header(1).U8(16).I32(1).I32(2000000000);
    cases.push_back({"object array over the cap", f, "values"});
  }
  {
    Bytes f;
    // The array has 3 slots and the run claims 4 nulls.
    f.Header(1).U8(16).I32(1).I32(3).U8(13).U8(4).U8(11);
    cases.push_back({"null run past the end", f, "beyond the array's end"});
  }
  {
    Bytes f;
    classHead(f);
    f.U8(5).I32(1).Str("C").I32(1).Str("m").U8(4).Str("T").I32(9).I32(2);
    cases.push_back({"unknown library", f, "unknown library id 9"});
  }
  {
    Bytes f;
    classHead(f);
    f.U8(5).I32(1).Str("C").I32(1).Str("m").U8(0).U8(4).I32(2);
    cases.push_back({"bad primitive code", f, "bad primitive type 4"});
  }
  {
    Bytes f;
    classHead(f);
    f.U8(5).I32(1).Str("C").I32(1).Str("m").U8(9).I32(2);
    cases.push_back({"bad member type", f, "bad member type 9"});
  }
  {
    Bytes f;
    classHead(f);
    // References may point forward, so an unknown id is not yet an error when it is met; it
    // becomes one when the stream ends without object 77.
    f.U8(5).I32(1).Str("C").I32(1).Str("m").U8(2).I32(2).U8(9).I32(77).U8(11);
    cases.push_back({"missing reference", f, "missing object id 77"});
  }
  {
    Bytes f;
    f.Header(1).U8(6).I32(1).Str("x").U8(6).I32(1).Str("y").U8(11);
    cases.push_back({"duplicate id", f, "duplicate object id 1"});
  }
  {
    Bytes f;
    f.Header(4).U8(6).I32(1).Str("x").U8(11);
    cases.push_back({"missing root", f, "root object id 4"});
  }
  {
    Bytes f;
    f.Header(1).U8(1).I32(1).I32(3);
    cases.push_back({"ClassWithId without metadata", f, "unknown metadata id 3"});
  }
  {
    Bytes f;
    // Each length byte carries seven bits and a continue flag. Five bytes are enough for a 32-bit
    // length, so a fifth byte that still asks for more is refused.
    f.Header(1).U8(6).I32(1).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(1);
    cases.push_back({"six-byte length", f, "bad length prefix"});
  }
  {
    // Objects inside objects, each an untyped system class holding the next.
    Bytes f;
    f.Header(1);
    // Each level gets its own id, so the duplicate check cannot fire first. The stream stops
    // without closing any level, so a reader with no depth limit would report truncation instead.
    for (int i = 0; i < 100; ++i) f.U8(2).I32(-1 - i).Str("S").I32(1).Str("m");
    cases.push_back({"nesting", f, "nested deeper"});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graph g;
    std::string error;
    EXPECT_FALSE(Read(c.bytes.b, g, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // A failed read must leave no half-built graph behind for the caller.
    EXPECT_TRUE(g.objects.empty());
  }
}

// Random mutations of a stream with every record kind the writer emits.
TEST(NrbfTest, MutatedStreamsFailCleanly) {
  const std::vector<uint8_t> good = Write(Sample());
  // The fixed seed makes each run produce the same mutations, so a failing round can be repeated.
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = good;
    // Each round makes one to three edits. About one in four cuts the stream at a random position,
    // the others overwrite one byte.
    for (int e = 0, n = 1 + int(rng() % 3); e < n; ++e) {
      size_t at = rng() % bytes.size();
      if (rng() % 4 == 0) bytes.resize(at);
      else bytes[at] = uint8_t(rng());
      // A cut at position 0 leaves nothing to edit, and the next pass would take a remainder by
      // zero.
      if (bytes.empty()) break;
    }
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    Graph g;
    std::string error;
    // Some mutations still give a readable stream, for example a changed digit in a number, so
    // success is accepted. A refusal has to come with a reason.
    if (!Read(std::span<const uint8_t>(exact.get(), bytes.size()), g, error)) {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
