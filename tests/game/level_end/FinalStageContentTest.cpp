// Every shipped race arena's final stage, instantiated from its committed prefab: both
// finishes are authored, the saved variant keeps the podium (0 and 1) or the end
// passable with its cubes (2), the floor areas are numbered, and the cubes lie under
// the staircase where only a character that dropped through it reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Physics.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/level_end/EndCube.h"
#include "game/level_end/EndPassableHolder.h"
#include "game/level_end/FinalStageDecor.h"
#include "game/level_end/StandingHolder.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using namespace Zelvan::Entity::Environment::LevelEnd;
using Zelvan::Entity::Environment::LevelEnds::EndPassableHolder;
using Zelvan::Save::SaveSystem;
namespace fs = std::filesystem;

namespace {

class FinalStageContentTest : public TestSupport::GameTest {
 protected:
  void TearDown() override {
    Zelvan::Core::GameManager::IsDebug(false);
    GameTest::TearDown();
  }
  static std::vector<std::string> RaceArenas() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(Application::assetsPath()) / "prefabs/arenas"))
      if (e.path().extension() == ".json" && e.path().stem().string().rfind("Bonus", 0) != 0)
        out.push_back("prefabs/arenas/" + e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The arena in the given variant, one frame on: the variant's removals are done.
  Transform* FinalOf(const std::string& prefab, int variant) {
    Runtime::Reset();
    Zelvan::Core::GameManager::IsDebug(true);
    SaveSystem::NewGame(variant);
    GameObject* arena = Runtime::Instantiate(Runtime::LoadPrefab(prefab));
    if (!arena) return nullptr;
    rt().RunFrames(2);
    for (int i = 0; i < arena->transform()->childCount(); ++i) {
      Transform* c = arena->transform()->GetChild(i);
      const std::string& n = c->gameObject()->name();
      if (n.size() > 6 && n.compare(n.size() - 6, 6, "_Final") == 0) return c;
    }
    return nullptr;
  }
  static std::vector<std::string> Labels(Transform* t) {
    std::vector<Text*> texts;
    t->GetComponentsInChildren(texts, true);
    std::vector<std::string> out;
    for (Text* x : texts) out.push_back(x->text);
    return out;
  }
  // The cubes whose triggers overlap a small box at p (a character's feet).
  static std::vector<EndCube*> CubesAt(Vector3 p) {
    Collider* hits[32];
    int n = Physics::OverlapBoxNonAlloc(p + Vector3(0, 0.15f, 0), {0.2f, 0.1f, 0.08f}, hits, Quaternion::identity(),
                                        ~0u, QueryTriggerInteraction::Collide);
    std::vector<EndCube*> out;
    for (int i = 0; i < n; ++i)
      if (auto* c = hits[i]->GetComponent<EndCube>()) out.push_back(c);
    return out;
  }
};

TEST_F(FinalStageContentTest, ThePodiumStaysOutsideVariantTwoAndTheEndPassableInIt) {
  const std::vector<std::string> arenas = RaceArenas();
  ASSERT_GE(arenas.size(), 11u);
  for (const std::string& prefab : arenas) {
    for (int variant : {0, 1, 2}) {
      SCOPED_TRACE(prefab + " variant " + std::to_string(variant));
      Transform* final = FinalOf(prefab, variant);
      ASSERT_NE(final, nullptr);
      auto* podium = final->GetComponentInChildren<StandingHolder>(true);
      auto* end = final->GetComponentInChildren<EndPassableHolder>(true);
      std::vector<EndCube*> cubes;
      final->GetComponentsInChildren(cubes, true);
      if (variant == 2) {
        EXPECT_EQ(podium, nullptr);
        ASSERT_NE(end, nullptr);
        ASSERT_EQ(cubes.size(), 6u);
        for (size_t k = 0; k < cubes.size(); ++k) {
          EXPECT_EQ(cubes[k]->Index(), static_cast<int>(k) + 1);
          const std::string x = "x" + std::to_string(k + 1);
          EXPECT_EQ(Labels(cubes[k]->transform()), (std::vector<std::string>{x, x}));
        }
        auto* fade = end->GetComponent<EndPassableColorSetter>();
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->endPassableRoot.get(), final->Find("Staircase"));
      } else {
        ASSERT_NE(podium, nullptr);
        EXPECT_EQ(end, nullptr);
        EXPECT_TRUE(cubes.empty());
        std::vector<StandingStage*> stands;
        podium->GetComponentsInChildren(stands, true);
        ASSERT_EQ(stands.size(), 3u);
        for (size_t k = 0; k < stands.size(); ++k) EXPECT_EQ(stands[k]->standingText()->text, std::to_string(k + 1));
      }
      EXPECT_FALSE(log.Contains("has no podium")) << "either finish counts as the arena's finish";
      // The floor areas are there in every variant, numbered and chained, the last one last.
      std::vector<ActivatableArea*> areas;
      final->GetComponentsInChildren(areas, true);
      ASSERT_EQ(areas.size(), 4u);
      for (size_t k = 0; k < areas.size(); ++k) {
        EXPECT_EQ(areas[k]->areaIndex->text, "x" + std::to_string(k + 1));
        EXPECT_EQ(areas[k]->nextOne(), k + 1 < areas.size() ? areas[k + 1] : nullptr);
        EXPECT_EQ(dynamic_cast<ActivatableLastArea*>(areas[k]) != nullptr, k + 1 == areas.size());
      }
    }
  }
}

// A climber standing on the treads touches no cube; one that dropped through to the
// floor below stands in exactly the cube under that spot, later cubes further up.
TEST_F(FinalStageContentTest, TheCubesLieUnderTheStaircaseOutOfAClimbersReach) {
  for (const std::string& prefab : RaceArenas()) {
    SCOPED_TRACE(prefab);
    Transform* final = FinalOf(prefab, 2);
    ASSERT_NE(final, nullptr);
    Transform* stairs = final->Find("Staircase");
    ASSERT_NE(stairs, nullptr);
    int steps = 0;
    for (int i = 0; i < stairs->childCount(); ++i)
      steps += stairs->GetChild(i)->gameObject()->name().rfind("Step", 0) == 0;
    ASSERT_GE(steps, 10);
    int last = 0;
    for (int k = 0; k < steps; ++k) {
      Transform* tread = stairs->Find("Step" + std::to_string(k) + "/Tread");
      ASSERT_NE(tread, nullptr);
      auto* box = tread->GetComponent<BoxCollider>();
      const Vector3 top = tread->TransformPoint({0, box->size.y / 2, 0});
      EXPECT_TRUE(CubesAt(top + Vector3(0, 0.02f, 0)).empty()) << "on step " << k;
      std::vector<EndCube*> below = CubesAt({top.x, final->position().y, top.z});
      if (k < 2) {
        EXPECT_TRUE(below.empty()) << "under step " << k;
        continue;
      }
      ASSERT_EQ(below.size(), 1u) << "under step " << k;
      EXPECT_GE(below[0]->Index(), last);
      last = below[0]->Index();
    }
    EXPECT_EQ(last, 6) << "the top of the staircase is over the last cube";
  }
}

}  // namespace
