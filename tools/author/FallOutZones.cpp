#include "tools/author/FallOutZones.h"

#include <algorithm>

#include "tools/author/CrossingBuilder.h"
#include "tools/author/PrefabJson.h"

namespace Author {

using namespace PrefabJson;

namespace {

struct Rect {
  double minX, maxX, minZ, maxZ;
};

// The zone's top hangs below every ground within the margin of the rectangle: a zone
// reaching out over a lower stage never catches a character standing on it.
double LowestBottom(const ArenaDesc& a, const Rect& r, double margin, double bottom) {
  for (const StageDesc& s : a.stages)
    if (s.minX() < r.maxX + margin && s.maxX() > r.minX - margin && s.minZ() < r.maxZ + margin &&
        s.maxZ() > r.minZ - margin)
      bottom = std::min(bottom, s.at.y - s.size.y);
  return bottom;
}

json Zone(const Vec3& at, double w, double d) {
  json zone = Object(kFallOutName, at);
  zone["tag"] = kFallOutTag;
  zone["components"] = json::array({BoxCollider(w, kZoneDepth, d, true)});
  return zone;
}

}  // namespace

bool HasFallOutZone(const Crossing& c) { return c.kind == CrossingKind::Bridge || c.kind == CrossingKind::Ladder; }

json StageFallOutZone(const ArenaDesc& a, size_t i) {
  const StageDesc& s = a.stages[i];
  const double bottom = LowestBottom(a, {s.minX(), s.maxX(), s.minZ(), s.maxZ()}, kZoneMargin, s.at.y - s.size.y);
  return Zone({0, bottom - s.at.y - kZoneGap - kZoneDepth / 2, 0}, s.size.x + 2 * kZoneMargin,
              s.size.z + 2 * kZoneMargin);
}

json CrossingFallOutZone(const ArenaDesc& a, size_t from, const Crossing& c) {
  const StageDesc& s = a.stages[from];
  // The crossing's solid parts, in its own space: treads and gate, or wall and rungs.
  double halfW = 0, z0 = 0, z1 = 0;
  if (c.kind == CrossingKind::Bridge) {
    halfW = BridgeStep(a, from, c).x / 2;
    z1 = BridgeTop(a, from, c).z + (c.gate ? 0.1 : 0);
  } else {
    halfW = 1;
    z0 = -0.5;
    z1 = a.stages[from + static_cast<size_t>(c.to)].minZ() - s.maxZ();
  }
  const CrossingFrame f = FrameOf(a, from, c);
  Rect r{1e30, -1e30, 1e30, -1e30};
  for (double x : {-halfW, halfW})
    for (double z : {z0, z1}) {
      Vec3 p = f.ToArena({x, 0, z});
      r = {std::min(r.minX, p.x), std::max(r.maxX, p.x), std::min(r.minZ, p.z), std::max(r.maxZ, p.z)};
    }
  const double margin = kZoneMargin / 2;
  // A crossing starts at its stage's edge: its zone hangs under the lower of the two.
  const double bottom = LowestBottom(a, r, margin, s.at.y - s.size.y);
  return Zone({0, bottom - f.origin.y - kZoneGap - kZoneDepth / 2, (z0 + z1) / 2}, 2 * (halfW + margin),
              z1 - z0 + 2 * margin);
}

}  // namespace Author
