/*
 * Turns the crossings and the final staircase of an arena description into JSON object trees for a
 * prefab. The geometry functions work in a crossing's own frame, whose z axis runs from the near
 * stage towards the one reached: FrameOf places it, ControlPoints and PathCurve shape carried
 * paths, and BridgeTop and AITargetPoints give key points. BuildCrossing creates the root in that
 * frame, lets Bridge, Ladder or Carrier fill it, then adds what all kinds share. Components refer
 * to objects by name through Ref, so a renamed child must be renamed in each Ref too.
 */
#include "tools/author/CrossingBuilder.h"

#include <algorithm>
#include <cmath>

#include "tools/author/FallOutZones.h"
#include "tools/author/PrefabJson.h"

namespace Author {

using namespace PrefabJson;

namespace {

constexpr const char* kTreadColor = "#b9b9b9";
constexpr const char* kWhite = "#ffffff";
constexpr const char* kSlideColor = "#e0a040";
constexpr const char* kTrampolineColor = "#40a0e0";
constexpr const char* kLadderColor = "#8a8f99";
// Measured along the curve, so markers stay evenly spread however finely the curve is divided.
constexpr double kTrailSpacing = 0.8;
constexpr const char* kWallLayer = "Obstacle";

// c.to counts stages forward from the one the crossing stands on, and from + c.to must be a valid
// index.
const StageDesc& Target(const ArenaDesc& a, size_t from, const Crossing& c) {
  return a.stages[from + static_cast<size_t>(c.to)];
}
// Positive when the target stage lies higher, negative when it lies lower.
double Rise(const ArenaDesc& a, size_t from, const Crossing& c) {
  return Target(a, from, c).at.y - a.stages[from].at.y;
}
// The free space between the far edge of this stage and the near edge of the target.
double Gap(const ArenaDesc& a, size_t from, const Crossing& c) {
  return Target(a, from, c).minZ() - a.stages[from].maxZ();
}

Vec3 Add(const Vec3& p, const Vec3& q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
Vec3 Sub(const Vec3& p, const Vec3& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
Vec3 Scale(const Vec3& p, double k) { return {p.x * k, p.y * k, p.z * k}; }
double Length(const Vec3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

// de Casteljau: the point at t of the Bezier curve of the control points.
Vec3 Bezier(std::vector<Vec3> p, double t) {
  // Takes the points by value because each round overwrites them with the blends of neighbours.
  // For heights 0, 2, 4 at t = 0.5 the rounds give 1, 3 and then 2. The list must not be empty.
  for (size_t n = p.size(); n > 1; --n)
    for (size_t i = 0; i + 1 < n; ++i) p[i] = Add(Scale(p[i], 1 - t), Scale(p[i + 1], t));
  return p.front();
}

// A box spanning two points (a chute piece): centre, rotation (pitch, yaw) and length.
json Span(const std::string& name, const Vec3& from, const Vec3& to, double w, double h, const std::string& color) {
  // The box's own z axis is turned along the line. From (0, 0, 0) to (0, 3, 4) the pitch is about
  // -36.9 degrees, negative meaning upwards, the yaw is 0 and the length 5.02. The extra 0.02
  // makes neighbouring pieces overlap slightly.
  Vec3 d = Sub(to, from);
  double horizontal = std::sqrt(d.x * d.x + d.z * d.z);
  json o = Object(name, Scale(Add(from, to), 0.5));
  o["rotation"] = V(-std::atan2(d.y, horizontal) * kDeg, std::atan2(d.x, d.z) * kDeg, 0);
  o["components"] = json::array({BoxRenderer(w, h, Length(d) + 0.02, color)});
  return o;
}

// Small unlit markers along the curve, so the way a path carries shows.
json Trail(const std::vector<Vec3>& curve, const std::string& color, double lift) {
  json trail = Object("Trail", 0, 0, 0);
  // Both distances run on across segments. With segments 0.5 long, the first marker at 0.8 falls
  // 0.6 of the way along the second one, and the next, at 1.6, 0.2 along the fourth.
  double next = kTrailSpacing, walked = 0;
  int k = 0;
  for (size_t i = 1; i < curve.size(); ++i) {
    Vec3 d = Sub(curve[i], curve[i - 1]);
    double len = Length(d);
    // A segment longer than the spacing gets several markers. Repeated points have length 0 and
    // are skipped, which also avoids dividing by zero.
    while (len > 0 && next <= walked + len) {
      Vec3 p = Add(curve[i - 1], Scale(d, (next - walked) / len));
      json dot = Object("Dot" + std::to_string(k++), p.x, p.y + lift, p.z);
      dot["components"] = json::array({BoxRenderer(0.22, 0.22, 0.22, color, false, "unlit")});
      AddChild(trail, dot);
      next += kTrailSpacing;
    }
    walked += len;
  }
  return trail;
}

// The numbers are not the walking order: Point2 is the approach before the entry and Point1 the
// arrival. The content check finds the points by these names.
json AITargetObject(const AIPoints& p) {
  json o = Object("AITargetPoints", 0, 0, 0);
  AddChild(o, Object("Point0", p.entry));
  AddChild(o, Object("Point1", p.arrival));
  AddChild(o, Object("Point2", p.approach));
  return o;
}

// The point given is the middle of the trigger's floor: the box is raised by half its height.
json PassTrigger(const char* type, const Vec3& at, const Vec3& size) {
  json t = Object("PassTrigger", at);
  t["layer"] = "Passable";
  t["components"] = json::array({{{"type", type}}, BoxCollider(size.x, size.y, size.z, Vec3{0, size.y / 2, 0}, true)});
  return t;
}

// Refers to "Path" and "In", so the root that gets this component must also get children of those
// names.
json PathComponent(const char* type, int pathType, int stagePassAmount) {
  return {{"type", type},         {"pathCreator", Ref("Path")},
          {"pathType", pathType}, {"stagePassAmount", stagePassAmount},
          {"inRef", Ref("In")},   {"isHackable", true}};
}

json PathObject(const std::vector<Vec3>& curve) {
  json points = json::array();
  for (const Vec3& p : curve) points.push_back(V(p));
  json path = Object("Path", 0, 0, 0);
  path["components"] = json::array({{{"type", "Paths.PathCreator"}, {"path", {{"points", points}}}}});
  return path;
}

// One step slot as the bridge prefab has it: trigger box, tread, blocker, hidden brick.
json StepSlot(const std::string& name, const char* placerType, const Vec3& at, const Vec3& step, bool finish) {
  // The slot's origin is at the middle of the step's underside. The trigger reaches from 1.26 run
  // before it to 0.18 run past it, so it covers about three quarters of the step before: whoever
  // stands there is already inside.
  const double w = step.x, rise = step.y, run = step.z;
  json s = Object(name, at);
  s["layer"] = "Ground";
  if (finish) s["tag"] = "EndPlacer";
  json placer = {{"type", placerType},
                 {"blocker", Ref("Blocker")},
                 {"trigger", Ref(".")},
                 {"renderer", Ref("Brick")},
                 {"collisionIgnoreRef", Ref(".")}};
  // Must be set before placer is copied into the components array below; a later change would not
  // reach the array.
  if (finish) placer["ground"] = Ref("Tread");
  s["components"] = json::array({placer, BoxCollider(w - 0.2, 2.6, run * 1.44, Vec3{0, 1.4, -run * 0.54}, true)});
  json tread = Object("Tread", 0, rise / 2, 0);
  tread["layer"] = "Ground";
  tread["components"] =
      json::array({BoxRenderer(w, rise, run, kTreadColor), BoxCollider(w, rise, run, Vec3{0, 0, 0}, false)});
  AddChild(s, tread);
  // Walls that hold characters back are no walkable ground: off the "Ground" layer the
  // navigation mesh leaves them out and the character controller still meets them.
  json blocker = Object("Blocker", 0, rise / 2 + 1.5, -run / 2 + 0.05);
  blocker["layer"] = kWallLayer;
  blocker["components"] = json::array({BoxCollider(w, 2.75, 0.1, Vec3{0, 0, 0}, false)});
  AddChild(s, blocker);
  // Slightly larger than the tread, so that once shown it covers the tread's faces instead of
  // flickering against them. The 0.01 lift keeps both undersides level.
  json brick = Object("Brick", 0, rise / 2 + 0.01, 0);
  brick["components"] = json::array({BoxRenderer(w + 0.02, rise + 0.02, run + 0.02, kWhite)});
  AddChild(s, brick);
  return s;
}

json Bridge(const ArenaDesc& a, size_t from, const Crossing& c, json root) {
  const Vec3 step = BridgeStep(a, from, c);
  const Vec3 top = BridgeTop(a, from, c);
  json passable = {{"type", "Zelvan.Entity.Passables.PassableBridge"},
                   {"passRefference", Ref(".")},
                   {"inRef", Ref("In")},
                   {"isHackable", true},
                   {"willInformPlayer", c.willInformPlayer}};
  // Added before passable is copied into the root's components. The "Gate" object it names is
  // created further down under the same condition.
  if (c.gate) passable["mainCollider"] = Ref("Gate");
  // Whoever is on the bridge is inside its "Bridge" trigger, over the steps from the
  // second one up to the gate; a character on the stage beside its foot is not.
  root["tag"] = kBridgeTag;
  // With ten steps of 0.5 depth, top.z is 5 and foot 0.75, so the trigger is 4.25 deep and centred
  // at z = 2.875. It begins halfway into the second step.
  const double span = top.y + 2.5, foot = 1.5 * step.z;
  root["components"] = json::array(
      {passable, BoxCollider(step.x - 0.4, span, top.z - foot, Vec3{0, span / 2, (foot + top.z) / 2}, true)});
  AddChild(root, Object("In", 0, 0, -1.5));
  // The decoration repaints in the colour of whoever passes.
  json deco = Object("Decoration", 0, 0, 0);
  deco["components"] = json::array(
      {{{"type", "Zelvan.Entity.Passables.PassableColorChanger"},
        {"renderers", json::array({Ref("RailL"), Ref("RailR"), Ref("PostL"), Ref("PostR"), Ref("GateFrame")})}}});
  const double side = step.x / 2 + 0.1;
  // The rails run 1.1 above the line from the bridge's foot to its top edge, so they keep the
  // slope of the steps whatever their number and size.
  AddChild(deco, Span("RailL", {-side, 1.1, 0}, {-side, top.y + 1.1, top.z}, 0.15, 0.15, kWhite));
  AddChild(deco, Span("RailR", {side, 1.1, 0}, {side, top.y + 1.1, top.z}, 0.15, 0.15, kWhite));
  for (const char* post : {"PostL", "PostR"}) {
    // The fifth letter of the name picks the side. A post is 2.6 high and centred 1.3 above the
    // top, so it stands on that level and ends at the frame's height.
    json p = Object(post, post[4] == 'L' ? -side : side, top.y + 1.3, top.z);
    p["components"] = json::array({BoxRenderer(0.3, 2.6, 0.3, kWhite)});
    AddChild(deco, p);
  }
  json frame = Object("GateFrame", 0, top.y + 2.6, top.z);
  frame["components"] = json::array({BoxRenderer(step.x + 0.5, 0.3, 0.3, kWhite)});
  AddChild(deco, frame);
  AddChild(root, deco);
  for (int k = 0; k < c.steps; ++k)
    AddChild(root, StepSlot("Step" + std::to_string(k), "Zelvan.Entity.Collectibles.Placers.CollectiblePlacer",
                            {0, k * step.y, (k + 0.5) * step.z}, step, false));
  if (c.gate) {
    json gate = Object("Gate", top);
    gate["layer"] = kWallLayer;
    gate["components"] = json::array({BoxCollider(step.x, 3, 0.2, Vec3{0, 1.5, 0}, false)});
    AddChild(root, gate);
  }
  // From just before the gate onwards: whoever stands at the gate is inside, whoever
  // is still held by the last step's blocker below it is not, so only a climber that
  // reached the gate counts as passing.
  AddChild(root, PassTrigger("Zelvan.Entity.Passables.PassableTrigger", Add(top, {0, 0, 0.5}), {step.x, 2.5, 1.6}));
  return root;
}

json Ladder(const ArenaDesc& a, size_t from, const Crossing& c, json root) {
  // No inset is used for ladders, so z = 0 is the stage's edge and z = gap the target's near edge.
  const double dy = Rise(a, from, c), gap = Gap(a, from, c);
  root["components"] = json::array({PathComponent("PassableLadder", 2, 1)});
  AddChild(root, Object("In", 0, 0, -1.5));
  AddChild(root, PathObject(PathCurve(a, from, c)));
  // The wall the rungs are fixed to fills the gap between the platforms.
  json wall = Object("Wall", 0, dy / 2, gap / 2);
  wall["layer"] = kWallLayer;
  wall["components"] =
      json::array({BoxRenderer(2, dy, gap, kLadderColor), BoxCollider(2, dy, gap, Vec3{0, 0, 0}, false)});
  AddChild(root, wall);
  AddChild(root, PassTrigger("LadderPassableTrigger", {0, 0, -0.7}, {1.6, 2.0, 0.8}));
  for (int k = 0; k < c.steps; ++k) {
    // Divides the climb into steps + 1 equal parts, so no rung lies at the foot or at the top. A
    // rise of 3 with 5 rungs puts them at 0.5, 1, 1.5, 2 and 2.5. They hang 0.35 before the wall;
    // the default path climbs at z = -0.6, inside their triggers.
    json rung = Object("Rung" + std::to_string(k), 0, dy * (k + 1) / (c.steps + 1), -0.35);
    rung["layer"] = "Ground";
    rung["components"] = json::array({{{"type", "LadderCollectiblePlacer"},
                                       {"blocker", Ref("Blocker")},
                                       {"trigger", Ref(".")},
                                       {"renderer", Ref("Brick")},
                                       {"collisionIgnoreRef", Ref("Ref")}},
                                      BoxCollider(1.6, 0.4, 1.0, Vec3{0, 0, -0.3}, true)});
    json ref = Object("Ref", 0, 0, 0);
    // Turns the object's z axis straight up, the direction of the climb. A bridge step can name
    // itself as this reference because its z axis already points along the bridge.
    ref["rotation"] = V(-90, 0, 0);
    AddChild(rung, ref);
    // Sits above its rung, so a climber meets it after reaching the rung's trigger.
    json blocker = Object("Blocker", 0, 0.25, 0);
    blocker["layer"] = kWallLayer;
    blocker["components"] =
        json::array({BoxCollider(1.6, 0.1, 0.3, Vec3{0, 0, 0}, false), {{"type", "LadderBlocker"}}});
    AddChild(rung, blocker);
    json brick = Object("Brick", 0, 0, 0);
    brick["components"] = json::array({BoxRenderer(1.6, 0.2, 0.25, kWhite)});
    AddChild(rung, brick);
    AddChild(root, rung);
  }
  return root;
}

json Carrier(const ArenaDesc& a, size_t from, const Crossing& c, json root) {
  const bool slide = c.kind == CrossingKind::Slide;
  const std::vector<Vec3> curve = PathCurve(a, from, c);
  root["components"] = json::array({PathComponent("PassablePath", slide ? 1 : 0, c.to)});
  AddChild(root, Object("In", 0, 0, -1.5));
  AddChild(root, PathObject(curve));
  if (slide) {
    json chute = Object("Chute", 0, 0, 0);
    // The pieces are 0.2 thick and lowered by half of that, which puts their upper face on the
    // curve where it is level. They have no colliders: the path carries the character, not the
    // chute.
    for (size_t i = 1; i < curve.size(); ++i)
      AddChild(chute, Span("Piece" + std::to_string(i - 1), Add(curve[i - 1], {0, -0.1, 0}),
                           Add(curve[i], {0, -0.1, 0}), 1.6, 0.2, kSlideColor));
    AddChild(root, chute);
    // Reaches from z = -0.6 to 0.2. Since a slide's frame is set 0.2 back, the far side of the
    // trigger lies exactly at the stage's edge.
    AddChild(root, PassTrigger("Zelvan.Entity.Passables.PassableTrigger", {0, 0, -0.2}, {1.6, 2.0, 0.8}));
  } else {
    // Half its thickness above the stage, so the pad rests on the ground.
    json pad = Object("Pad", 0, 0.05, 0);
    pad["components"] = json::array({BoxRenderer(1.8, 0.1, 1.8, kTrampolineColor)});
    AddChild(root, pad);
    AddChild(root, PassTrigger("Zelvan.Entity.Passables.PassableTrigger", {0, 0, 0}, {1.6, 2.0, 0.6}));
  }
  AddChild(root, Trail(curve, slide ? kSlideColor : kTrampolineColor, slide ? 0.5 : 0.9));
  return root;
}

}  // namespace

// Turns the point about the vertical axis, then moves it to the origin. A yaw of 90 degrees takes
// (0, 0, 1) to (1, 0, 0), the same sense of rotation that Span uses.
Vec3 CrossingFrame::ToArena(const Vec3& p) const {
  const double r = yawDegrees / kDeg, cs = std::cos(r), sn = std::sin(r);
  return {origin.x + p.x * cs + p.z * sn, origin.y + p.y, origin.z - p.x * sn + p.z * cs};
}

CrossingFrame FrameOf(const ArenaDesc& a, size_t from, const Crossing& c) {
  const StageDesc& s = a.stages[from];
  // Slides and trampolines start a little inside the stage, so the character steps onto them
  // before the edge. Bridges and ladders begin at the edge itself.
  double inset = c.kind == CrossingKind::Slide ? 0.2 : c.kind == CrossingKind::Trampoline ? 0.6 : 0;
  return {{c.x, s.at.y, s.maxZ() - inset}, c.kind == CrossingKind::Bridge ? c.heading : 0};
}

std::vector<Vec3> ControlPoints(const ArenaDesc& a, size_t from, const Crossing& c) {
  // Points given in the description replace the default shape entirely and are read in the
  // crossing's frame, not in the arena's.
  if (!c.points.empty()) return c.points;
  const double dy = Rise(a, from, c), gap = Gap(a, from, c);
  const Vec3 origin = FrameOf(a, from, c).origin;
  // Landing 1.5 inside the near edge of the stage reached.
  const double land = Target(a, from, c).minZ() + 1.5 - origin.z;
  switch (c.kind) {
    // Straight up before the edge, then level over it. The top is reached before any forward
    // movement, which keeps the path out of the wall filling the gap.
    case CrossingKind::Ladder: return {{0, 0, -0.6}, {0, dy, -0.6}, {0, dy, gap + 0.8}};
    // The first two points share a height and so do the last two, so the curve leaves and arrives
    // level.
    case CrossingKind::Slide: return {{0, 0, 0}, {0, 0, land * 0.35}, {0, dy, land * 0.6}, {0, dy, land}};
    case CrossingKind::Trampoline: {
      const double apex = std::max(dy, 0.0) + 3;
      // The middle control point is set so that the curve has height apex at t = 0.5, where it
      // takes half of that point and a quarter of each end. For dy = 2, apex is 5 and the control
      // height 9: 4.5 + 0.5 = 5.
      return {{0, 0, 0}, {0, 2 * apex - dy / 2, land / 2}, {0, dy, land}};
    }
    case CrossingKind::Bridge: break;
  }
  return {};
}

std::vector<Vec3> PathCurve(const ArenaDesc& a, size_t from, const Crossing& c) {
  std::vector<Vec3> control = ControlPoints(a, from, c);
  // A ladder's points are already the path; as a curve they would cut its corner. Fewer than two
  // points cannot form a curve and are returned unchanged, which also keeps an empty list away
  // from Bezier.
  if (c.kind == CrossingKind::Ladder || control.size() < 2) return control;
  double hull = 0;
  for (size_t i = 1; i < control.size(); ++i) hull += Length(Sub(control[i], control[i - 1]));
  // The control polygon is at least as long as its curve, so its length gives enough pieces
  // without measuring the curve. A length of 10 gives 20 segments and 21 points; short curves get
  // at least 8 segments, and 64 is the limit.
  const int segments = std::clamp(static_cast<int>(std::ceil(hull / 0.5)), 8, 64);
  std::vector<Vec3> curve;
  for (int k = 0; k <= segments; ++k) curve.push_back(Bezier(control, static_cast<double>(k) / segments));
  return curve;
}

Vec3 BridgeTop(const ArenaDesc& a, size_t from, const Crossing& c) {
  // The far upper edge of the last step: ten steps of 0.2 rise and 0.5 depth give (0, 2, 5). It
  // must agree with the way Bridge places its slots, because the gate, the posts, the arrival
  // point and the content check rely on it.
  const Vec3 step = BridgeStep(a, from, c);
  return {0, c.steps * step.y, c.steps * step.z};
}

AIPoints AITargetPoints(const ArenaDesc& a, size_t from, const Crossing& c) {
  // Exactly three given points replace the defaults; with any other number they are ignored and
  // the points are computed.
  if (c.ai.size() == 3) return {c.ai[0], c.ai[1], c.ai[2]};
  AIPoints p{{0, 0, -1.5}, {}, {0, 0, -2.5}};
  switch (c.kind) {
    case CrossingKind::Bridge: p.arrival = Add(BridgeTop(a, from, c), {0, 0, 1.5}); break;
    case CrossingKind::Ladder: p.arrival = {0, Rise(a, from, c), Gap(a, from, c) + 1.5}; break;
    case CrossingKind::Slide:
    // The end of the control points is also the end of the curve, so the arrival follows paths
    // whose points come from the description.
    case CrossingKind::Trampoline: p.arrival = ControlPoints(a, from, c).back(); break;
  }
  return p;
}

// The content check builds the same name to find the object, so index must be the crossing's
// position among all crossings of its stage.
std::string CrossingObjectName(const Crossing& c, int index) {
  return std::string(CrossingName(c.kind)) + std::to_string(index);
}

nlohmann::json BuildCrossing(const ArenaDesc& a, size_t from, const Crossing& c, int index) {
  const StageDesc& s = a.stages[from];
  const CrossingFrame f = FrameOf(a, from, c);
  // The frame is in arena coordinates, but the crossing hangs below its stage, so the stage's
  // position is subtracted.
  json root = Object(CrossingObjectName(c, index), Sub(f.origin, s.at));
  if (f.yawDegrees != 0) root["rotation"] = V(0, f.yawDegrees, 0);
  // These builders assign the whole components array, so they must run before the AI target is
  // appended at the end, or it would be overwritten.
  switch (c.kind) {
    case CrossingKind::Bridge: root = Bridge(a, from, c, std::move(root)); break;
    case CrossingKind::Ladder: root = Ladder(a, from, c, std::move(root)); break;
    case CrossingKind::Slide:
    case CrossingKind::Trampoline: root = Carrier(a, from, c, std::move(root)); break;
  }
  AddChild(root, AITargetObject(AITargetPoints(a, from, c)));
  if (HasFallOutZone(c)) AddChild(root, CrossingFallOutZone(a, from, c));
  // The AI's target sits on the crossing itself, so its holder can score the crossing.
  root["components"].push_back({{"type", kCrossingTargetType},
                                {"targets", json::array({Ref("AITargetPoints/Point0"), Ref("AITargetPoints/Point1"),
                                                         Ref("AITargetPoints/Point2")})}});
  return root;
}

// Far enough in that whoever arrives over the near edge lands before it.
Vec3 StaircaseStart(const StageDesc& final) { return {0, 0, -final.size.z / 2 + 2.5}; }

// Uses the bridge's step slots with the finish flag set. The root's name matters: the content
// check expects the end passable's fade to refer to the final stage's "Staircase".
nlohmann::json BuildStaircase(const StageDesc& final, const Staircase& st) {
  json stairs = Object("Staircase", StaircaseStart(final));
  for (int k = 0; k < st.steps; ++k)
    AddChild(stairs, StepSlot("Step" + std::to_string(k), "Zelvan.Entity.Collectibles.Placers.EndStairPlacer",
                              {0, k * st.step.y, (k + 0.5) * st.step.z}, st.step, true));
  // The landing at the top, where the podium's stands go.
  const double topY = st.steps * st.step.y, topZ = st.steps * st.step.z;
  // The landing is 0.3 thick and 1.5 deep, so these offsets make its upper face level with the
  // last step and let it begin at that step's far edge. With topY = 2 and topZ = 5 it fills
  // heights 1.7 to 2 and z from 5 to 6.5.
  json landing = Object("Landing", 0, topY - 0.15, topZ + 0.75);
  landing["layer"] = "Ground";
  landing["components"] = json::array(
      {BoxRenderer(st.step.x + 1, 0.3, 1.5, "#f0c419"), BoxCollider(st.step.x + 1, 0.3, 1.5, Vec3{0, 0, 0}, false)});
  AddChild(stairs, landing);
  return stairs;
}

}  // namespace Author
