/*
 * Measures an instantiated arena against its description and reports the first mismatch as
 * "file:line: reason". The helpers signal a mismatch by throwing Failure, which the two public
 * functions catch. CheckArenaContent first tests the fall-out zones, then takes each stage but the
 * last: it samples the ground by raycasts into a WalkGrid, tests where each crossing ends, and
 * floods the grid from each entry. Approach points and spawn spots are looked up after those
 * floods, since they may depend on any one of the entries. CheckFinishContent inspects the final
 * stage's objects and components and casts no rays.
 */
#include "tools/author/ContentCheck.h"

#include <cmath>
#include <deque>
#include <sstream>

#include "engine/core/Layers.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Physics.h"
#include "engine/core/GameObject.h"
#include "game/ai/AITarget.h"
#include "game/ai/PassableAITargetHolder.h"
#include "game/contracts/GameLayers.h"
#include "engine/paths/PathCreator.h"
#include "game/level_end/EndCube.h"
#include "game/level_end/EndPassableHolder.h"
#include "game/level_end/FinalStageDecor.h"
#include "game/level_end/StandingHolder.h"
#include "tools/author/CrossingBuilder.h"
#include "tools/author/FallOutZones.h"
#include "tools/author/FinishBuilder.h"

namespace Author {

namespace {

using Engine::Transform;
using Engine::Vector3;

// Side of a square grid cell. A smaller value follows edges more closely, but the number of
// raycasts grows with its inverse square, since each cell casts one ray.
constexpr float kCell = 0.25f;
constexpr float kRadius = 0.4f;  // the characters' controller radius
constexpr float kLevel = 0.06f;  // how far a top may differ from the stage's

// Thrown by the checks and caught in the two public functions. The line is that of the description
// entry at fault, so the message points into the arena's file and not into this code.
struct Failure {
  int line;
  std::string reason;
};

// Three significant digits in all, not three decimals: 12.3456 prints as 12.3.
std::string At(Vector3 p) {
  std::ostringstream s;
  s.precision(3);
  s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return s.str();
}

// An unknown layer name gives an empty mask. Without the test, the negative index would be used as
// a shift count, which is undefined.
uint32_t Mask(const char* layer) {
  int l = Engine::LayerMask::NameToLayer(layer);
  return l < 0 ? 0u : 1u << l;
}

// The stage's own ground (not its crossings) under a hit.
bool IsGroundOf(const Transform* hit, const Transform* stage) {
  // Crossings hang below their stage in the hierarchy, so being a child of the stage is not
  // enough: a bridge tread would otherwise count as stage ground.
  if (!hit || !hit->IsChildOf(stage)) return false;
  const Transform* crossings = stage->Find("Crossings");
  return !(crossings && hit->IsChildOf(crossings));
}

// The height of the first solid thing straight below p, if it is the stage's ground.
bool GroundBelow(Vector3 p, const Transform* stage, float& y, bool& obstacle) {
  // The ray starts 3 above p and is 6 long, so for p.y = 2 it covers heights 5 down to -1, and
  // anything on the two layers above p hides the ground. On a miss or an obstacle y stays unset,
  // so callers must test the result before they read it. If the ray meets ground of another
  // object, y is set but the result is false.
  Engine::PhysicsHit hit;
  obstacle = false;
  if (!Engine::Physics::Raycast(p + Vector3(0, 3, 0), Vector3::down(), hit, 6, Mask("Ground") | Mask("Obstacle"),
                                Engine::QueryTriggerInteraction::Ignore))
    return false;
  if (hit.collider && hit.collider->gameObject()->layer() == Engine::LayerMask::NameToLayer("Obstacle")) {
    obstacle = true;
    return false;
  }
  y = hit.point.y;
  return IsGroundOf(hit.transform(), stage);
}

// Walkable cells of one stage: its ground at its top height, away from edges,
// holes and obstacles by the character's radius.
class WalkGrid {
 public:
  // The description is relative to the arena, so its world position is added here. Sizes are
  // rounded up to whole cells: a stage 10.1 wide gets 41 columns, and the last one may hang over
  // the edge, where its ray decides.
  WalkGrid(const StageDesc& s, const Transform* stage, Vector3 arenaOrigin) {
    x0_ = static_cast<float>(s.minX()) + arenaOrigin.x;
    z0_ = static_cast<float>(s.minZ()) + arenaOrigin.z;
    top_ = static_cast<float>(s.at.y) + arenaOrigin.y;
    nx_ = static_cast<int>(std::ceil(s.size.x / kCell));
    nz_ = static_cast<int>(std::ceil(s.size.z / kCell));
    std::vector<char> ground(static_cast<size_t>(nx_ * nz_), 0);
    for (int i = 0; i < nx_; ++i)
      for (int k = 0; k < nz_; ++k) {
        float y;
        bool obstacle;
        // The height test follows && because y holds a value only once GroundBelow has succeeded.
        // Ground pieces higher or lower than the stage's top by kLevel or more do not count.
        ground[Index(i, k)] = GroundBelow(Center(i, k), stage, y, obstacle) && std::fabs(y - top_) < kLevel;
      }
    // Eroded by the radius: a cell is walkable when every cell within it is ground.
    const int r = static_cast<int>(std::ceil(kRadius / kCell));
    walk_.assign(ground.size(), 0);
    for (int i = 0; i < nx_; ++i)
      for (int k = 0; k < nz_; ++k) {
        bool ok = ground[Index(i, k)] != 0;
        for (int di = -r; ok && di <= r; ++di)
          for (int dk = -r; ok && dk <= r; ++dk) {
            // Cuts the square of offsets down to a disc. With r = 2 (0.4 / 0.25 = 1.6, rounded
            // up), offset (1, 1) is about 0.35 away and must be ground, while (2, 0) is 0.5 away
            // and is skipped. With these constants the eight direct neighbours decide.
            if ((di * di + dk * dk) * kCell * kCell > kRadius * kRadius) continue;
            int a = i + di, b = k + dk;
            // A neighbour outside the grid counts as no ground, so the outermost ring of cells is
            // not walkable.
            ok = a >= 0 && b >= 0 && a < nx_ && b < nz_ && ground[Index(a, b)];
          }
        walk_[Index(i, k)] = ok;
      }
    reached_.assign(walk_.size(), 0);
  }

  // The walkable cell nearest p within a radius, or -1.
  int CellNear(Vector3 p, float within) const {
    // Compares squared distances in x and z and ignores p's height. The limit itself is included,
    // and between equally near cells the later one wins. The search square reaches ceil(within /
    // kCell) cells each way: 2 for 0.5, 3 for 0.6.
    int best = -1;
    float bestD = within * within;
    const int r = static_cast<int>(std::ceil(within / kCell));
    // Rounded with floor, not by a cast, so a point just before the grid gets index -1 instead of
    // falling into cell 0. The range test in the loop handles such indices.
    int ci = static_cast<int>(std::floor((p.x - x0_) / kCell)), ck = static_cast<int>(std::floor((p.z - z0_) / kCell));
    for (int i = ci - r; i <= ci + r; ++i)
      for (int k = ck - r; k <= ck + r; ++k) {
        if (i < 0 || k < 0 || i >= nx_ || k >= nz_ || !walk_[Index(i, k)]) continue;
        Vector3 c = Center(i, k);
        float d = (c.x - p.x) * (c.x - p.x) + (c.z - p.z) * (c.z - p.z);
        if (d <= bestD) bestD = d, best = Index(i, k);
      }
    return best;
  }

  // Breadth-first search over the four side neighbours. Marks from earlier calls are kept, so
  // after several calls reached_ is the union of what can be walked to from each start. The start
  // must be a valid index, so a -1 from CellNear has to be rejected first.
  void Flood(int from) {
    std::deque<int> open{from};
    reached_[static_cast<size_t>(from)] = 1;
    while (!open.empty()) {
      int c = open.front();
      open.pop_front();
      // The inverse of Index: with nz_ = 40, cell 85 is i = 2, k = 5.
      int i = c / nz_, k = c % nz_;
      const int di[] = {1, -1, 0, 0}, dk[] = {0, 0, 1, -1};
      for (int n = 0; n < 4; ++n) {
        int a = i + di[n], b = k + dk[n];
        if (a < 0 || b < 0 || a >= nx_ || b >= nz_) continue;
        size_t j = Index(a, b);
        // Marked when queued, not when taken out, so a cell enters the queue at most once and the
        // search ends.
        if (walk_[j] && !reached_[j]) reached_[j] = 1, open.push_back(static_cast<int>(j));
      }
    }
  }
  // Takes CellNear's result as it is: -1, no walkable cell nearby, counts as not reached.
  bool Reached(int cell) const { return cell >= 0 && reached_[static_cast<size_t>(cell)]; }

 private:
  size_t Index(int i, int k) const { return static_cast<size_t>(i * nz_ + k); }
  Vector3 Center(int i, int k) const {
    return {x0_ + (static_cast<float>(i) + 0.5f) * kCell, top_, z0_ + (static_cast<float>(k) + 0.5f) * kCell};
  }
  float x0_, z0_, top_;
  int nx_, nz_;
  std::vector<char> walk_, reached_;
};

// The last stage is built under a name of its own, the others under a name made from their index.
// Throws instead of returning null, so callers use the result directly.
const Transform* StageObject(const ArenaDesc& a, Engine::GameObject* arena, size_t i) {
  const Transform* t = arena->transform()->Find(i + 1 == a.stages.size() ? a.FinalName() : a.AreaName(i));
  if (!t) throw Failure{a.stages[i].line, "the built arena has no object for this stage"};
  return t;
}

void CheckBridge(const ArenaDesc& a, size_t from, const Crossing& c, const Transform* crossing, const Transform* target,
                 const std::string& name, Vector3 origin) {
  // BridgeTop is given in the crossing's own frame. TransformPoint applies the bridge's placement
  // and heading, so a turned bridge is measured where it really ends.
  const Vec3 top = BridgeTop(a, from, c);
  const float targetTop = static_cast<float>(a.stages[from + 1].at.y) + origin.y;
  Vector3 topWorld = crossing->TransformPoint(Vector3(0, static_cast<float>(top.y), static_cast<float>(top.z)));
  if (std::fabs(topWorld.y - targetTop) > kLevel)
    throw Failure{c.line, name + "'s top step ends at height " + At(topWorld) + ", not at the next stage's top " +
                              std::to_string(targetTop)};
  // Just beyond the top step's far edge lies the next stage's ground.
  Vector3 beyond = crossing->TransformPoint(Vector3(0, static_cast<float>(top.y), static_cast<float>(top.z) + 0.3f));
  // A matching height alone would also pass a bridge that stops short of the stage or beside it.
  // The ray 0.3 past the last step must hit the target's own ground.
  float y;
  bool obstacle;
  if (!GroundBelow(beyond, target, y, obstacle) || std::fabs(y - targetTop) > kLevel)
    throw Failure{c.line, name + "'s top step at " + At(topWorld) + " does not meet the next stage's edge"};
}

void CheckPathEnd(const ArenaDesc& a, size_t from, const Crossing& c, const Transform* crossing,
                  const Transform* target, const std::string& name, Vector3 origin) {
  const Transform* pathObject = crossing->Find("Path");
  auto* path = pathObject ? pathObject->GetComponent<Engine::PathCreator>() : nullptr;
  if (!path || !path->IsValid()) throw Failure{c.line, name + " has no valid path"};
  // Stop keeps the point at the far end of the path when it is asked for at its full length.
  Vector3 end = path->GetPointAtDistance(path->length(), Engine::EndOfPathInstruction::Stop);
  const float targetTop = static_cast<float>(a.stages[from + static_cast<size_t>(c.to)].at.y) + origin.y;
  // The character lands on its feet: the end and a ring of its radius around it.
  const Vector3 ring[] = {{0, 0, 0}, {kRadius, 0, 0}, {-kRadius, 0, 0}, {0, 0, kRadius}, {0, 0, -kRadius}};
  // Each of the five points needs ground under it, so a path ending 0.2 from an edge fails on the
  // ring point beyond that edge. Heights may differ by 0.3 here, more than the kLevel a bridge is
  // allowed.
  for (Vector3 o : ring) {
    float y;
    bool obstacle;
    if (!GroundBelow(end + o, target, y, obstacle) || std::fabs(y - targetTop) > 0.3f || std::fabs(end.y - y) > 0.3f)
      throw Failure{c.pathLine ? c.pathLine : c.line, name + "'s path ends at " + At(end) +
                                                          ", not on the walkable ground of stage " +
                                                          std::to_string(from + static_cast<size_t>(c.to)) +
                                                          (obstacle ? " (an obstacle stands there)" : "")};
  }
}

// Every ground piece of the stage holds the crossing's target, so an AI on any of
// them can choose it.
void CheckHolders(const StageDesc& s, const Transform* stage, const Zelvan::Entity::AITargets::AITarget* target,
                  const std::string& name, size_t i) {
  int grounds = 0;
  // Goes through direct children only. Parts of the crossings sit deeper, so their treads need no
  // holder.
  for (int k = 0; k < stage->childCount(); ++k) {
    const Engine::GameObject* g = stage->GetChild(k)->gameObject();
    if (g->layer() != Zelvan::GameLayers::Ground || !g->GetComponent<Engine::Collider>()) continue;
    ++grounds;
    const auto* holder = g->GetComponent<Zelvan::DataHolders::PassableAITargetHolderBase>();
    if (!holder)
      throw Failure{s.line,
                    "the ground '" + g->name() + "' of stage " + std::to_string(i) + " has no AI target holder"};
    bool listed = false;
    // Compares addresses: the holder must refer to this very component, not to another with equal
    // settings.
    for (const auto& h : holder->passables()) listed = listed || h.get() == target;
    if (!listed) throw Failure{s.line, "the AI target holder of '" + g->name() + "' does not list " + name};
  }
  // Without the count, a stage with no ground piece would pass, because the loop would have tested
  // nothing.
  if (grounds == 0) throw Failure{s.line, "stage " + std::to_string(i) + " has no ground for an AI target holder"};
}

// Starts inside out, with min far above max, so the first Add sets both and no separate flag is
// needed. Empty relies on that reversed start.
struct Bounds {
  Vector3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
  void Add(Vector3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  bool Empty() const { return min.x > max.x; }
};

// The bits of i choose the corner: i = 5 (binary 101) takes +x, -y, +z. Corners are transformed
// one by one, so a rotated box yields the world-aligned bounds that enclose it.
void AddBox(const Engine::BoxCollider* b, Bounds& out) {
  const Vector3 h = b->size * 0.5f;
  for (int i = 0; i < 8; ++i)
    out.Add(b->transform()->TransformPoint(b->center +
                                           Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z)));
}

// The solid boxes of t's own parts: a stage's ground, or a whole crossing.
Bounds SolidBounds(const Transform* t, bool groundChildrenOnly) {
  Bounds b;
  std::vector<Engine::BoxCollider*> boxes;
  t->GetComponentsInChildren(boxes, true);
  for (const Engine::BoxCollider* box : boxes) {
    // Triggers are not solid. The fall-out zone is itself a trigger box below the same object and
    // would otherwise stretch the bounds it is measured against.
    if (box->isTrigger) continue;
    if (groundChildrenOnly &&
        (box->transform()->parent() != t || box->gameObject()->layer() != Zelvan::GameLayers::Ground))
      continue;
    AddBox(box, b);
  }
  return b;
}

// A "LevelEnd" trigger child of t that lies wholly below what stands on it and covers
// it from above.
void CheckFallOut(const Transform* t, const Bounds& solid, int line, const std::string& what) {
  // The caller must have rejected empty bounds: their reversed limits would satisfy each
  // comparison below, and the zone would pass without covering anything.
  const Transform* zone = t->Find(kFallOutName);
  const auto* box = zone ? zone->gameObject()->GetComponent<Engine::BoxCollider>() : nullptr;
  if (!zone || !box || !box->isTrigger || !box->enabled() || zone->gameObject()->tag() != kFallOutTag)
    throw Failure{line, what + " has no fall-out zone (a \"" + std::string(kFallOutTag) + "\" trigger named " +
                            kFallOutName + ")"};
  Bounds z;
  AddBox(box, z);
  // The zone's top must be strictly below the lowest solid point, while its sides may be level
  // with the solid ones. A zone that touched the underside would fail.
  if (z.max.y >= solid.min.y || z.min.x > solid.min.x || z.max.x < solid.max.x || z.min.z > solid.min.z ||
      z.max.z < solid.max.z)
    throw Failure{line, what + "'s fall-out zone does not lie under all of it"};
}

void CheckFallOutZones(const ArenaDesc& a, Engine::GameObject* arena) {
  for (size_t i = 0; i < a.stages.size(); ++i) {
    const StageDesc& s = a.stages[i];
    const Transform* stage = StageObject(a, arena, i);
    const Bounds ground = SolidBounds(stage, true);
    if (ground.Empty()) throw Failure{s.line, "stage " + std::to_string(i) + " has no ground"};
    CheckFallOut(stage, ground, s.line, "stage " + std::to_string(i));
    int index = 0;
    for (const Crossing& c : s.crossings) {
      // The index advances before crossings without a zone are skipped, because the number in the
      // name counts all crossings of the stage.
      const std::string name = CrossingObjectName(c, index++);
      if (!HasFallOutZone(c)) continue;
      const Transform* crossing = stage->Find("Crossings/" + name);
      if (!crossing) throw Failure{c.line, "the built arena has no " + name};
      Bounds solid = SolidBounds(crossing, false);
      if (solid.Empty()) throw Failure{c.line, name + " has no solid parts"};
      CheckFallOut(crossing, solid, c.line, name);
      if (c.kind == CrossingKind::Bridge) {
        const auto* trigger = crossing->gameObject()->GetComponent<Engine::BoxCollider>();
        if (crossing->gameObject()->tag() != kBridgeTag || !trigger || !trigger->isTrigger)
          throw Failure{c.line, name + " is not tagged \"" + std::string(kBridgeTag) + "\" on a trigger over it"};
      }
    }
  }
}

void Check(const ArenaDesc& a, Engine::GameObject* arena, const std::vector<std::vector<Vector3>>& spots) {
  // The grid and the target heights add only this position to the described coordinates, so the
  // arena must stand unrotated and unscaled.
  const Vector3 origin = arena->transform()->position();
  CheckFallOutZones(a, arena);
  // The last stage has no next one to lead to and is left out. Written as i + 1 < size because
  // size - 1 would wrap around for an empty list.
  for (size_t i = 0; i + 1 < a.stages.size(); ++i) {
    const StageDesc& s = a.stages[i];
    const Transform* stage = StageObject(a, arena, i);
    WalkGrid grid(s, stage, origin);
    int index = 0;
    bool anyEntry = false;
    struct Approach {
      int cell, line;
      std::string name;
      Vector3 at;
    };
    // Collected now and tested after the loop: an approach point may be connected only to the
    // entry of a later crossing, which has not been flooded yet.
    std::vector<Approach> approaches;
    for (const Crossing& c : s.crossings) {
      const std::string name = CrossingObjectName(c, index++);
      const Transform* crossing = stage->Find("Crossings/" + name);
      if (!crossing) throw Failure{c.line, "the built arena has no " + name};
      const Transform* target = StageObject(a, arena, i + static_cast<size_t>(c.to));
      if (c.kind == CrossingKind::Bridge) CheckBridge(a, i, c, crossing, target, name, origin);
      else CheckPathEnd(a, i, c, crossing, target, name, origin);
      const Transform* in = crossing->Find("In");
      if (!in) throw Failure{c.line, name + " has no entry"};
      // The entry may lie up to 0.5 from a walkable cell centre. The result must be tested before
      // Flood, which uses it as an index.
      int cell = grid.CellNear(in->position(), 0.5f);
      if (cell < 0)
        throw Failure{c.line, name + "'s entry " + At(in->position()) + " is not on the walkable ground of stage " +
                                  std::to_string(i)};
      grid.Flood(cell);
      anyEntry = true;
      // The AI walks the approach, then the arrival on the stage reached.
      const Transform* approach = crossing->Find("AITargetPoints/Point2");
      const Transform* arrival = crossing->Find("AITargetPoints/Point1");
      if (!approach || !arrival) throw Failure{c.line, name + " has no AI target points"};
      const auto* aiTarget = crossing->gameObject()->GetComponent<Zelvan::Entity::AITargets::PassableAITarget>();
      if (!aiTarget || aiTarget->PointCount() < 2)
        throw Failure{c.line, name + " has no AI target (a PassableAITarget with its approach and arrival)"};
      CheckHolders(s, stage, aiTarget, name, i);
      // A cell of -1 is stored as it is; Reached turns it into a failure later.
      approaches.push_back({grid.CellNear(approach->position(), 0.5f), c.line, name, approach->position()});
      float y;
      bool obstacle;
      const float targetTop = static_cast<float>(a.stages[i + static_cast<size_t>(c.to)].at.y) + origin.y;
      // Tests two things: the ground under the arrival point is level with the target stage's top,
      // and the point itself lies within 0.3 of that ground and does not float above it.
      if (!GroundBelow(arrival->position(), target, y, obstacle) || std::fabs(y - targetTop) > kLevel ||
          std::fabs(arrival->position().y - y) > 0.3f)
        throw Failure{c.line, name + "'s AI arrival point " + At(arrival->position()) +
                                  " is not on the ground of the stage it leads to"};
    }
    for (const Approach& p : approaches)
      if (!grid.Reached(p.cell))
        throw Failure{
            p.line, p.name + "'s AI approach point " + At(p.at) + " cannot be walked to on stage " + std::to_string(i)};
    for (const Vector3& local : spots[i]) {
      // Spots are stored relative to the stage, while the grid works in world coordinates.
      Vector3 p = stage->TransformPoint(local);
      // The bonus stage leads nowhere: its spots only keep off the start line.
      if (anyEntry && !grid.Reached(grid.CellNear(p, 0.6f)))
        throw Failure{s.line, "the spawn spot " + At(p) + " cannot walk to any crossing's entry"};
      // Applies to the first stage only. The limit is the start line plus its clearance, shifted
      // by the spawn's z into the arena's coordinates; the 0.01 lets a spot exactly on the limit
      // pass despite float rounding.
      if (i == 0 && p.z - origin.z < static_cast<float>(kStartLineZ - a.spawn.z + kStartClearance) - 0.01f)
        throw Failure{s.line, "the spawn spot " + At(p) + " lies at the characters' start line"};
    }
  }
}

}  // namespace

namespace {

using namespace Zelvan::Entity::Environment::LevelEnd;

void CheckFinish(const ArenaDesc& a, Engine::GameObject* arena) {
  const StageDesc& s = a.stages.back();
  if (!s.staircase) return;  // the bonus level ends by its countdown
  const int line = s.staircase->line;
  const Transform* final = StageObject(a, arena, a.stages.size() - 1);
  const Transform* podium = final->Find("Podium");
  // Collected only if there is a podium, so a missing podium and one without stands end in the
  // same message.
  std::vector<StandingStage*> stands;
  if (podium) podium->GetComponentsInChildren(stands, true);
  if (!podium || !podium->gameObject()->GetComponent<StandingHolder>() || stands.empty())
    throw Failure{line, "the final stage has no podium with stands (" + std::string(kPodiumPrefab) + ")"};
  const Transform* end = final->Find("EndPassable");
  if (!end || !end->gameObject()->GetComponent<Zelvan::Entity::Environment::LevelEnds::EndPassableHolder>())
    throw Failure{line, "the final stage has no end passable for variant 2"};
  std::vector<EndCube*> cubes;
  end->GetComponentsInChildren(cubes, true);
  if (cubes.size() != static_cast<size_t>(kEndCubes))
    throw Failure{line, "the end passable has " + std::to_string(cubes.size()) + " multiplier cubes, not " +
                            std::to_string(kEndCubes)};
  const auto* fade = end->gameObject()->GetComponent<EndPassableColorSetter>();
  // The fade must refer to the very "Staircase" object under this final stage.
  if (!fade || fade->endPassableRoot.get() != final->Find("Staircase"))
    throw Failure{line, "the end passable does not fade the staircase (EndPassableColorSetter)"};
  std::vector<ActivatableArea*> areas;
  final->GetComponentsInChildren(areas, true);
  // The size is tested first, so back() is not called on an empty list. The last area in the order
  // in which the search returns them must be of the closing type.
  if (areas.size() < 2 || !dynamic_cast<ActivatableLastArea*>(areas.back()))
    throw Failure{line, "the final stage has no row of activatable areas ending in the last one"};
  for (const ActivatableArea* area : areas) {
    std::vector<EndStageAreaChanger*> changers;
    area->GetComponentsInChildren(changers, true);
    if (changers.empty()) throw Failure{line, area->gameObject()->name() + " has nothing to light up"};
  }
}

}  // namespace

// Only Failure is turned into a message; other exceptions pass through to the caller. error is
// written on failure and left as it was on success.
bool CheckFinishContent(const ArenaDesc& a, Engine::GameObject* arena, std::string& error) {
  try {
    CheckFinish(a, arena);
    return true;
  } catch (const Failure& f) {
    error = a.file + ":" + std::to_string(f.line) + ": " + f.reason;
    return false;
  }
}

// Check indexes spots by stage, so it needs an entry for each stage but the last, empty where a
// stage has no spots.
bool CheckArenaContent(const ArenaDesc& a, Engine::GameObject* arena, const std::vector<std::vector<Vector3>>& spots,
                       std::string& error) {
  try {
    Check(a, arena, spots);
    return true;
  } catch (const Failure& f) {
    error = a.file + ":" + std::to_string(f.line) + ": " + f.reason;
    return false;
  }
}

}  // namespace Author
