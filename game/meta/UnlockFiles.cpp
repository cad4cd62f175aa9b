/*
 * Stores the item states of each shop list in a small binary record and reads them back. Saving
 * copies the states into a 100-entry record, encodes it through a prebuilt object graph, and
 * replaces the file by way of a temporary one. Loading checks the size, decodes and validates the
 * graph, then normalises the states so that a list with items has exactly one used item. Any
 * failure on the way ends in defaults, never in half-read states.
 */
#include "game/meta/UnlockFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"

namespace UnlockFiles {
namespace {

namespace Nrbf = Engine::Nrbf;

constexpr const char* kStateMember = "state";
constexpr const char* kStateType = "UnlockableState";
constexpr const char* kStateArrayType = "UnlockableState[]";
constexpr const char* kEnumValueMember = "value__";  // the runtime's name for an enum's value
// A record file is about 1.5 KB; anything far larger is not one.
constexpr std::uintmax_t kMaxFileSize = 1 << 20;

const char* Label(UnlockList list) {
  switch (list) {
    case UnlockList::Skins: return "Skin";
    case UnlockList::Bricks: return "Brick";
    case UnlockList::Colors: return "Color";
  }
  return "?";
}

// The state an entry holds: an enum object (its value__ member), or a bare integer
// as other serializers write an enum array.
bool EntryValue(const Nrbf::Graph& graph, const Nrbf::Value& v, int64_t& out) {
  // A null entry counts as state 0.
  if (v.IsNull()) {
    out = 0;
    return true;
  }
  if (v.AsInt64(out)) return true;
  const Nrbf::Object* o = graph.Target(v);
  // An enum object carries exactly one member; anything with more, or another kind of object, is
  // not a state.
  if (!o || o->kind != Nrbf::Object::Kind::Class || o->values.size() != 1) return false;
  int m = o->Member(kEnumValueMember);
  // With a single value the member can only sit at index 0; a negative index means the name was
  // not found.
  return m == 0 && o->values[0].AsInt64(out);
}

}  // namespace

const char* FileName(UnlockList list) {
  switch (list) {
    case UnlockList::Skins: return "skin.data";
    case UnlockList::Bricks: return "brick.data";
    case UnlockList::Colors: return "color.data";
  }
  return "";
}

const char* ClassName(UnlockList list) {
  switch (list) {
    case UnlockList::Skins: return "SkinUnlockData";
    case UnlockList::Bricks: return "BrickUnlockData";
    case UnlockList::Colors: return "ColorUnlockData";
  }
  return "";
}

std::string PathIn(const std::string& folder, UnlockList list) { return folder + "/" + FileName(list); }

// The graph BinaryFormatter builds for a record: the record, its array, and one
// boxed enum per entry (a value type, so written inline).
Nrbf::Graph RecordGraph(UnlockList list) {
  Nrbf::Graph graph;
  // One record, one array and 100 entries: 102 objects.
  graph.objects.reserve(2 + kCapacity);
  Nrbf::Object root;
  root.className = ClassName(list);
  root.library = Nrbf::kGameLibrary;
  root.memberNames = {kStateMember};
  root.memberTypes = {Nrbf::TypeInfo::UserClass(kStateArrayType, Nrbf::kGameLibrary)};
  // References are positions in graph.objects: the record is 0, the array 1, the entries 2 to 101.
  // They are written before their targets exist, so the order of the Add calls below must not
  // change. Encode relies on the same layout.
  root.values = {Nrbf::Value::Ref(1)};
  graph.root = graph.Add(std::move(root));

  Nrbf::Object array;
  array.kind = Nrbf::Object::Kind::Array;
  array.lengths = {kCapacity};
  array.elementType = Nrbf::TypeInfo::UserClass(kStateType, Nrbf::kGameLibrary);
  for (int i = 0; i < kCapacity; ++i) array.values.push_back(Nrbf::Value::Ref(2 + i));
  graph.Add(std::move(array));

  for (int i = 0; i < kCapacity; ++i) {
    Nrbf::Object entry;
    entry.valueType = true;
    entry.className = kStateType;
    entry.library = Nrbf::kGameLibrary;
    entry.memberNames = {kEnumValueMember};
    entry.memberTypes = {Nrbf::TypeInfo::Of(Nrbf::PrimitiveType::Int32)};
    entry.values = {Nrbf::Value::Int32(0)};
    graph.Add(std::move(entry));
  }
  return graph;
}

void Encode(UnlockList list, const Record& record, std::vector<uint8_t>& out) {
  // Built once per list (saves run on the main thread); a save only sets the values.
  static std::array<Nrbf::Graph, 3> graphs = {RecordGraph(UnlockList::Skins), RecordGraph(UnlockList::Bricks),
                                              RecordGraph(UnlockList::Colors)};
  // The list's numeric value is the index, so the order of the graphs above has to follow the
  // order of the enum.
  Nrbf::Graph& graph = graphs[size_t(list)];
  // All 100 entries are set each time, so nothing of an earlier save stays in the reused graph.
  for (int i = 0; i < kCapacity; ++i)
    graph.objects[size_t(2 + i)].values[0] = Nrbf::Value::Int32(int32_t(record[size_t(i)]));
  Nrbf::Write(graph, out);
}

std::vector<uint8_t> Encode(UnlockList list, const Record& record) {
  std::vector<uint8_t> out;
  Encode(list, record, out);
  return out;
}

// Checks go from the outside in: root class, library, member, array shape, entries. The record is
// filled as entries are read, so after a false return it may be partly written and must not be
// used.
bool Decode(UnlockList list, std::span<const uint8_t> bytes, Record& record, std::string& error) {
  Nrbf::Graph graph;
  if (!Nrbf::Read(bytes, graph, error)) return false;
  const Nrbf::Object* root = graph.Root();
  if (!root || root->kind != Nrbf::Object::Kind::Class) {
    error = "the root object is not a class";
    return false;
  }
  if (root->className != ClassName(list)) {
    error = "record of class '" + root->className + "', expected '" + ClassName(list) + "'";
    return false;
  }
  if (!Nrbf::SameAssembly(root->library, Nrbf::kGameLibraryShort)) {
    error = "record from library '" + root->library + "', expected '" + Nrbf::kGameLibraryShort + "'";
    return false;
  }
  int member = root->Member(kStateMember);
  if (member < 0) {
    error = std::string("record has no member '") + kStateMember + "'";
    return false;
  }
  const Nrbf::Object* array = graph.Target(root->values[size_t(member)]);
  // The single dimension is tested on its own because a 10 by 10 array would also hold 100 values
  // and pass the count check below.
  if (!array || array->kind != Nrbf::Object::Kind::Array || array->lengths.size() != 1) {
    error = std::string("member '") + kStateMember + "' is not an array";
    return false;
  }
  if (array->values.size() != size_t(kCapacity)) {
    error =
        "state array holds " + std::to_string(array->values.size()) + " entries, expected " + std::to_string(kCapacity);
    return false;
  }
  int unknown = 0;
  for (int i = 0; i < kCapacity; ++i) {
    int64_t v = 0;
    if (!EntryValue(graph, array->values[size_t(i)], v)) {
      error = "state entry " + std::to_string(i) + " is not a state value";
      return false;
    }
    // A value out of range costs that one item, not the whole file. The test treats Locked as the
    // highest state, so a new state numbered above it would be read as Locked.
    if (v < 0 || v > int64_t(UnlockableState::Locked)) {
      ++unknown;
      v = int64_t(UnlockableState::Locked);
    }
    record[size_t(i)] = UnlockableState(v);
  }
  if (unknown > 0)
    Engine::Log::Warning(Engine::Cat(Label(list), " save file: ", unknown, " unknown state values read as Locked"));
  return true;
}

std::vector<UnlockableState> Defaults(int itemCount) {
  // A negative count would become a huge size when converted, so it is raised to 0 and gives an
  // empty list.
  std::vector<UnlockableState> states(size_t(std::max(itemCount, 0)), UnlockableState::Locked);
  if (!states.empty()) states[0] = UnlockableState::Used;
  return states;
}

LoadOutcome Load(UnlockList list, const std::string& folder, int itemCount, std::vector<UnlockableState>& states) {
  // 130 items become 100 and -5 becomes 0, which keeps the record indexing below in bounds.
  itemCount = std::clamp(itemCount, 0, kCapacity);
  const std::string path = PathIn(folder, list);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    Engine::Log::Info(Engine::Cat(Label(list), " Save File Not Found: ", path));
    states = Defaults(itemCount);
    return LoadOutcome::Missing;
  }
  std::string error;
  Record record{};
  std::vector<uint8_t> bytes;
  // The size is asked for first, so that a file over 1,048,576 bytes is turned away before memory
  // is set aside for it.
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read it: " + ec.message();
  } else if (size > kMaxFileSize) {
    error = std::to_string(size) + " bytes is far too large for an unlock record";
  } else {
    std::ifstream in(path, std::ios::binary);
    bytes.resize(size_t(size));
    // This fails both when the file did not open and when it gave fewer bytes than its size
    // promised.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) error = "cannot read it";
  }
  // Decode's result is judged by the error text alone, so every failing path in it has to set a
  // reason.
  if (error.empty()) Decode(list, bytes, record, error);
  if (!error.empty()) {
    // Loading writes nothing: the damaged file stays on disk until the next Save replaces it.
    Engine::Log::Error(Engine::Cat(Label(list), " save file ", path, " is damaged (", error, "); using defaults"));
    states = Defaults(itemCount);
    return LoadOutcome::Damaged;
  }
  states.assign(size_t(itemCount), UnlockableState::Locked);
  bool used = false;
  for (int i = 0; i < itemCount; ++i) {
    UnlockableState s = record[size_t(i)];
    // Save leaves entries past its list at Default. A file saved with 12 items and loaded with 15
    // therefore gives items 12 to 14 as Locked.
    if (s == UnlockableState::Default) s = UnlockableState::Locked;
    // One used item per list: a second one stays owned.
    if (s == UnlockableState::Used) {
      // Used, Locked, Used loads as Used, Locked, Unlocked.
      if (used) s = UnlockableState::Unlocked;
      used = true;
    }
    states[size_t(i)] = s;
  }
  // Item 0 becomes used even if the file had it locked, so a list with items always has something
  // selected.
  if (!used && itemCount > 0) states[0] = UnlockableState::Used;
  return LoadOutcome::Loaded;
}

bool Save(UnlockList list, const std::string& folder, std::span<const UnlockableState> states) {
  Record record{};
  // Bounded on both sides: a short list leaves the rest at Default, and states past the hundredth
  // are not stored.
  for (size_t i = 0; i < states.size() && i < record.size(); ++i) record[i] = states[i];
  std::vector<uint8_t> bytes;
  Encode(list, record, bytes);

  const std::string path = PathIn(folder, list);
  // In the same folder as the target, so the rename stays within one file system and can replace
  // the old file in one step.
  const std::string temp = path + ".tmp";
  // Takes the reason as text, made from errno before the logging and unlink in here can change it.
  auto fail = [&](const std::string& why) {
    Engine::Log::Error(Engine::Cat(Label(list), " save file ", path, " not written: ", why));
    ::unlink(temp.c_str());
    return false;
  };
  // O_TRUNC drops what an interrupted save may have left under the temporary name.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::strerror(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    // One call may write only part: if 1000 of 1500 bytes go out, the next starts at byte 1000. An
    // interrupted call is simply repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Kept before close, which may overwrite errno.
      std::string why = std::strerror(errno);
      ::close(fd);
      return fail(why);
    }
    done += size_t(n);
  }
  // On disk before the rename, so the rename never exposes an empty file.
  bool synced = ::fsync(fd) == 0;
  std::string why = synced ? "" : std::strerror(errno);
  // The file is closed whether or not the sync worked. A failing close also fails the save, but
  // the sync's reason is kept if there already is one.
  if (::close(fd) != 0 && synced) {
    synced = false;
    why = std::strerror(errno);
  }
  if (!synced) return fail(why);
  // Until this succeeds the old file is untouched, so each earlier failure only has the temporary
  // file to remove.
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(std::strerror(errno));
  return true;
}

}  // namespace UnlockFiles
