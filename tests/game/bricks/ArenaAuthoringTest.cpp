// The arena authoring tool: descriptions rejected with file:line: reason, arenas
// generated on a headless engine with real physics, and the committed content
// matching what the tool makes of the committed descriptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SourceNode.h"
#include "game/bricks/Arena.h"
#include "game/bricks/CollectibleSpawnArea.h"
#include "game/GameTypes.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TempDir.h"
#include "tools/author/ArenaBuilder.h"
#include "tools/author/ArenaDescription.h"
#include "tools/author/ContentCheck.h"
#include "tools/author/SpotGeneration.h"

using namespace Engine;
using Zelvan::Entity::Environment::CollectibleSpawnAreaBase;
namespace fs = std::filesystem;

namespace {

// Three themes because the parser insists on exactly three. Only the second has water, which the
// well-formed case below checks at index 1.
const char* kThemes =
    "theme ground #8fd16a backdrop #5b8c3e\n"
    "theme ground #f2d78e backdrop #3d8fd1 water\n"
    "theme ground #e3edf5 backdrop #8fa6bd\n";

std::string Small(
    const std::string& firstStageExtra = "",
    const std::string& firstStage = "stage ray size 16 1 16 at 0 0 7 step 1 1 offset 0.5 0.5 shrink 0.8 0.8\n") {
  return std::string("arena Tiny main\nspawn 0 0 0\n") + kThemes + firstStage + firstStageExtra +
         "  crossing bridge x 0 steps 12\n"
         "stage grid size 14 1 14 at 0 3 32 cells 12 10 offset 0.5 0.6 shrink 1 1\n"
         "  crossing bridge x 0 steps 12\n"
         "final size 12 1 12 at 0 6 55\n"
         "  staircase steps 20\n";
}

// One faulty text with the line that must be blamed and a piece of the reason. The piece is
// searched for inside the message, so the wording around it may change without breaking the case.
struct Bad {
  const char* what;
  std::string text;
  int line;
  const char* reason;
};

TEST(ArenaDescription, MalformedDescriptionsNameTheFileAndLine) {
  const Bad cases[] = {
      {"empty", "", 1, "the description is empty"},
      {"no arena first", "spawn 0 0 0\n", 1, "must start with 'arena NAME LIST'"},
      {"unsafe name", "arena ../x main\n", 1, "letters, digits or '_'"},
      {"bad list", "arena A later\n", 1, "guide, pre, main or bonus"},
      {"unknown statement", "arena A main\n\n# note\nbridge 1 2\n", 4, "unknown statement 'bridge'"},
      {"not a number", "arena A main\nspawn 0 x 0\n", 2, "spawn must be a number, not 'x'"},
      {"missing value", "arena A main\nspawn 0 0\n", 2, "missing spawn"},
      {"trailing word", "arena A main\nspawn 0 0 0 1\n", 2, "unexpected '1'"},
      {"bad colour", "arena A main\ntheme ground #12345 backdrop #000000\n", 2, "#rrggbb"},
      {"two themes", std::string("arena A main\nspawn 0 0 0\ntheme ground #000000 backdrop #000000\n"), 1,
       "exactly three themes"},
      {"grid without cells", Small("", "stage grid size 14 1 16 at 0 0 7 offset 0.5 0.5\n"), 6, "needs 'cells NX NZ'"},
      {"grid offset outside a cell",
       Small("", "stage grid size 14 1 16 at 0 0 7 cells 12 12 offset 1.5 0.5 shrink 1 1\n"), 6,
       "strictly inside one cell"},
      {"hole on a grid", Small("  hole 0 0 2 2\n", "stage grid size 14 1 16 at 0 0 7 cells 12 12 offset 0.5 0.5\n"), 7,
       "holes belong to ray stages"},
      {"hole at the edge", Small("  hole 7 0 2 2\n"), 7, "inside its platform"},
      {"obstacle off the platform", Small("  obstacle 9 0 1 1 1\n"), 7, "stand on its platform"},
      {"bridge without steps", Small("  crossing bridge x 2\n"), 7, "a bridge needs 'steps N'"},
      {"slide with steps", Small("  crossing slide x 2 steps 3\n"), 7, "a slide has no steps"},
      {"past the final", Small("  crossing trampoline x 0 to 3\n"), 7, "past the final stage"},
      {"crossing off the platforms", Small("  crossing bridge x 7.8 steps 3\n"), 7, "lie on both platforms"},
      {"ladder too far", Small("  crossing ladder x 0 steps 3\n"), 7, "at most 2 away"},
      {"stage without crossing",
       std::string("arena A main\nspawn 0 0 0\n") + kThemes +
           "stage grid size 14 1 14 at 0 0 7 cells 12 10 offset 0.5 0.6\nfinal size 12 1 12 at 0 3 30\n",
       6, "every stage needs a crossing"},
      {"no final",
       std::string("arena A main\nspawn 0 0 0\n") + kThemes +
           "stage grid size 14 1 14 at 0 0 7 cells 12 10 offset 0.5 0.6\n  crossing bridge x 0 steps 3\n",
       7, "must end with a 'final' stage"},
      {"after the final", Small() + "stage ray size 4 1 4 at 0 0 90\n", 12, "nothing may follow the final stage"},
      {"path of one point", Small("  crossing slide x 2 path 0 0 0\n"), 7, "at least two control points"},
      {"path point not finite", Small("  crossing trampoline x 2 path 0 0 0  0 inf 4  0 3 10\n"), 7,
       "path point 1 is not finite"},
      {"path point NaN", Small("  crossing trampoline x 2 path 0 0 0  0 3 nan\n"), 7, "path point 1 is not finite"},
      {"path point short", Small("  crossing trampoline x 2 path 0 0 0  0 3\n"), 7, "three numbers"},
      {"bridge of no steps", Small("  crossing bridge x 2 steps 0\n"), 7, "steps must be a whole number of at least 1"},
      {"missing stage", Small("  crossing trampoline x 0 to 5\n"), 7, "leads to stage 5, past the final stage (2)"},
      {"slide up", Small("  crossing slide x 2\n"), 7, "a slide leads down"},
      {"bridge too steep a step", Small("  crossing bridge x 4 steps 8\n"), 7, "above 0.3 and cannot be climbed"},
      {"bridge turned too far", Small("  crossing bridge x 4 steps 12 heading 60\n"), 7, "within 45 degrees"},
      {"staircase on a stage", Small("  staircase steps 3\n"), 7, "belongs to the final stage"},
      {"final without staircase",
       std::string("arena A main\nspawn 0 0 0\n") + kThemes +
           "stage grid size 14 1 14 at 0 0 7 cells 12 10 offset 0.5 0.6\n  crossing bridge x 0 steps 12\n"
           "final size 12 1 12 at 0 3 26\n",
       8, "needs its finish 'staircase steps N'"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(Author::ParseArenaDescription(c.text, "arenas/Bad.arena", error));
    std::string prefix = "arenas/Bad.arena:" + std::to_string(c.line) + ": ";
    // rfind with position 0 looks only at the start of the string, so this means "begins with the
    // file and line".
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  // The counterpart to the failures: the same kinds of line with good values, and a trailing
  // comment, must pass. The obstacle reaches from x -7.8 to -7.2 and so stays on a platform that
  // ends at -8.
  auto ok = Author::ParseArenaDescription(Small("  hole 0 0 2 2   # a pit\n  obstacle -7.5 0 0.6 1 0.6\n"),
                                          "Tiny.arena", error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->themes[1].water, true);
  EXPECT_EQ(ok->themes[2].ground, "#e3edf5");
  // StageCount leaves the final stage out. The stages list does hold it, as its last entry, so the
  // two sizes differ by one.
  EXPECT_EQ(ok->StageCount(), 2u);
  EXPECT_EQ(ok->stages[0].holes.size(), 1u);
}

TEST(ArenaDescription, AMissingFileIsAnError) {
  std::string error;
  EXPECT_FALSE(Author::LoadArenaDescription("/nonexistent/X.arena", error));
  EXPECT_EQ(error, "/nonexistent/X.arena:0: cannot be read");
}

TEST(ArenaDescription, HolesCutTheGroundIntoFewTiles) {
  Author::StageDesc s;
  s.size = {10, 1, 8};
  EXPECT_EQ(Author::GroundTiles(s).size(), 1u);
  s.holes.push_back({0, 0, 2, 2, 1});
  auto tiles = Author::GroundTiles(s);
  // The 2 x 2 hole in the middle of 10 x 8 leaves two strips of 10 x 3 over the full width and two
  // side pieces of 4 x 2: 30 + 30 + 8 + 8 = 76. Tiles that overlapped or left a gap would miss the
  // area checked below.
  EXPECT_EQ(tiles.size(), 4u);  // south strip, west, east, north strip
  double area = 0;
  for (const auto& t : tiles) area += (t.x1 - t.x0) * (t.z1 - t.z0);
  EXPECT_DOUBLE_EQ(area, 80 - 4);
}

// Gives each test a scratch assets folder to generate into, so that no test writes to the
// committed content.
class ArenaGenerationTest : public TestSupport::GameTest {
 protected:
  // Generated arenas go to gen/; their podium instance comes from the level end's
  // prefabs beside them, their floor areas' clip from the animations.
  void SetUp() override {
    GameTest::SetUp();
    gen = temp.path() / "gen";
    // The prefabs folder has to exist beforehand, because fs::copy makes the last folder of its
    // destination but not the parents above it.
    fs::create_directories(gen / "prefabs");
    // Taken while the assets path still points at the committed content; some tests move it to gen
    // later on.
    const fs::path source = Application::assetsPath();
    fs::copy(source / "prefabs/level_end", gen / "prefabs/level_end", fs::copy_options::recursive);
    fs::copy(source / "Animations", gen / "Animations", fs::copy_options::recursive);
  }
  fs::path gen;
  // A parse failure is reported here but does not stop the test, so callers must check the result
  // before using it. The name "Tiny.arena" given here is the one that the expected error messages
  // begin with.
  std::optional<Author::ArenaDesc> Parse(const std::string& text) {
    std::string error;
    auto a = Author::ParseArenaDescription(text, "Tiny.arena", error);
    EXPECT_TRUE(a) << error;
    return a;
  }
};

TEST_F(ArenaGenerationTest, GeneratesPrefabAndSpotsThatThePlayingGameLoads) {
  auto desc = Parse(Small("  hole 0 0 2 2\n"));
  ASSERT_TRUE(desc);
  const fs::path& assets = gen;
  Author::GeneratedArena out;
  std::string error;
  ASSERT_TRUE(Author::GenerateArena(*desc, assets.string(), out, error)) << error;
  ASSERT_EQ(out.areas.size(), 2u);
  // 15 x 13 ray candidates at x = -6.7 + k and z = -4.5 + k (the strip at the start
  // line stays clear); the 2 x 2 pit at the centre rejects the brick footprints
  // (0.7 x 0.41) reaching into it: x -0.7, 0.3, 1.3 by z -0.5, 0.5.
  EXPECT_EQ(out.areas[0].count, 189u);
  // A grid stage gives one spot per cell: 12 * 10 = 120.
  EXPECT_EQ(out.areas[1].count, 120u);
  EXPECT_TRUE(fs::exists(assets / "prefabs/arenas/Tiny.json"));
  EXPECT_TRUE(fs::exists(assets / "Resources/CollectiblePositionDatas/Tiny_Stage0.json"));

  // Played: the arena at a spawn position, its areas loading what was written.
  Application::SetAssetsPath(assets.string());
  // The cache may hold prefabs loaded from the former assets path; emptied, it makes the load
  // below read what has just been generated.
  ClearPrefabCache();
  GameObject* arena =
      Runtime::Instantiate(Runtime::LoadPrefab("prefabs/arenas/Tiny.json"), Vector3{0, 0, 100}, Quaternion::identity());
  ASSERT_TRUE(arena);
  // Two holders for the two stages with bricks; the final stage has none.
  ASSERT_EQ(Arena::_holders.size(), 2u);
  auto* area = dynamic_cast<CollectibleSpawnAreaBase*>(Arena::HolderAt(0));
  ASSERT_TRUE(area && area->CollectiblePositions);
  // Asks exactly as many times as the area has spots, so each one is seen. The arena stands at z =
  // 100 and its first stage is 16 deep around 107, which gives the bounds 99 and 115 below.
  for (int i = 0; i < 189; ++i) {
    Vector3 p = area->NextCollectibleSpawnPosition();
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_GT(p.z, 100 - 1);
    EXPECT_LT(p.z, 100 + 15);
    // The pit's half size of 1 plus half a brick footprint: 1 + 0.35 = 1.35 in x and 1 + 0.205 =
    // 1.205 in z. A spot inside both would have its brick hanging over the pit.
    EXPECT_FALSE(std::fabs(p.x) < 1.35f && std::fabs(p.z - 107) < 1.205f) << "no spot in the pit";
    // The nearest row is at 7 - 4.5 = 2.5 in the arena, 102.5 here. The small allowance is for
    // float rounding.
    EXPECT_GE(p.z, 100 + Author::kStartLineZ + Author::kStartClearance - 1e-3) << "clear of the start line";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // Emptied again so that no later test gets a prefab that was read from this test's temporary
  // folder.
  ClearPrefabCache();
}

TEST_F(ArenaGenerationTest, TooFewSpotsOrCoveredSpotsPointAtTheLine) {
  const fs::path& assets = gen;
  Author::GeneratedArena out;
  std::string error;
  auto few = Parse(Small("", "stage ray size 16 1 16 at 0 0 7 step 1 1 offset 0.5 0.5 shrink 0.8 0.8 count 40\n"));
  ASSERT_TRUE(few);
  EXPECT_FALSE(Author::GenerateArena(*few, assets.string(), out, error));
  EXPECT_EQ(error, "Tiny.arena:6: the stage gives 195 spots per group; 6 characters of 40 bricks need 240");

  auto covered = Parse(Small("  obstacle 0 0 1 1 1\n"));
  ASSERT_TRUE(covered);
  EXPECT_FALSE(Author::GenerateArena(*covered, assets.string(), out, error));
  // Only the beginning is compared, which leaves the generator free in how it describes the
  // covered spots. The blame falls on the obstacle's line, not on the stage's.
  EXPECT_EQ(error.rfind("Tiny.arena:7: the obstacle covers ", 0), 0u) << error;
}

// GenerateArena runs the content check itself, before it writes any spots. Each case parses
// without error and fails only once the built arena is looked at.
TEST_F(ArenaGenerationTest, TheContentCheckProvesWhereEveryCrossingLeadsAndThatEverySpotReachesOne) {
  // The same line as Small's default first stage, spelled out so that a pit or other crossings can
  // be put after it.
  const std::string ray = "stage ray size 16 1 16 at 0 0 7 step 1 1 offset 0.5 0.5 shrink 0.8 0.8\n";
  // The bridge starts at the stage's edge, z = 7 + 8 = 15. Twelve steps of 0.25 by 0.7 climb the
  // full 3 but reach only 15 + 8.4 = 23.4, while the next stage begins at 32 - 7 = 25. The
  // trampoline comes down at (-4, 30.8), the very centre of the 3 x 3 pit placed at (-4, 32 -
  // 1.2).
  struct Case {
    const char* what;
    // The AI arrival lies 30 beyond the crossing's start at z = 15, so at 45, while the next stage
    // ends at 39. The pit covers z 9.25 to 10.75 and leaves only 0.5 of ground on either side,
    // which separates the spots near the start from the crossing at the far edge.
    std::string text;
    // Compared as a whole, so the coordinates in it must follow when a size or step above changes.
    std::string error;
  } cases[] = {
      {"a bridge short of the next stage", Small("  crossing bridge x 4 steps 12 step 3 0.25 0.7\n"),
       "Tiny.arena:7: Bridge0's top step at (4, 3, 23.4) does not meet the next stage's edge"},
      {"a trampoline into a pit",
       std::string("arena Tiny main\nspawn 0 0 0\n") + kThemes + ray +
           "  crossing trampoline x -4 path 0 0 0  0 8 6  0 3 16.4\n"
           "  crossing bridge x 4 steps 12\n"
           "stage ray size 14 1 14 at 0 3 32 step 1 1 offset 0.5 0.5 shrink 0.8 0.8\n"
           "  hole -4 -1.2 3 3\n"
           "  crossing bridge x 0 steps 12\n"
           "final size 12 1 12 at 0 6 55\n  staircase steps 20\n",
       "Tiny.arena:7: Trampoline0's path ends at (-4, 3, 30.8), not on the walkable ground of stage 1"},
      {"an AI arrival past the next stage", Small("  crossing bridge x 4 steps 12 ai 0 0 -1.5  0 3 30  0 0 -2.5\n"),
       "Tiny.arena:7: Bridge0's AI arrival point (4, 3, 45) is not on the ground of the stage it leads to"},
      {"spots cut off by a pit", Small("", ray + "  hole 0 3 15 1.5\n"),
       "Tiny.arena:6: the spawn spot (-6.7, 0, 2.5) cannot walk to any crossing's entry"},
  };
  const fs::path& assets = gen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto desc = Parse(c.text);
    ASSERT_TRUE(desc);
    Author::GeneratedArena out;
    std::string error;
    EXPECT_FALSE(Author::GenerateArena(*desc, assets.string(), out, error));
    EXPECT_EQ(error, c.error);
    // The folder is shared by all cases, so a spot file written by an earlier one would be noticed
    // here as well.
    EXPECT_FALSE(fs::exists(assets / "Resources/CollectiblePositionDatas/Tiny_Stage0.json"))
        << "no spots are written for content that fails its check";
  }
}

// The generated arena passes; the same arena with a piece taken away fails at the
// line of the stage, crossing or staircase that lost it.
TEST_F(ArenaGenerationTest, TheContentCheckWantsFallOutZonesBridgeTriggersAndBothFinishes) {
  // Generated once, and the prefab is then instantiated anew for each case. Small() without extras
  // keeps the plain line numbers, so an error at 8 means the second stage, 9 its bridge, 10 the
  // final stage and 11 the staircase.
  auto desc = Parse(Small());
  ASSERT_TRUE(desc);
  Author::GeneratedArena out;
  std::string error;
  ASSERT_TRUE(Author::GenerateArena(*desc, gen.string(), out, error)) << error;
  Application::SetAssetsPath(gen.string());
  ClearPrefabCache();
  struct Case {
    const char* what;
    const char* remove;  // object path under the arena
    // Chooses which of the two checks must notice the loss. The finish check puts all its findings
    // at the staircase's line.
    bool finish;         // caught by the finish check
    std::string error;
  } cases[] = {
      {"a stage without its zone", "Tiny_Stage1/FallOut", false, "Tiny.arena:8: stage 1 has no fall-out zone"},
      {"the final stage without its zone", "Tiny_Final/FallOut", false, "Tiny.arena:10: stage 2 has no fall-out zone"},
      {"a bridge without its zone", "Tiny_Stage1/Crossings/Bridge0/FallOut", false,
       "Tiny.arena:9: Bridge0 has no fall-out zone"},
      {"no podium", "Tiny_Final/Podium", true, "Tiny.arena:11: the final stage has no podium with stands"},
      {"no end passable", "Tiny_Final/EndPassable", true,
       "Tiny.arena:11: the final stage has no end passable for variant 2"},
      {"a cube short", "Tiny_Final/EndPassable/Cubes/Cube6", true,
       "Tiny.arena:11: the end passable has 5 multiplier cubes, not 6"},
      {"no activatable areas", "Tiny_Final/Areas", true,
       "Tiny.arena:11: the final stage has no row of activatable areas ending in the last one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh engine for each case, since the arena of the case before has lost a piece. The
    // game's types are registered again before the prefab that uses them is loaded.
    Runtime::Reset();
    Zelvan::RegisterGameTypes();
    GameObject* arena = Runtime::Instantiate(Runtime::LoadPrefab(out.prefabFile));
    ASSERT_TRUE(arena);
    std::string why;
    // The untouched arena has to pass first, so that a failure of the finish check further down
    // can only come from the piece taken away.
    EXPECT_TRUE(Author::CheckFinishContent(*desc, arena, why)) << why;
    Transform* piece = arena->transform()->Find(c.remove);
    ASSERT_NE(piece, nullptr);
    // Immediate, because the finish check runs without a frame in between and must not find the
    // piece any more.
    Runtime::DestroyImmediate(piece->gameObject());
    if (c.finish) {
      EXPECT_FALSE(Author::CheckFinishContent(*desc, arena, why));
    } else {
      rt().RunFrames(2);
      // The two empty entries stand for the two stages before the final; the arena check is given
      // no spots to look at here.
      EXPECT_FALSE(Author::CheckArenaContent(*desc, arena, {{}, {}}, why));
    }
    EXPECT_EQ(why.rfind(c.error, 0), 0u) << why;
  }
  // A bridge whose trigger lost its tag.
  Runtime::Reset();
  Zelvan::RegisterGameTypes();
  GameObject* arena = Runtime::Instantiate(Runtime::LoadPrefab(out.prefabFile));
  // Only the tag changes, while the object and its trigger stay. A check that just looked for the
  // bridge would still pass.
  arena->transform()->Find("Tiny_Stage0/Crossings/Bridge0")->gameObject()->SetTag("Untagged");
  rt().RunFrames(2);
  std::string why;
  EXPECT_FALSE(Author::CheckArenaContent(*desc, arena, {{}, {}}, why));
  EXPECT_EQ(why.rfind("Tiny.arena:7: Bridge0 is not tagged \"Bridge\"", 0), 0u) << why;
  ClearPrefabCache();
}

TEST(ArenaDescription, TheShippedArenasLeaveEveryStageThreeWaysAndUseEveryKindOfCrossing) {
  std::string error;
  auto arenas = Author::LoadArenaFolder(
      (fs::path(Application::assetsPath()).parent_path() / "tools/author/arenas").string(), error);
  ASSERT_TRUE(arenas) << error;
  std::set<Author::CrossingKind> kinds;
  int twoAhead = 0;
  for (const auto& a : *arenas) {
    // Bonus arenas have a single stage and are not held to the rules for a race.
    if (a.list == "bonus") continue;
    SCOPED_TRACE(a.name);
    // Stops before the final stage, which ends in a staircase and has no crossings to count.
    for (size_t i = 0; i < a.StageCount(); ++i) {
      EXPECT_GE(a.stages[i].crossings.size(), 3u) << "stage " << i;
      for (const auto& c : a.stages[i].crossings) {
        kinds.insert(c.kind);
        if (c.kind == Author::CrossingKind::Bridge) {
          EXPECT_GE(c.steps, 10) << "line " << c.line;
          EXPECT_LE(c.steps, 20) << "line " << c.line;
        }
        twoAhead += c.to == 2 && (c.kind == Author::CrossingKind::Slide || c.kind == Author::CrossingKind::Trampoline);
      }
    }
    // Fatal on failure, because the next line reads the staircase through the optional.
    ASSERT_TRUE(a.stages.back().staircase) << "the final stage carries the finish staircase";
    EXPECT_GE(a.stages.back().staircase->steps, 10);
  }
  // The set is gathered over all the arenas together, so an arena may lack a kind as long as
  // another one has it.
  EXPECT_EQ(kinds.size(), 4u) << "bridge, ladder, slide and trampoline";
  EXPECT_GE(twoAhead, 1) << "a path crossing with stagePassAmount 2";
}

// Builds every described arena again in the scratch folder and compares the result with the
// committed files. A changed description or a changed generator therefore fails here until the
// content is regenerated.
TEST_F(ArenaGenerationTest, CommittedContentIsWhatTheDescriptionsGive) {
  fs::path source = fs::path(Application::assetsPath());
  std::string loadError;
  auto loaded = Author::LoadArenaFolder((source.parent_path() / "tools/author/arenas").string(), loadError);
  ASSERT_TRUE(loaded) << loadError;
  const std::vector<Author::ArenaDesc>& arenas = *loaded;
  int guide = 0, pre = 0, main = 0, bonus = 0;
  // Whatever is not guide, pre or bonus counts as main. That is exact, because the parser accepts
  // only these four list names.
  for (const auto& a : arenas) (a.list == "guide" ? guide : a.list == "pre" ? pre : a.list == "bonus" ? bonus : main)++;
  EXPECT_GE(guide, 3);
  EXPECT_GE(pre, 2);
  EXPECT_GE(main, 6);
  EXPECT_GE(bonus, 1);

  for (const auto& a : arenas) {
    SCOPED_TRACE(a.name);
    EXPECT_EQ(a.StageCount(), a.list == "bonus" ? 1u : 3u);  // the race: three stages, then the final
    Author::GeneratedArena out;
    std::string error;
    ASSERT_TRUE(Author::GenerateArena(a, gen.string(), out, error)) << error;
    // The names are relative to the assets folder, so the same string finds both the committed
    // file under source and the new one under gen.
    std::vector<std::string> written = out.spotFiles;
    written.push_back(out.prefabFile);
    for (const std::string& f : written) {
      ASSERT_TRUE(fs::exists(source / f)) << f << " is missing: run tools/author/regenerate.sh";
      // The whole text is compared, so the generator has to write the same numbers in the same
      // order on each run.
      EXPECT_EQ(TestSupport::ReadFile(source / f), TestSupport::ReadFile(gen / f))
          << f << " is stale: run tools/author/regenerate.sh";
    }
    // 120 spots are what six characters with 20 bricks each need.
    for (const auto& area : out.areas) EXPECT_GE(area.count, 120u) << area.areaName;
  }
}

}  // namespace
