#include "game/meta/UnlockFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/serial/NrbfReader.h"
#include "tests/support/Mono.h"
#include "tests/support/NrbfBytes.h"
#include "tests/support/TempDir.h"

namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using S = UnlockableState;
namespace fs = std::filesystem;

using Bytes = TestSupport::NrbfBytes;

UnlockFiles::Record KnownStates() {
  UnlockFiles::Record r{};  // entries 4..99 stay Default
  r[0] = S::Unlocked;
  r[1] = S::Used;
  r[2] = S::Locked;
  r[3] = S::Locked;
  return r;
}

// skin.data for KnownStates(), from the published record layouts.
std::vector<uint8_t> SkinFixture() {
  const std::string library = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  Bytes f;
  // SerializationHeaderRecord
  f.U8(0x00)    // RecordTypeEnum: SerializedStreamHeader
      .I32(1)   // RootId: the record object
      .I32(-1)  // HeaderId
      .I32(1)   // MajorVersion
      .I32(0);  // MinorVersion
  // BinaryLibrary
  f.U8(0x0C)   // RecordTypeEnum: BinaryLibrary
      .I32(2)  // LibraryId
      .Str(library);
  // ClassWithMembersAndTypes: the SkinUnlockData object
  f.U8(0x05)                     // RecordTypeEnum: ClassWithMembersAndTypes
      .I32(1)                    // ClassInfo.ObjectId
      .Str("SkinUnlockData")     // ClassInfo.Name
      .I32(1)                    // ClassInfo.MemberCount
      .Str("state")              // ClassInfo.MemberNames[0]
      .U8(0x04)                  // MemberTypeInfo.BinaryTypeEnums[0]: Class
      .Str("UnlockableState[]")  // AdditionalInfos[0]: ClassTypeInfo.TypeName
      .I32(2)                    // AdditionalInfos[0]: ClassTypeInfo.LibraryId
      .I32(2);                   // LibraryId of the class
  // MemberReference: the value of `state`
  f.U8(0x09)    // RecordTypeEnum: MemberReference
      .I32(3);  // IdRef: the array below
  // BinaryArray: the state array
  f.U8(0x07)                   // RecordTypeEnum: BinaryArray
      .I32(3)                  // ObjectId
      .U8(0x00)                // BinaryArrayTypeEnum: Single
      .I32(1)                  // Rank
      .I32(100)                // Lengths[0]
      .U8(0x04)                // TypeEnum: Class
      .Str("UnlockableState")  // AdditionalTypeInfo: ClassTypeInfo.TypeName
      .I32(2);                 // AdditionalTypeInfo: ClassTypeInfo.LibraryId
  // Element 0: a boxed enum, a value type, so inline with a negative id, and the
  // first object of its class, so with its member list.
  f.U8(0x05)                   // RecordTypeEnum: ClassWithMembersAndTypes
      .I32(-4)                 // ClassInfo.ObjectId
      .Str("UnlockableState")  // ClassInfo.Name
      .I32(1)                  // ClassInfo.MemberCount
      .Str("value__")          // ClassInfo.MemberNames[0]
      .U8(0x00)                // MemberTypeInfo.BinaryTypeEnums[0]: Primitive
      .U8(0x08)                // AdditionalInfos[0]: PrimitiveTypeEnum Int32
      .I32(2)                  // LibraryId
      .I32(2);                 // value__ = Unlocked
  const UnlockFiles::Record states = KnownStates();
  // Elements 1..99: ClassWithId, reusing the metadata of object -4.
  for (int i = 1; i < 100; ++i) {
    f.U8(0x01)                             // RecordTypeEnum: ClassWithId
        .I32(-4 - i)                       // ObjectId
        .I32(-4)                           // MetadataId
        .I32(int32_t(states[size_t(i)]));  // value__
  }
  f.U8(0x0B);  // RecordTypeEnum: MessageEnd
  return f.b;
}

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(UnlockFilesTest, WriterReproducesTheFixtureAndTheReaderTakesItBack) {
  std::vector<uint8_t> fixture = SkinFixture();
  ASSERT_EQ(fixture.size(), 1521u);
  EXPECT_EQ(UnlockFiles::Encode(UnlockList::Skins, KnownStates()), fixture);
  UnlockFiles::Record back{};
  std::string error;
  ASSERT_TRUE(UnlockFiles::Decode(UnlockList::Skins, fixture, back, error)) << error;
  EXPECT_EQ(back, KnownStates());
}

TEST(UnlockFilesTest, EachListWritesItsOwnClass) {
  UnlockFiles::Record r = KnownStates();
  for (UnlockList list : {UnlockList::Skins, UnlockList::Bricks, UnlockList::Colors}) {
    auto bytes = UnlockFiles::Encode(list, r);
    UnlockFiles::Record back{};
    std::string error;
    ASSERT_TRUE(UnlockFiles::Decode(list, bytes, back, error)) << error;
    EXPECT_EQ(back, r);
    UnlockList other = list == UnlockList::Skins ? UnlockList::Colors : UnlockList::Skins;
    EXPECT_FALSE(UnlockFiles::Decode(other, bytes, back, error));
    EXPECT_NE(error.find(UnlockFiles::ClassName(list)), std::string::npos) << error;
  }
}

// Replaces the first occurrence of `from` (a length-prefixed string) by `to`.
std::vector<uint8_t> Rename(std::vector<uint8_t> bytes, const std::string& from, const std::string& to) {
  std::vector<uint8_t> needle{uint8_t(from.size())};
  needle.insert(needle.end(), from.begin(), from.end());
  auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
  EXPECT_NE(at, bytes.end()) << from;
  std::vector<uint8_t> with{uint8_t(to.size())};
  with.insert(with.end(), to.begin(), to.end());
  at = bytes.erase(at, at + ptrdiff_t(needle.size()));
  bytes.insert(at, with.begin(), with.end());
  return bytes;
}

TEST(UnlockFilesTest, ShortLibraryNameIsAccepted) {
  auto bytes = Rename(SkinFixture(), "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
                      "Assembly-CSharp");
  UnlockFiles::Record back{};
  std::string error;
  ASSERT_TRUE(UnlockFiles::Decode(UnlockList::Skins, bytes, back, error)) << error;
  EXPECT_EQ(back, KnownStates());
}

class UnlockFilesOnDisk : public ::testing::Test {
 protected:
  TestSupport::TempDir dir;
  std::string Folder() const { return dir.str(); }
  void SaveAll(const std::vector<S>& states) {
    for (UnlockList l : {UnlockList::Skins, UnlockList::Bricks, UnlockList::Colors})
      ASSERT_TRUE(UnlockFiles::Save(l, Folder(), states));
  }
};

TEST_F(UnlockFilesOnDisk, MissingFileGivesDefaultsAndSaysSo) {
  LogCapture log;
  std::vector<S> states;
  EXPECT_EQ(UnlockFiles::Load(UnlockList::Bricks, Folder(), 5, states), UnlockFiles::LoadOutcome::Missing);
  EXPECT_EQ(states, (std::vector<S>{S::Used, S::Locked, S::Locked, S::Locked, S::Locked}));
  EXPECT_EQ(log.Count("Brick Save File Not Found: " + Folder() + "/brick.data"), 1);
}

TEST_F(UnlockFilesOnDisk, SaveAndLoadKeepStatesAndMendTheUsedItem) {
  struct Case {
    const char* name;
    std::vector<S> saved;
    std::vector<S> loaded;
  };
  const std::vector<Case> cases = {
      {"plain", {S::Unlocked, S::Used, S::Locked}, {S::Unlocked, S::Used, S::Locked}},
      // A list that grew since the file was written: new entries are Default.
      {"grown list", {S::Used, S::Unlocked}, {S::Used, S::Unlocked, S::Locked, S::Locked}},
      {"no used item", {S::Unlocked, S::Locked, S::Unlocked}, {S::Used, S::Locked, S::Unlocked}},
      {"two used items", {S::Locked, S::Used, S::Used}, {S::Locked, S::Used, S::Unlocked}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(UnlockFiles::Save(UnlockList::Colors, Folder(), c.saved));
    std::vector<S> states;
    EXPECT_EQ(UnlockFiles::Load(UnlockList::Colors, Folder(), int(c.loaded.size()), states),
              UnlockFiles::LoadOutcome::Loaded);
    EXPECT_EQ(states, c.loaded);
  }
  EXPECT_FALSE(fs::exists(Folder() + "/color.data.tmp"));
}

// Each damage logs one line and gives that list its defaults; the other files stay
// as they were.
TEST_F(UnlockFilesOnDisk, DamagedFileGivesDefaultsWithoutTouchingTheOthers) {
  const std::vector<S> owned = {S::Unlocked, S::Unlocked, S::Used};
  const std::vector<uint8_t> good = UnlockFiles::Encode(UnlockList::Skins, KnownStates());
  std::vector<uint8_t> shortArray = good;
  shortArray[165] = 99;  // BinaryArray Lengths[0]: the record starts at byte 155
  std::vector<uint8_t> hugeName = good;
  hugeName[98] = 0xff;  // class name length prefix: a five-byte length far past the end
  hugeName.insert(hugeName.begin() + 99, {0xff, 0xff, 0xff, 0x07});
  std::vector<uint8_t> badRecord = good;
  badRecord[150] = 0x2a;  // the MemberReference record's type
  std::mt19937 rng(7);
  std::vector<uint8_t> random(1521);
  for (auto& b : random) b = uint8_t(rng());
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"truncated", {good.begin(), good.begin() + 700}, "truncated"},
      {"empty", {}, "truncated"},
      {"wrong class name", Rename(good, "SkinUnlockData", "SkinUnlockDatum"), "class 'SkinUnlockDatum'"},
      {"wrong member name", Rename(good, "state", "states"), "no member 'state'"},
      {"wrong array length", shortArray, "holds 99 entries"},
      {"huge length field", hugeName, "larger than the remaining input"},
      {"wrong record type", badRecord, "record type 42"},
      {"random bytes", random, "serialization header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveAll(owned);
    auto bricksBefore = ReadBytes(dir / "brick.data");
    auto colorsBefore = ReadBytes(dir / "color.data");
    WriteBytes(dir / "skin.data", c.bytes);
    LogCapture log;
    std::vector<S> states;
    EXPECT_EQ(UnlockFiles::Load(UnlockList::Skins, Folder(), 3, states), UnlockFiles::LoadOutcome::Damaged);
    EXPECT_EQ(states, (std::vector<S>{S::Used, S::Locked, S::Locked}));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("skin.data is damaged"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(c.reason), std::string::npos) << log.Lines()[0].text;
    EXPECT_EQ(ReadBytes(dir / "brick.data"), bricksBefore);
    EXPECT_EQ(ReadBytes(dir / "color.data"), colorsBefore);
    std::vector<S> other;
    EXPECT_EQ(UnlockFiles::Load(UnlockList::Bricks, Folder(), 3, other), UnlockFiles::LoadOutcome::Loaded);
    EXPECT_EQ(other, owned);
  }
}

TEST_F(UnlockFilesOnDisk, UnwritableFileLogsAndKeepsTheOldFile) {
  ASSERT_TRUE(UnlockFiles::Save(UnlockList::Skins, Folder(), std::vector<S>{S::Unlocked, S::Used}));
  auto before = ReadBytes(dir / "skin.data");
  // A read-only folder stops everyone but root; a folder in the temporary file's
  // place stops root too.
  fs::create_directory(dir / "skin.data.tmp");
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  LogCapture log;
  EXPECT_FALSE(UnlockFiles::Save(UnlockList::Skins, Folder(), std::vector<S>{S::Used, S::Unlocked}));
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(log.Count(LogLevel::Error, "skin.data not written"), 1);
  EXPECT_EQ(ReadBytes(dir / "skin.data"), before);
  std::vector<S> states;
  EXPECT_EQ(UnlockFiles::Load(UnlockList::Skins, Folder(), 2, states), UnlockFiles::LoadOutcome::Loaded);
  EXPECT_EQ(states, (std::vector<S>{S::Unlocked, S::Used}));
}

// Other serializers (or another runtime version) may store the enum array as a
// plain Int32 array, box each entry as a typed primitive, omit member types, or put
// the array before the record that refers to it. All of them read.
TEST(UnlockFilesTest, ReadsOtherLayoutsOfTheSameRecord) {
  const UnlockFiles::Record r = KnownStates();
  auto header = [](Bytes& f) { f.U8(0x00).I32(1).I32(-1).I32(1).I32(0); };
  std::vector<std::pair<const char*, Bytes>> layouts;
  {
    Bytes f;  // ArraySinglePrimitive of Int32 before an untyped record, short library name
    header(f);
    f.U8(0x0F).I32(3).I32(100).U8(0x08);  // ArraySinglePrimitive id 3, 100 x Int32
    for (S s : r) f.I32(int32_t(s));
    f.U8(0x0C).I32(2).Str("Assembly-CSharp");                            // BinaryLibrary
    f.U8(0x03).I32(1).Str("SkinUnlockData").I32(1).Str("state").I32(2);  // ClassWithMembers
    f.U8(0x09).I32(3);                                                   // MemberReference
    f.U8(0x0B);
    layouts.push_back({"primitive array first", f});
  }
  {
    Bytes f;  // typed record whose array is an object array of boxed Int32 values
    header(f);
    f.U8(0x0C).I32(2).Str("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    f.U8(0x05).I32(1).Str("SkinUnlockData").I32(1).Str("state").U8(0x05).I32(2);  // member type ObjectArray
    f.U8(0x10).I32(3).I32(100);                                                   // ArraySingleObject written inline
    for (size_t i = 0; i < r.size();) {
      if (r[i] == S::Default) {  // the tail of Default entries as one null run
        size_t run = r.size() - i;
        f.U8(0x0D).U8(uint8_t(run));
        i += run;
        continue;
      }
      f.U8(0x08).U8(0x08).I32(int32_t(r[i++]));  // MemberPrimitiveTyped Int32
    }
    f.U8(0x0B);
    layouts.push_back({"boxed entries", f});
  }
  for (auto& [name, f] : layouts) {
    SCOPED_TRACE(name);
    UnlockFiles::Record back{};
    std::string error;
    ASSERT_TRUE(UnlockFiles::Decode(UnlockList::Skins, f.b, back, error)) << error;
    EXPECT_EQ(back, r);
  }
}

TEST_F(UnlockFilesOnDisk, SaveIntoAMissingFolderFailsCleanly) {
  LogCapture log;
  EXPECT_FALSE(UnlockFiles::Save(UnlockList::Bricks, Folder() + "/nowhere", std::vector<S>{S::Used}));
  EXPECT_EQ(log.Count(LogLevel::Error, "brick.data not written"), 1);
}

// Mutations of a valid file: flipped, replaced, inserted and deleted bytes and
// cut tails. The reader must fail cleanly or decode; the sanitizer build catches
// any read outside the buffer.
TEST(UnlockFilesTest, MutatedFilesNeverCrashTheReader) {
  const std::vector<uint8_t> good = SkinFixture();
  std::mt19937 rng(20261223);
  int decoded = 0;
  const Engine::LogLevel level = Engine::Log::GetLevel();
  Engine::Log::SetLevel(LogLevel::Error);  // mutated state values each warn
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint8_t> bytes = good;
    int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      size_t at = rng() % bytes.size();
      switch (rng() % 5) {
        case 0: bytes[at] ^= uint8_t(1u << (rng() % 8)); break;
        case 1: bytes[at] = uint8_t(rng()); break;
        case 2: bytes.insert(bytes.begin() + ptrdiff_t(at), uint8_t(rng())); break;
        case 3: bytes.erase(bytes.begin() + ptrdiff_t(at)); break;
        case 4: bytes.resize(at); break;
      }
    }
    // Exact-size heap copy so an over-read leaves the allocation.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    UnlockFiles::Record back{};
    std::string error;
    if (UnlockFiles::Decode(UnlockList::Skins, std::span<const uint8_t>(exact.get(), bytes.size()), back, error))
      ++decoded;
    else EXPECT_FALSE(error.empty());
  }
  Engine::Log::SetLevel(level);
  // Some mutations only change a state value; the rest must have been refused.
  EXPECT_GT(decoded, 0);
  EXPECT_LT(decoded, 4000);
}

// ---- Peer: Debian's mono runtime and its BinaryFormatter ----

using TestSupport::Shell;

// Builds the peer once per run; empty when mono is not installed.
const std::string& PeerExe() {
  static const std::string exe = [] {
    if (!TestSupport::MonoAvailable()) return std::string();
    std::string error;
    std::string path = TestSupport::BuildMonoProgram(UNLOCK_PEER_SOURCE, UNLOCK_PEER_DIR, "Assembly-CSharp.exe", error);
    EXPECT_FALSE(path.empty()) << error;
    return path;
  }();
  return exe;
}

std::string Csv(const UnlockFiles::Record& r) {
  std::string s;
  for (size_t i = 0; i < r.size(); ++i) s += (i ? "," : "") + std::to_string(int(r[i]));
  return s;
}

UnlockFiles::Record MixedStates(int seed) {
  std::mt19937 rng{uint32_t(seed)};
  UnlockFiles::Record r{};
  for (auto& s : r) s = S(rng() % 4);
  return r;
}

const char* PeerName(UnlockList l) {
  return l == UnlockList::Skins ? "Skin" : l == UnlockList::Bricks ? "Brick" : "Color";
}

TEST(UnlockFilesPeerTest, MonoReadsWhatWeWrite) {
  if (PeerExe().empty()) GTEST_SKIP() << "mono (mono-mcs, mono-runtime) is not installed";
  TestSupport::TempDir dir;
  int seed = 1;
  for (UnlockList list : {UnlockList::Skins, UnlockList::Bricks, UnlockList::Colors}) {
    UnlockFiles::Record r = MixedStates(seed++);
    WriteBytes(dir / "out.data", UnlockFiles::Encode(list, r));
    int status = 0;
    std::string out = Shell("mono '" + PeerExe() + "' read '" + (dir / "out.data").string() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, std::string(UnlockFiles::ClassName(list)) + "\n" + Csv(r) + "\n");
  }
}

TEST(UnlockFilesPeerTest, WeReadWhatMonoWritesByteForByte) {
  if (PeerExe().empty()) GTEST_SKIP() << "mono (mono-mcs, mono-runtime) is not installed";
  TestSupport::TempDir dir;
  int seed = 10;
  for (UnlockList list : {UnlockList::Skins, UnlockList::Bricks, UnlockList::Colors}) {
    UnlockFiles::Record r = MixedStates(seed++);
    fs::path file = dir / UnlockFiles::FileName(list);
    int status = 0;
    std::string out = Shell(std::string("mono '") + PeerExe() + "' write " + PeerName(list) + " '" + file.string() +
                                "' " + Csv(r) + " 2>&1",
                            status);
    ASSERT_EQ(status, 0) << out;
    std::vector<uint8_t> bytes = ReadBytes(file);
    UnlockFiles::Record back{};
    std::string error;
    ASSERT_TRUE(UnlockFiles::Decode(list, bytes, back, error)) << error;
    EXPECT_EQ(back, r);
    // The runtime's bytes are ours.
    EXPECT_EQ(bytes, UnlockFiles::Encode(list, r));
    std::vector<S> states;
    EXPECT_EQ(UnlockFiles::Load(list, dir.str(), 100, states), UnlockFiles::LoadOutcome::Loaded);
  }
}

}  // namespace
