#include "tools/author/FinishBuilder.h"

#include <algorithm>
#include <string>

#include "tools/author/CrossingBuilder.h"
#include "tools/author/PrefabJson.h"

namespace Author {

using namespace PrefabJson;

namespace {

constexpr double kFloorLift = 0.02;  // floor decor sits on the theme's ground cap
// Light tints of the cubes from x1 up; a touched cube takes the player's colour.
constexpr const char* kCubeTints[kEndCubes] = {"#f6f1d3", "#f3e3a6", "#f2d27a", "#f0bf52", "#ee9f3c", "#ea7a33"};
constexpr const char* kAreaColor = "#d8dde6";
constexpr const char* kAreaPulseClip = "Animations/AreaPulse.json";
constexpr double kFinishLineDepth = 2.0;  // the finish starts this far before the staircase's foot

// A world-space label lying flat on the floor, facing up.
json FloorLabel(const std::string& name, const Vec3& at, double w, double h, int fontSize, const char* color) {
  json label = Object(name, at);
  label["rotation"] = V(90, 0, 0);
  label["scale"] = V(0.01, 0.01, 0.01);
  label["components"] =
      json::array({{{"type", "UI.RectTransform"}, {"sizeDelta", json::array({R(w * 100), R(h * 100)})}},
                   {{"type", "UI.Canvas"}, {"renderMode", 2}}});
  AddChild(label,
           {{"name", "Text"},
            {"components",
             json::array(
                 {{{"type", "UI.RectTransform"},
                   {"anchorMin", json::array({0, 0})},
                   {"anchorMax", json::array({1, 1})},
                   {"sizeDelta", json::array({0, 0})}},
                  {{"type", "UI.Text"}, {"text", ""}, {"fontSize", fontSize}, {"alignment", 4}, {"color", color}}})}});
  return label;
}

json FlatBox(const std::string& name, const Vec3& at, double w, double d, const std::string& color) {
  json o = Object(name, at);
  o["components"] = json::array({BoxRenderer(w, 0.04, d, color, false)});
  return o;
}

double TreadHeight(const Staircase& st, double z) { return z / st.step.z * st.step.y; }

// The podium's stands on the landing; its trigger from the finish line (the stripes
// before the staircase, where variant 2's end passable starts too) to the stage's
// back, so the race ends on arrival and the finishers fly up to the stands. Starting
// at the foot itself, the trigger lay behind the first step's blocker, out of reach
// of whoever arrives without bricks.
json Podium(const StageDesc& s, const Staircase& st, const Vec3& foot) {
  const double topY = st.steps * st.step.y, landingZ = foot.z + st.steps * st.step.z + 0.75;
  const double backZ = s.size.z / 2 - 0.5, frontZ = foot.z - kFinishLineDepth;
  json podium = Object("Podium", 0, topY, landingZ);
  podium["prefab"] = kPodiumPrefab;
  podium["components"] = json::array(
      {BoxCollider(s.size.x - 1, 2, backZ - frontZ, Vec3{0, 1 - topY, (frontZ + backZ) / 2 - landingZ}, true)});
  return podium;
}

// Eight stripes across the floor before the staircase, painted by the fixed ramp.
json Stripes(const Vec3& foot) {
  json stripes = Object("Stripes", 0, 0, foot.z - 1.05);
  json refs = json::array();
  for (int k = 0; k < 8; ++k) {
    const std::string name = "S" + std::to_string(k);
    AddChild(stripes, FlatBox(name, {-3.15 + 0.9 * k, kFloorLift, 0}, 0.8, 0.9, "#ffffff"));
    refs.push_back(Ref(name));
  }
  stripes["components"] =
      json::array({{{"type", "Zelvan.Entity.Environment.LevelEnd.EndStageHolder"}, {"renderers", refs}}});
  return stripes;
}

// Variant 2: whoever crosses the strip at the foot is on the end passable (the
// staircase, which then fades to its colour). A climber whose bricks run out drops
// through the staircase into the cube under it: the higher, the larger the multiplier.
json EndPassable(const StageDesc& s, const Staircase& st, const Vec3& foot) {
  json end = Object("EndPassable", foot);
  end["components"] = json::array({BoxCollider(s.size.x - 1, 2, 1, Vec3{0, 1, 0.5 - kFinishLineDepth}, true),
                                   {{"type", "Zelvan.Entity.Environment.LevelEnds.EndPassableHolder"}},
                                   {{"type", "Zelvan.Entity.Environment.LevelEnd.EndPassableColorSetter"},
                                    {"endPassableRoot", Ref("../Staircase")}}});
  json cubes = Object("Cubes", 0, 0, 0);
  const double depth = EndCubeDepth(st), width = st.step.x + 0.6;
  for (int k = 0; k < kEndCubes; ++k) {
    const double front = EndCubeFront(st, k);
    // Below the treads over the cube, so a character still climbing never touches it.
    const double top = std::max(0.3, TreadHeight(st, front) - 0.4), bottom = -0.5;
    json cube = Object("Cube" + std::to_string(k + 1), 0, 0, front + depth / 2);
    cube["components"] = json::array({BoxCollider(width, top - bottom, depth, Vec3{0, (top + bottom) / 2, 0}, true),
                                      {{"type", "Zelvan.Entity.Environment.LevelEnd.EndCube"}}});
    // The band reaches out beside the staircase, where it shows from behind.
    AddChild(cube, FlatBox("Block", {0, kFloorLift, 0}, st.step.x + 3.2, depth - 0.06, kCubeTints[k]));
    for (int side : {-1, 1})
      AddChild(cube, FloorLabel(side < 0 ? "LabelL" : "LabelR", {side * (st.step.x / 2 + 0.8), 0.05, 0}, 1.4, depth, 70,
                                "#333333"));
    AddChild(cubes, cube);
  }
  AddChild(end, cubes);
  return end;
}

// A row of numbered tiles across the near edge that light up in the colour of whoever
// steps on them first; the last one is the row's end.
json Areas(const StageDesc& s) {
  json areas = Object("Areas", 0, 0, -s.size.z / 2 + 0.55);
  const double width = (s.size.x - 1) / kActivatableAreas, depth = 0.8;
  for (int k = 0; k < kActivatableAreas; ++k) {
    const bool last = k + 1 == kActivatableAreas;
    json area = Object("Area" + std::to_string(k + 1), -(s.size.x - 1) / 2 + width * (k + 0.5), 0, 0);
    area["components"] = json::array({BoxCollider(width, 2, depth, Vec3{0, 1, 0}, true),
                                      {{"type", last ? "Zelvan.Entity.Environment.LevelEnd.ActivatableLastArea"
                                                     : "Zelvan.Entity.Environment.LevelEnd.ActivatableArea"},
                                       {"areaIndex", Ref("Label/Text")}}});
    json tile = FlatBox("Tile", {0, kFloorLift + 0.01, 0}, width - 0.12, depth - 0.1, kAreaColor);
    // Lit, the tile bounces once (the changer plays the animations under it).
    tile["components"].push_back({{"type", "Anim.Animation"}, {"clips", json::array({kAreaPulseClip})}});
    tile["components"].push_back({{"type", "Zelvan.Entity.Environment.LevelEnd.EndStageAreaChanger"},
                                  {"_renderer", Ref(".")},
                                  {"edgeGlow", Ref("Glow")},
                                  {"materialIndex", 0}});
    json glow = Object("Glow", 0, 0.1, 0);
    glow["components"] = json::array({{{"type", "Render.ParticleSystem"},
                                       {"playOnAwake", false},
                                       {"looping", false},
                                       {"duration", 0.5},
                                       {"rateOverTime", 0},
                                       {"bursts", json::array({{{"time", 0}, {"count", 14}}})},
                                       {"lifetime", 0.6},
                                       {"speed", 2.5},
                                       {"size", 0.18},
                                       {"shapeRadius", R(width / 3)},
                                       {"gravityModifier", 0.4}}});
    AddChild(tile, glow);
    AddChild(area, tile);
    AddChild(area, FloorLabel("Label", {0, 0.07, 0}, width - 0.2, depth, 48, "#5a6478"));
    json shaker = Object("Shaker", 0, 0, 0);
    shaker["components"] = json::array({{{"type", "Zelvan.Animations.EndStageAnimationEventHandler"}}});
    AddChild(area, shaker);
    AddChild(areas, area);
  }
  return areas;
}

}  // namespace

// A staircase too short for cubes past its foot still gets them, shallow ones.
double EndCubeDepth(const Staircase& st) { return std::max(1, st.steps - kStepsBeforeCubes) * st.step.z / kEndCubes; }

double EndCubeFront(const Staircase& st, int k) { return kStepsBeforeCubes * st.step.z + k * EndCubeDepth(st); }

json BuildFinishPieces(const StageDesc& s, const Staircase& st) {
  const Vec3 footV = StaircaseStart(s);
  return json::array({Podium(s, st, footV), Stripes(footV), EndPassable(s, st, footV), Areas(s)});
}

}  // namespace Author
