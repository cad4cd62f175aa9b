/*
 * Avoids repeating a navigation bake by storing its packed bytes in a file named after a hash of
 * the bake's input. Build hashes geometry and settings into a key, describes the same input in a
 * header, and accepts a stored file only when its header matches and its payload hash agrees.
 * Otherwise it bakes and writes the result under that name. The one header serves both as the
 * expectation when reading and as the start of what is written.
 */
#include "engine/nav/NavMeshCache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.h"

namespace Engine {

namespace {

constexpr uint32_t kMagic = 0x56414E5A;  // "ZNAV"
// Bumped whenever the file layout or the bake itself changes meaning.
constexpr uint32_t kFormat = 1;

// Word-at-a-time mixing: the input is hundreds of kilobytes at each level start.
uint64_t Hash64(uint64_t h, const void* data, size_t size) {
  // Takes the hash so far as h, so calls can be chained over several buffers. A 20 byte input is
  // mixed as two 8 byte words and then 4 single bytes; an empty one reads no data at all.
  const auto* p = static_cast<const unsigned char*>(data);
  for (; size >= 8; p += 8, size -= 8) {
    // Copied out because the data need not be aligned for a 64-bit read.
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    // Multiplication carries only upwards, so the high half is folded back into the low bits.
    h ^= h >> 32;
  }
  for (; size > 0; ++p, --size) h = (h ^ *p) * 0x100000001B3ull;
  return h ^ (h >> 29);
}

// What the bake reads from the settings (the search box only shapes queries).
struct SettingsBits {
  // The unused eighth value stays 0 and is hashed and stored with the rest. Values count by their
  // bits, so 0.0 and -0.0 make different keys. A new setting that the bake reads must be added
  // here, or a stale mesh would be loaded.
  float values[8] = {};
  explicit SettingsBits(const NavBuildSettings& s)
      : values{s.agent.radius, s.agent.height, s.agent.maxClimb, s.agent.maxSlopeDegrees,
               s.cellSize,     s.cellHeight,   s.minRegionArea,  0.0f} {}
};

uint64_t GeometryHash(uint64_t seed, const NavGeometry& g, const NavBuildSettings& s) {
  const SettingsBits bits(s);
  // Hashing the format first gives every input a new key, and so a new file name, when kFormat is
  // raised.
  uint64_t h = Hash64(seed, &kFormat, sizeof kFormat);
  h = Hash64(h, bits.values, sizeof bits.values);
  // The counts fix where vertices end and indices begin, so the same bytes split differently do
  // not hash as the same input.
  const uint64_t counts[2] = {g.vertices().size(), g.indices().size()};
  h = Hash64(h, counts, sizeof counts);
  h = Hash64(h, g.vertices().data(), g.vertices().size_bytes());
  return Hash64(h, g.indices().data(), g.indices().size_bytes());
}

constexpr uint64_t kKeySeed = 1469598103934665603ull;
// Files written under other seeds no longer match, so changing a seed discards the whole cache.
constexpr uint64_t kCheckSeed = 0x6A09E667F3BCC908ull;

struct FileHeader {
  uint32_t magic = kMagic;
  uint32_t format = kFormat;
  uint64_t key = 0;
  uint64_t check = 0;  // the same input under another seed
  uint64_t vertexCount = 0, indexCount = 0;
  uint64_t dataSize = 0;
  uint64_t dataHash = 0;
  float settings[8] = {};
};
// The struct is written and read as raw bytes, so padding would put undefined bytes in the file.
// The sum is 2 * 4 + 6 * 8 + 8 * 4 = 88.
static_assert(sizeof(FileHeader) == 88, "the header has no padding");

// Leaves dataSize and dataHash at 0: they depend on the baked bytes, and Write fills them in.
FileHeader HeaderFor(const NavGeometry& g, const NavBuildSettings& s, uint64_t key) {
  FileHeader h;
  h.key = key;
  h.check = GeometryHash(kCheckSeed, g, s);
  h.vertexCount = g.vertices().size();
  h.indexCount = g.indices().size();
  const SettingsBits bits(s);
  std::memcpy(h.settings, bits.values, sizeof h.settings);
  return h;
}

enum class ReadResult { Missing, Damaged, Ok };

// Missing also covers a file that exists but cannot be opened. The contents of bytes are
// meaningful only with Ok.
ReadResult Read(const std::filesystem::path& file, const FileHeader& expected, std::vector<uint8_t>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return ReadResult::Missing;
  FileHeader h;
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return ReadResult::Damaged;
  if (h.magic != expected.magic || h.format != expected.format || h.key != expected.key || h.check != expected.check ||
      h.vertexCount != expected.vertexCount || h.indexCount != expected.indexCount ||
      std::memcmp(h.settings, expected.settings, sizeof h.settings) != 0 || h.dataSize == 0 ||
      h.dataSize > (uint64_t{1} << 30))
    return ReadResult::Damaged;
  // The size was limited to 1 GiB above, so a corrupt header cannot ask for an enormous allocation
  // here.
  bytes.resize(h.dataSize);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
      in.peek() != std::char_traits<char>::eof() || Hash64(kKeySeed, bytes.data(), bytes.size()) != h.dataHash)
    return ReadResult::Damaged;
  return ReadResult::Ok;
}

// Written aside and renamed: a reader never sees half a file, and two games starting
// on one data folder each write their own temporary file.
void Write(const std::filesystem::path& file, FileHeader h, std::span<const uint8_t> bytes) {
  h.dataSize = bytes.size();
  h.dataHash = Hash64(kKeySeed, bytes.data(), bytes.size());
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // The temporary file sits beside the target, which keeps the rename within one file system.
  // Process 4711 writes to the final name followed by .4711.tmp.
  std::filesystem::path temp = file;
  temp += Cat(".", ::getpid(), ".tmp");
  bool ok = false;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk may show only now; the stream state
    // is therefore read afterwards.
    out.close();
    ok = static_cast<bool>(out);
  }
  if (ok) {
    std::filesystem::rename(temp, file, ec);
    ok = !ec;
  }
  if (!ok) {
    std::filesystem::remove(temp, ec);
    Log::Warning(Cat("Navigation cache ", file.string(), " could not be written; the next start bakes again"));
  }
}

}  // namespace

uint64_t NavMeshCache::KeyOf(const NavGeometry& geometry, const NavBuildSettings& settings) {
  return GeometryHash(kKeySeed, geometry, settings);
}

std::filesystem::path NavMeshCache::FileFor(uint64_t key) const {
  if (folder_.empty()) return {};
  char name[40];
  // The key is padded to 16 hex digits, so the name takes 8 + 16 + 4 characters plus the
  // terminator, 29 of the 40.
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  return folder_ / name;
}

NavMeshCache::Source NavMeshCache::Build(NavMesh& mesh, const NavGeometry& geometry,
                                         const NavBuildSettings& settings) const {
  if (folder_.empty() || geometry.Empty()) return mesh.Build(geometry, settings) ? Source::Baked : Source::Failed;
  const uint64_t key = KeyOf(geometry, settings);
  const std::filesystem::path file = FileFor(key);
  const FileHeader header = HeaderFor(geometry, settings, key);
  std::vector<uint8_t> bytes;
  const ReadResult read = Read(file, header, bytes);
  // Bytes that pass the file checks can still be refused by Load; that case gets the warning too
  // and is baked again.
  if (read == ReadResult::Ok && mesh.Load(bytes, settings)) return Source::Loaded;
  if (read != ReadResult::Missing)
    Log::Warning(Cat("Navigation cache ", file.string(), " is damaged or not for this level; baking it again"));
  if (!mesh.Build(geometry, settings)) return Source::Failed;
  // A failed write only logs. The mesh in memory is already complete, so the result is still
  // Baked.
  Write(file, header, mesh.data());
  return Source::Baked;
}

}  // namespace Engine
