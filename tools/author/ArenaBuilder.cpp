/*
 * Turns one checked arena description into a JSON prefab tree, and a set of descriptions into the
 * spawner object that lists their prefab paths. BuildArenaPrefab drives the work: it builds each
 * stage in order, measures the whole course, then uses that extent to size the theme backdrops and
 * the last fall zone. GroundTiles is the shared source for both the solid ground and the coloured
 * caps of the themes, so the two keep the same outline. Children of a stage are placed relative to
 * its platform's top centre, while theme parts use arena space.
 */
#include "tools/author/ArenaBuilder.h"

#include <algorithm>
#include <cmath>

#include "tools/author/CrossingBuilder.h"
#include "tools/author/FallOutZones.h"
#include "tools/author/FinishBuilder.h"
#include "tools/author/PrefabJson.h"

namespace Author {

using namespace PrefabJson;

namespace {

constexpr const char* kObstacleColor = "#d9534f";

// The spacing goes into the bounds and the counts onto the area itself. In offset, shrink and step
// the y member holds the z value.
json SpawnArea(const StageDesc& s) {
  json bounds = {{"additionalPosition", V2(s.offset)}, {"boundShrinker", V2(s.shrink)}};
  json area;
  if (s.kind == AreaKind::Grid) {
    area["type"] = "Zelvan.Entity.Environment.GridCollectibleSpawnArea";
    bounds["xGrid"] = s.cellsX;
    bounds["zGrid"] = s.cellsZ;
  } else {
    area["type"] = "Zelvan.Entity.Environment.RayCollectibleSpawnArea";
    bounds["xIncrease"] = R(s.step.x);
    bounds["zIncrease"] = R(s.step.y);
  }
  area["maxSpawnPositionDataCount"] = s.groups;
  area["collectibleCountForEachPlayer"] = s.count;
  area["currentSpawnPositionData"] = 0;
  area["spawnPositionBounds"] = bounds;
  return area;
}

// Ground pieces of one platform; the spawn area's bound holder comes first.
// frontClear: depth at the near edge kept free of spots (the start line).
void AddGround(json& stage, const StageDesc& s, const std::string& sides, double frontClear) {
  // Centring the box at -h/2 puts its top at local y 0, where obstacles and the finish stand.
  const double h = s.size.y;
  if (s.holes.empty() && frontClear <= 0) {
    json g = Object("Ground", 0, -h / 2, 0);
    g["layer"] = "Ground";
    g["components"] =
        json::array({BoxRenderer(s.size.x, h, s.size.z, sides), BoxCollider(s.size.x, h, s.size.z, false)});
    // The final stage gets no spawn area in BuildStage, so it needs no bounds either.
    if (!s.isFinal) g["components"].push_back({{"type", "Zelvan.Entity.Environment.BoundHolder"}});
    AddChild(stage, g);
    return;
  }
  // The holes split the ground; the spawn box spans the whole platform but the
  // start strip. Its collider stays disabled: it only gives the bound holder its box
  // and must not fill the holes for the rays.
  json b = Object("SpawnBounds", 0, -h / 2, frontClear / 2);
  // Taking frontClear off the depth and moving the centre by half of it trims the near edge only.
  // With depth 16 and frontClear 2 the box runs from -6 to 8 instead of -8 to 8.
  json box = BoxCollider(s.size.x, h, s.size.z - frontClear, false);
  box["enabled"] = false;
  b["components"] = json::array({box, {{"type", "Zelvan.Entity.Environment.BoundHolder"}}});
  AddChild(stage, b);
  int k = 0;
  for (const Tile& t : GroundTiles(s)) {
    double w = t.x1 - t.x0, d = t.z1 - t.z0;
    json g = Object("Ground" + std::to_string(k++), (t.x0 + t.x1) / 2, -h / 2, (t.z0 + t.z1) / 2);
    g["layer"] = "Ground";
    g["components"] = json::array({BoxRenderer(w, h, d, sides), BoxCollider(w, h, d, false)});
    AddChild(stage, g);
  }
}

// The characters line up at kStartLineZ; no spot of the first stage lies within
// kStartClearance ahead of them.
double StartClearDepth(const ArenaDesc& a, const StageDesc& s) {
  // The shrink margin already keeps spots off the edge, so it is subtracted from the strip. With
  // spawn z 0, shrink 1 and a near edge at -1 this gives 0.5 + 1.5 - 1 + 1 = 2: the box then
  // starts at 1 and its margin ends at 2, which is 1.5 ahead of the start line. A platform
  // starting further on gives 0.
  return std::max(0.0, kStartLineZ - a.spawn.z + kStartClearance - s.shrink.y - s.minZ());
}

// The order matters: the ground pieces must be children before the crossing references are handed
// out, and those references are paths that must match the crossings added afterwards.
json BuildStage(const ArenaDesc& a, size_t i) {
  const StageDesc& s = a.stages[i];
  json stage = Object(s.isFinal ? a.FinalName() : a.AreaName(i), s.at.x, s.at.y, s.at.z);
  stage["components"] = json::array();
  if (!s.isFinal) stage["components"].push_back(SpawnArea(s));
  AddGround(stage, s, a.sides, i == 0 ? StartClearDepth(a, s) : 0);
  if (!s.crossings.empty()) {
    // Every ground piece knows the crossings off its stage, so an AI standing on any
    // of them finds them.
    json refs = json::array();
    // The index k must count as the one passed to BuildCrossing below, since it takes part in the
    // object's name.
    for (size_t k = 0; k < s.crossings.size(); ++k)
      refs.push_back(Ref("../Crossings/" + CrossingObjectName(s.crossings[k], static_cast<int>(k))));
    // SpawnBounds is given no Ground layer, so it is passed over and gets no holder.
    for (json& child : stage["children"])
      if (child.value("layer", "") == "Ground")
        child["components"].push_back({{"type", kGroundHolderType}, {"passableBridges", refs}});
  }
  if (!s.crossings.empty()) {
    json crossings = Object("Crossings", 0, 0, 0);
    int index = 0;
    for (const Crossing& c : s.crossings) AddChild(crossings, BuildCrossing(a, i, c, index++));
    AddChild(stage, crossings);
  }
  if (!s.obstacles.empty()) {
    json group = Object("Obstacles", 0, 0, 0);
    group["components"] = json::array({{{"type", "GenericObstacle"}}});
    int k = 0;
    for (const Obstacle& o : s.obstacles) {
      json ob = Object("Obstacle" + std::to_string(k++), o.x, o.h / 2, o.z);
      ob["layer"] = "Obstacle";
      ob["components"] = json::array({BoxRenderer(o.w, o.h, o.d, kObstacleColor), BoxCollider(o.w, o.h, o.d, false)});
      AddChild(group, ob);
    }
    AddChild(stage, group);
  }
  AddChild(stage, StageFallOutZone(a, i));
  if (s.isFinal) {
    // Where the opponents run for on the final stage.
    AddChild(stage, Object("Finish", 0, 1, 0));
    // Bonus arenas may end without a staircase, and then get only the Finish point.
    if (s.staircase) {
      AddChild(stage, BuildStaircase(s, *s.staircase));
      for (json& piece : BuildFinishPieces(s, *s.staircase)) AddChild(stage, std::move(piece));
    }
  }
  return stage;
}

// The limits start inverted so that the first stage replaces them all. The sizes and centres mean
// something only after at least one stage was added.
struct Extent {
  double minX = 1e30, maxX = -1e30, minZ = 1e30, maxZ = -1e30, minTop = 1e30;
  double cx() const { return (minX + maxX) / 2; }
  double cz() const { return (minZ + maxZ) / 2; }
  double w() const { return maxX - minX; }
  double d() const { return maxZ - minZ; }
};

Extent ExtentOf(const ArenaDesc& a) {
  Extent e;
  for (const StageDesc& s : a.stages) {
    e.minX = std::min(e.minX, s.minX());
    e.maxX = std::max(e.maxX, s.maxX());
    e.minZ = std::min(e.minZ, s.minZ());
    e.maxZ = std::max(e.maxZ, s.maxZ());
    e.minTop = std::min(e.minTop, s.at.y);
  }
  return e;
}

json BuildTheme(const ArenaDesc& a, size_t t, const Extent& e) {
  const ThemeDesc& th = a.themes[t];
  json theme = Object("Theme" + std::to_string(t), 0, 0, 0);
  for (size_t i = 0; i < a.stages.size(); ++i) {
    const StageDesc& s = a.stages[i];
    int k = 0;
    for (const Tile& tile : GroundTiles(s)) {
      // A thin cap over the ground in the theme's colour; it overhangs only the
      // platform's outer edges, so neighbouring caps never overlap.
      const double lip = 0.05;
      // A platform 14 wide without holes gets a cap from -7.05 to 7.05; an edge along a hole gets
      // no lip, so the gap keeps its size.
      double x0 = tile.x0 - (tile.x0 <= -s.size.x / 2 ? lip : 0), x1 = tile.x1 + (tile.x1 >= s.size.x / 2 ? lip : 0);
      double z0 = tile.z0 - (tile.z0 <= -s.size.z / 2 ? lip : 0), z1 = tile.z1 + (tile.z1 >= s.size.z / 2 ? lip : 0);
      // A cap 0.06 thick centred 0.01 below the top reaches 0.02 above the ground, which keeps the
      // two surfaces from coinciding.
      json top = Object("Top" + std::to_string(i) + "_" + std::to_string(k++), s.at.x + (x0 + x1) / 2, s.at.y - 0.01,
                        s.at.z + (z0 + z1) / 2);
      top["components"] = json::array({BoxRenderer(x1 - x0, 0.06, z1 - z0, th.ground, false)});
      AddChild(theme, top);
    }
  }
  // This lies 3 below the centre of the last fall zone. With the lowest top at 0 and fallout 8,
  // the zone is centred at -8 and the floor is at -11.
  const double floorY = e.minTop - a.fallout - 3;
  const double span = std::max(e.w(), e.d()) + 80;
  if (th.water) {
    const int size = 40;
    // The water keeps its grid of 40 and is stretched to the span, so a span of 160 gives scale 4.
    // It is placed by its corner, unlike the plane, which is placed by its centre.
    double scale = span / size;
    json water = Object("Water", e.cx() - span / 2, floorY, e.cz() - span / 2);
    water["scale"] = V(scale, 1, scale);
    water["components"] =
        json::array({{{"type", "Render.MeshRenderer"}, {"material", Material(th.backdrop)}, {"castShadows", false}},
                     {{"type", "Zelvan.Entity.Environment.Water"},
                      {"Size", size},
                      {"octaves", 3},
                      {"frequency", 2},
                      {"height", 0.6},
                      {"speed", 1}}});
    AddChild(theme, water);
  } else {
    json floor = Object("Backdrop", e.cx(), floorY, e.cz());
    floor["components"] = json::array({{{"type", "Render.MeshRenderer"},
                                        {"mesh", {{"primitive", "plane"}, {"width", R(span)}, {"depth", R(span)}}},
                                        {"material", Material(th.backdrop)},
                                        {"castShadows", false}}});
    AddChild(theme, floor);
  }
  return theme;
}

}  // namespace

// Every hole edge becomes a cut line across the platform; the cells outside the holes are joined
// along x into runs, then equal runs are joined along z. A 16 x 14 platform with a 3 x 3 hole at
// (-2, 0) is cut at x -3.5 and -0.5 and at z -1.5 and 1.5, which leaves four tiles: a full band
// before the hole, one piece on either side of it and a full band behind.
std::vector<Tile> GroundTiles(const StageDesc& s) {
  const double hx = s.size.x / 2, hz = s.size.z / 2;
  if (s.holes.empty()) return {{-hx, hx, -hz, hz}};
  std::vector<double> xs{-hx, hx}, zs{-hz, hz};
  for (const Hole& h : s.holes) {
    xs.push_back(h.x - h.w / 2);
    xs.push_back(h.x + h.w / 2);
    zs.push_back(h.z - h.d / 2);
    zs.push_back(h.z + h.d / 2);
  }
  // Edges closer than 1e-6 count as one, so holes that share an edge leave no sliver between them.
  auto uniq = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end(), [](double a, double b) { return std::fabs(a - b) < 1e-6; }), v.end());
  };
  uniq(xs);
  uniq(zs);
  auto inHole = [&](double x, double z) {
    for (const Hole& h : s.holes)
      if (std::fabs(x - h.x) < h.w / 2 && std::fabs(z - h.z) < h.d / 2) return true;
    return false;
  };
  std::vector<Tile> tiles;
  for (size_t j = 0; j + 1 < zs.size(); ++j) {
    double z0 = zs[j], z1 = zs[j + 1], cz = (z0 + z1) / 2;
    std::vector<Tile> row;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // No cell straddles a hole's edge, so testing its centre decides for the whole cell.
      if (inHole((xs[i] + xs[i + 1]) / 2, cz)) continue;
      if (!row.empty() && std::fabs(row.back().x1 - xs[i]) < 1e-6) row.back().x1 = xs[i + 1];
      else row.push_back({xs[i], xs[i + 1], z0, z1});
    }
    // Grow a tile of the band below when this band's run has the same span.
    for (const Tile& t : row) {
      // Bands are visited with rising z, so a tile that can grow ends exactly where this band
      // starts. Tiles pushed for the same band end later and cannot match.
      auto below = std::find_if(tiles.begin(), tiles.end(), [&](const Tile& o) {
        return std::fabs(o.x0 - t.x0) < 1e-6 && std::fabs(o.x1 - t.x1) < 1e-6 && std::fabs(o.z1 - t.z0) < 1e-6;
      });
      if (below != tiles.end()) below->z1 = t.z1;
      else tiles.push_back(t);
    }
  }
  return tiles;
}

json BuildArenaPrefab(const ArenaDesc& a) {
  json root = {{"name", a.name}, {"components", json::array({{{"type", "Arena"}, {"spawnPosition", V(a.spawn)}}})}};
  for (size_t i = 0; i < a.stages.size(); ++i) AddChild(root, BuildStage(a, i));
  const Extent e = ExtentOf(a);
  json themes = Object("Themes", 0, 0, 0);
  themes["components"] = json::array({{{"type", "Zelvan.Entity.Environment.ThemeHandler"}}});
  for (size_t t = 0; t < a.themes.size(); ++t) AddChild(themes, BuildTheme(a, t, e));
  AddChild(root, themes);
  // The box is 20 wider than the course on each side, to catch falls that drift outwards.
  json fall = Object("FallZone", e.cx(), e.minTop - a.fallout, e.cz());
  // The last net under the whole arena, for whoever falls past the zones under the course.
  fall["tag"] = kFallOutTag;
  fall["components"] = json::array({BoxCollider(e.w() + 40, 2, e.d() + 40, true)});
  AddChild(root, fall);
  return root;
}

json SpawnerObject(const std::vector<ArenaDesc>& arenas) {
  // Lists without arenas stay empty arrays instead of null.
  json lists = {{"guide", json::array()}, {"pre", json::array()}, {"main", json::array()}};
  for (const auto& a : arenas)
    if (lists.contains(a.list)) lists[a.list].push_back(a.PrefabPath());  // bonus arenas sit in their scene
  return {{"name", "ArenaSpawner"},
          {"components", json::array({{{"type", "Zelvan.Entity.Environment.Spawners.ArenaSpawner"},
                                       {"_3StageArenasGuide", lists["guide"]},
                                       {"_3StageArenasPre", lists["pre"]},
                                       {"_3StageArenas", lists["main"]}}})}};
}

}  // namespace Author
