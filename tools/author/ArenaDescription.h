#pragma once
// Compact arena descriptions (tools/author/arenas/*.arena), one statement per line:
//
//   # a comment: a line opening with '#', or ' # ' after a statement; blank lines skipped
//   arena Main0 main               name ([A-Za-z0-9_]) and list: guide | pre | main | bonus
//                                  (a bonus arena is placed in the bonus scene, for the player alone)
//   spawn 0 0 0                    Arena.spawnPosition (where the template is placed)
//   sides #8a8f99                  colour of the platform sides (optional)
//   theme ground #9bd36a backdrop #4f7a3a [water]      three of them, theme 0 first
//   fallout 8                      depth of the fall-out zone below the lowest stage
//   stage grid size 14 1 16 at 0 0 7 cells 10 12 offset 0.7 0.65 shrink 1 1
//   stage ray  size 16 1 14 at 2 3 32 step 1 1 offset 0.5 0.5 shrink 0.8 0.8
//         [count 20] [groups 1]    bricks per character, spot groups
//   hole -2 0 3 3                  x z w d: a gap in the last stage (ray stages only)
//   obstacle -6.5 3 1 1.5 1        x z w h d on the last stage, kept off the spots
//   crossing bridge x -3 steps 14  bridge | ladder (steps), slide | trampoline
//         [to 2]                   stages gained (slides and trampolines only)
//         [step W R D]             bridge step width, rise and run (default: 3 wide,
//                                  rise and run so the top step meets the next stage)
//         [heading DEG]            bridge direction about y, 0 = straight ahead (+z)
//         [nogate] [silent]        bridge without a gate collider; one that never
//                                  informs (willInformPlayer false)
//         [ai X Y Z X Y Z X Y Z]   the AI's entry, arrival and approach points,
//                                  relative to the origin (default: made from the
//                                  crossing and the stages)
//         [path X Y Z X Y Z ...]   control points of a slide, trampoline or ladder,
//                                  relative to the crossing's origin (default: made
//                                  from the stages); the curve is the Bezier curve
//                                  of these points, from the first to the last
//   final size 12 1 12 at 0 8 60   the last platform, with the finish
//   staircase steps 20 [step W R D]   the finish staircase on the final platform,
//                                  2.5 in from its near edge (race arenas need one)
//
// A crossing's origin: a bridge or a ladder stands at its stage's far edge, a slide
// 0.2 and a trampoline 1.2 inside it. Every crossing also carries the points the
// AI walks (an "AITargetPoints" child of plain transforms Point0, Point1, Point2:
// the entry, the arrival on the stage reached and the approach in front of it).
//
// Sizes are width (x), height (y) and depth (z); "at" is the centre of the
// platform's top, in the arena's space; hole and obstacle positions are relative to
// it. A crossing leaves its stage over the far (+z) edge at arena x and reaches the
// near edge of the stage it leads to. Errors read "file:line: reason".
#include <optional>
#include <string>
#include <vector>

namespace Author {

struct Vec2 {
  double x = 0, y = 0;
};
struct Vec3 {
  double x = 0, y = 0, z = 0;
};

enum class AreaKind { Grid, Ray };
enum class CrossingKind { Bridge, Ladder, Slide, Trampoline };
const char* CrossingName(CrossingKind k);

struct Hole {
  double x = 0, z = 0, w = 0, d = 0;
  int line = 0;
};

struct Obstacle {
  double x = 0, z = 0, w = 0, h = 0, d = 0;
  int line = 0;
};

struct Crossing {
  CrossingKind kind = CrossingKind::Bridge;
  double x = 0;
  int steps = 0;
  int to = 1;
  int line = 0;
  // Bridges. step: width (x), rise (y) and run (z) of one step; derived when unset.
  std::optional<Vec3> step;
  double heading = 0;  // degrees
  bool gate = true;
  bool willInformPlayer = true;
  // Paths: control points relative to the origin; derived when empty.
  std::vector<Vec3> points;
  int pathLine = 0;
  // The AI's points (entry, arrival, approach) relative to the origin; derived when empty.
  std::vector<Vec3> ai;
};

// The finish staircase: steps rising along +z on the final platform.
struct Staircase {
  int steps = 0;
  Vec3 step{3, 0.25, 0.4};
  int line = 0;
};

struct StageDesc {
  int line = 0;
  bool isFinal = false;
  AreaKind kind = AreaKind::Grid;
  Vec3 size;
  Vec3 at;
  int cellsX = 0, cellsZ = 0;  // grid
  Vec2 step{1, 1};             // ray spacing
  Vec2 offset;
  Vec2 shrink;
  int count = 20;
  int groups = 1;
  std::vector<Hole> holes;
  std::vector<Obstacle> obstacles;
  std::vector<Crossing> crossings;
  std::optional<Staircase> staircase;  // the final stage only

  double minX() const { return at.x - size.x / 2; }
  double maxX() const { return at.x + size.x / 2; }
  double minZ() const { return at.z - size.z / 2; }
  double maxZ() const { return at.z + size.z / 2; }
};

struct ThemeDesc {
  std::string ground;
  std::string backdrop;
  bool water = false;
  int line = 0;
};

struct ArenaDesc {
  std::string file;
  std::string name;
  std::string list;  // guide | pre | main | bonus
  int line = 0;
  Vec3 spawn;
  std::string sides = "#8a8f99";
  double fallout = 8;
  std::vector<ThemeDesc> themes;
  std::vector<StageDesc> stages;  // the final stage last

  // Spawn area object name of stage i; unique across arenas as arena names are.
  std::string AreaName(size_t i) const;
  std::string FinalName() const { return name + "_Final"; }
  std::string PrefabPath() const { return "prefabs/arenas/" + name + ".json"; }
  size_t StageCount() const { return stages.empty() ? 0 : stages.size() - 1; }  // without the final
};

// The characters' start line in the arena's space (the level scenes' Characters
// object), and how far ahead of it the first stage lays no brick.
constexpr double kStartLineZ = 0.5;
constexpr double kStartClearance = 1.5;
constexpr double kDeg = 180.0 / 3.14159265358979323846;
// The highest step the characters walk up (their controller's step offset).
constexpr double kMaxRise = 0.3;
// Width, rise and run of one step of a bridge leaving stage `from`.
Vec3 BridgeStep(const ArenaDesc& a, size_t from, const Crossing& c);

// Parses and checks one description; on failure `error` is "file:line: reason".
std::optional<ArenaDesc> ParseArenaDescription(const std::string& text, const std::string& file, std::string& error);
std::optional<ArenaDesc> LoadArenaDescription(const std::string& path, std::string& error);
// The .arena files directly in a folder, sorted by name (the order content is generated in).
std::vector<std::string> ArenaDescriptionFiles(const std::string& folder);
// Every description of a folder; none, with the first file's error, when one fails.
std::optional<std::vector<ArenaDesc>> LoadArenaFolder(const std::string& folder, std::string& error);

}  // namespace Author
