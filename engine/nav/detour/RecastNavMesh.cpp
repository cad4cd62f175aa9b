// The navigation mesh on Recast (baking) and Detour (queries): one solo tile over
// the whole geometry, which suits arena-sized levels rebuilt at each start.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "DetourNavMeshQuery.h"
#include "Recast.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"

namespace Engine {

namespace {

// Bake sets this flag on walkable polygons and the query filter demands it, so both must agree. It
// is stored in the packed mesh too: cached files with another flag would load but match no query.
constexpr unsigned short kWalkableFlag = 1;
// A route crossing more polygons than this is reported as Failed, not cut short.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxStraightPoints = static_cast<int>(PathResult::kMaxWaypoints);
constexpr int kMaxSearchNodes = 4096;
// Beyond this many cells the heightfield's memory grows past a few hundred MB; the
// cell size is coarsened instead.
constexpr double kMaxGridCells = 4096.0 * 4096.0;

// Recast and Detour objects come from the libraries' own allocators, so each type needs its
// matching free function; the overloads pick it.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

Vector3 FromFloats(const float* f) { return {f[0], f[1], f[2]}; }

}  // namespace

// The query keeps a raw pointer to the mesh. It is declared after the mesh and so destroyed before
// it.
struct NavMesh::Impl {
  NavBuildSettings settings;
  RecastPtr<dtNavMesh> mesh;
  RecastPtr<dtNavMeshQuery> query;
  dtQueryFilter filter;
  int polygonCount = 0;
  // The packed tile as dtCreateNavMeshData made it, before Detour links it in place.
  std::vector<uint8_t> bytes;
  // Query scratch, kept so a path request allocates nothing.
  mutable dtPolyRef polys[kMaxPathPolys];
  // Const queries write to this scratch and to the query's own nodes, so one NavMesh must not run
  // two path queries at the same time.
  mutable float straight[kMaxStraightPoints * 3];

  bool Bake(const NavGeometry& geometry, const NavBuildSettings& s);
  // Takes over data (dtAlloc'd) as the one tile; frees it on failure.
  bool Adopt(unsigned char* data, int dataSize);
  // Returns 0 both when the query fails and when no polygon lies in the search box. onMesh may be
  // read only when the result is nonzero.
  dtPolyRef Nearest(Vector3 p, float* onMesh) const {
    const float center[3] = {p.x, p.y, p.z};
    const float extents[3] = {settings.searchHalfExtents.x, settings.searchHalfExtents.y, settings.searchHalfExtents.z};
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(center, extents, &filter, &ref, onMesh))) return 0;
    return ref;
  }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {
  // Set once here; Clear leaves the filter alone, so it holds for every later mesh.
  impl_->filter.setIncludeFlags(kWalkableFlag);
  impl_->filter.setExcludeFlags(0);
}
NavMesh::~NavMesh() = default;

void NavMesh::Clear() {
  // The query goes first because it points into the mesh. Settings are kept.
  impl_->query.reset();
  impl_->mesh.reset();
  impl_->polygonCount = 0;
  impl_->bytes.clear();
}
// The span views storage that Clear, Build and Load change, so it must not be held across them.
std::span<const uint8_t> NavMesh::data() const { return impl_->bytes; }
bool NavMesh::HasMesh() const { return impl_->mesh != nullptr; }
int NavMesh::PolygonCount() const { return impl_->polygonCount; }
const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }

bool NavMesh::Build(const NavGeometry& geometry, const NavBuildSettings& settings) {
  Clear();
  impl_->settings = settings;
  if (geometry.Empty()) {
    Log::Error("NavMesh: no walkable geometry to build from; paths will fail until a rebuild");
    return false;
  }
  if (!impl_->Bake(geometry, settings)) {
    // Bake may already have stored the packed bytes when it fails; clearing again keeps data()
    // empty whenever there is no mesh.
    Clear();
    return false;
  }
  return true;
}

// The span must not be this mesh's own data(), which Clear empties before it is read.
bool NavMesh::Load(std::span<const uint8_t> bytes, const NavBuildSettings& settings) {
  Clear();
  impl_->settings = settings;
  // Detour reads the header before trusting the rest: too short a buffer is refused here.
  if (bytes.size() < sizeof(dtMeshHeader) || bytes.size() > size_t(std::numeric_limits<int>::max())) return false;
  const auto* header = reinterpret_cast<const dtMeshHeader*>(bytes.data());
  if (header->magic != DT_NAVMESH_MAGIC || header->version != DT_NAVMESH_VERSION || header->polyCount <= 0)
    return false;
  // Detour frees the tile with dtFree and writes links into it, so it needs its own copy from
  // dtAlloc rather than the caller's buffer.
  auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
  if (!data) return false;
  std::memcpy(data, bytes.data(), bytes.size());
  impl_->bytes.assign(bytes.begin(), bytes.end());
  if (!impl_->Adopt(data, static_cast<int>(bytes.size()))) {
    Clear();
    return false;
  }
  return true;
}

bool NavMesh::Impl::Adopt(unsigned char* data, int dataSize) {
  RecastPtr<dtNavMesh> nav(dtAllocNavMesh());
  if (!nav || dtStatusFailed(nav->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);  // init takes ownership only on success
    return false;
  }
  RecastPtr<dtNavMeshQuery> q(dtAllocNavMeshQuery());
  // No dtFree here: nav now owns the data and releases it on return.
  if (!q || dtStatusFailed(q->init(nav.get(), kMaxSearchNodes))) return false;
  // The const cast selects the public overload of getTile; the non-const one is private.
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(nav.get())->getTile(0);
  polygonCount = tile && tile->header ? tile->header->polyCount : 0;
  // Members are set only once both objects are ready, so a failure never leaves a mesh without a
  // query. Moving the pointer does not move the mesh, so the query's pointer stays good.
  mesh = std::move(nav);
  query = std::move(q);
  return true;
}

// Flattens the triangles, rasterises them into voxels, reduces those to regions, contours and
// polygons, and packs the result for Detour. Each stage reads the output of the one before, so the
// order is fixed. The smart pointers free the intermediate objects on every early return.
bool NavMesh::Impl::Bake(const NavGeometry& geometry, const NavBuildSettings& s) {
  const NavAgentSettings& agent = s.agent;
  std::vector<float> verts;
  verts.reserve(geometry.vertices().size() * 3);
  for (const Vector3& v : geometry.vertices()) verts.insert(verts.end(), {v.x, v.y, v.z});
  std::vector<int> tris(geometry.indices().begin(), geometry.indices().end());
  const int nverts = static_cast<int>(geometry.vertices().size());
  const int ntris = static_cast<int>(tris.size() / 3);

  rcConfig cfg{};
  // The lower limits keep a zero or negative setting from reaching the divisions below.
  cfg.cs = std::max(s.cellSize, 0.01f);
  cfg.ch = std::max(s.cellHeight, 0.01f);
  rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
  const double cells =
      double(cfg.bmax[0] - cfg.bmin[0]) * double(cfg.bmax[2] - cfg.bmin[2]) / (double(cfg.cs) * cfg.cs);
  if (cells > kMaxGridCells) {
    // A 1000 by 1000 area at 0.2 needs 25 million cells against a limit of about 16.8 million;
    // scaling by the root of the ratio raises the cell size to about 0.244. All cell counts below
    // are derived after this, so they use the raised size.
    cfg.cs = static_cast<float>(cfg.cs * std::sqrt(cells / kMaxGridCells));
    Log::Warning(Cat("NavMesh: geometry spans too many cells; cell size raised to ", cfg.cs));
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  cfg.walkableSlopeAngle = std::clamp(agent.maxSlopeDegrees, 0.0f, 89.0f);
  // The small slack keeps 0.3 / 0.1 from flooring to 2 cells.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(agent.height / cfg.ch - 1e-3f)));
  cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(agent.maxClimb / cfg.ch + 1e-3f)));
  // Height and radius round up and climb rounds down, so rounding favours the stricter agent. The
  // defaults give 20 cells of height, 4 of climb and 2 of radius.
  cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(agent.radius / cfg.cs)));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Converts square units to cells: an area of 1 at cell size 0.5 becomes 4 cells.
  cfg.minRegionArea = static_cast<int>(std::max(0.0f, s.minRegionArea) / (cfg.cs * cfg.cs));
  // Given directly in cells, so the area it covers grows with the cell size.
  cfg.mergeRegionArea = 400;
  // Detour stores at most 6 vertices per polygon and refuses to pack more.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6.0f * cfg.cs;
  cfg.detailSampleMaxError = 1.0f * cfg.ch;

  // False turns off Recast's own logging and timers; failures are reported by the log lines here.
  rcContext ctx(false);
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    Log::Error("NavMesh: could not allocate the heightfield");
    return false;
  }
  // All triangles start as unwalkable and the marking raises only those facing up within the slope
  // limit. The others are rasterised as well, so walls and ceilings still block.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb)) {
    Log::Error("NavMesh: rasterising the geometry failed");
    return false;
  }
  // Must precede the ledge filter: it makes low steps walkable again and would otherwise restore
  // spans that filter had just removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    Log::Error("NavMesh: building the compact heightfield failed");
    return false;
  }
  // The compact form holds all that later stages need, so the large voxel grid is released before
  // they allocate.
  solid.reset();
  // Eroding by the agent's radius comes first, so regions cover only where its centre can stand.
  // Region building then needs the distance field. The border is 0 because a single tile has no
  // neighbours to join.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    Log::Error("NavMesh: building walkable regions failed");
    return false;
  }
  RecastPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    Log::Error("NavMesh: tracing region contours failed");
    return false;
  }
  RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    Log::Error("NavMesh: building polygons failed");
    return false;
  }
  // The earlier stages succeed on geometry without walkable ground, so an empty result has to be
  // caught here.
  if (pmesh->npolys == 0) {
    Log::Error(Cat("NavMesh: the geometry (", ntris, " triangles) holds no surface an agent of radius ", agent.radius,
                   " and height ", agent.height, " can stand on"));
    return false;
  }
  // Vertex indices are 16 bits wide in the packed tile; checking here gives a more useful message
  // than the packing failure would.
  if (pmesh->nverts >= 0xffff) {
    Log::Error(Cat("NavMesh: ", pmesh->nverts, " vertices are more than one tile holds; use a coarser cell size"));
    return false;
  }
  RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    Log::Error("NavMesh: building the height detail failed");
    return false;
  }
  // Recast leaves the flags for the caller to fill; a polygon left at 0 is rejected by the query
  // filter.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike the cell counts in cfg.
  params.walkableHeight = agent.height;
  params.walkableRadius = agent.radius;
  params.walkableClimb = agent.maxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    Log::Error("NavMesh: packing the navigation data failed");
    return false;
  }
  // Must happen before Adopt, which frees data on failure and otherwise hands it to Detour to
  // modify.
  bytes.assign(data, data + dataSize);
  if (!Adopt(data, dataSize)) {
    Log::Error("NavMesh: Detour rejected the navigation data");
    return false;
  }
  return true;
}

std::optional<Vector3> NavMesh::NearestPoint(Vector3 p) const {
  if (!HasMesh()) return std::nullopt;
  float onMesh[3];
  if (!impl_->Nearest(p, onMesh)) return std::nullopt;
  return FromFloats(onMesh);
}

// Every exit sets the status, and waypoints stay empty unless it is Ok. The start is looked up
// first, so when both ends are off the mesh the answer is StartOffMesh.
void NavMesh::FindPath(Vector3 start, Vector3 end, PathResult& out) const {
  out.start = start;
  out.end = end;
  out.waypoints.clear();
  out.waypoints.reserve(PathResult::kMaxWaypoints);  // once per result kept
  if (!HasMesh()) {
    out.status = PathStatus::NoMesh;
    return;
  }
  const Impl& m = *impl_;
  float from[3], to[3];
  const dtPolyRef startRef = m.Nearest(start, from);
  if (!startRef) {
    out.status = PathStatus::StartOffMesh;
    return;
  }
  const dtPolyRef endRef = m.Nearest(end, to);
  if (!endRef) {
    out.status = PathStatus::EndOffMesh;
    return;
  }
  int npolys = 0;
  dtStatus status = m.query->findPath(startRef, endRef, from, to, &m.filter, m.polys, &npolys, kMaxPathPolys);
  // A search that ran out of nodes or space proves nothing about connectivity, so it counts as
  // Failed rather than Unreachable.
  if (dtStatusFailed(status) || npolys == 0 || dtStatusDetail(status, DT_BUFFER_TOO_SMALL) ||
      dtStatusDetail(status, DT_OUT_OF_NODES)) {
    out.status = PathStatus::Failed;
    return;
  }
  if (m.polys[npolys - 1] != endRef) {  // Detour's partial path: the end lies on another island
    out.status = PathStatus::Unreachable;
    return;
  }
  int count = 0;
  status =
      m.query->findStraightPath(from, to, m.polys, npolys, m.straight, nullptr, nullptr, &count, kMaxStraightPoints);
  // A truncated list would stop short of the end, so it is refused rather than handed on.
  if (dtStatusFailed(status) || count == 0 || dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
    out.status = PathStatus::Failed;
    return;
  }
  // Points are packed as x, y, z, so point 2 starts at float 6. The count cannot exceed the
  // reserved 256, so nothing is reallocated.
  for (int i = 0; i < count; ++i) out.waypoints.push_back(FromFloats(m.straight + 3 * i));
  out.status = PathStatus::Ok;
}

}  // namespace Engine
