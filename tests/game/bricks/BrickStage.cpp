/*
 * Builds a small playable level for brick tests and offers helpers to move characters and look at
 * the bricks. SetUp switches to an asset copy, so Build can write the spots and the arena prefab
 * there before it loads them. Build then creates the palette, the arena, the characters and the
 * spawner in that order, and runs one frame. The other helpers expect Build to have run. The
 * spawner's registry is static and shared between tests, so it is reset on both sides of each one.
 */
#include "tests/game/bricks/BrickStage.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/physics/components/CharacterController.h"
#include "game/bricks/ColorPalette.h"
#include "game/contracts/GameLayers.h"
#include "game/core/GameManager.h"
#include "game/passables/CharacterPassableHandler.h"
#include "game/publisher/PlayerGAHandler.h"

namespace TestSupport {

using namespace Engine;
using nlohmann::json;
using Zelvan::Entity::Collectibles::CollectibleSpawnerBase;

void BrickTest::SetUp() {
  GameTest::SetUp();
  CollectibleSpawnerBase::ResetForTests();
  // These counters are static too and would otherwise carry over from the test before.
  PlayerGAHandler::collectedBlockCount = PlayerGAHandler::placedBlockCount = 0;
  UseAssetCopy();
}

void BrickTest::TearDown() {
  GameTest::TearDown();
  // Reset after the base teardown, so that whatever the level's objects still do to the registry
  // while going down is wiped as well.
  CollectibleSpawnerBase::ResetForTests();
}

void BrickTest::Build(const Layout& layout) {
  json stages = json::array();
  for (size_t s = 0; s < layout.spots.size(); ++s) {
    std::string name = "BrickTestArea" + std::to_string(s);
    json positions = json::array();
    // Fills rows of 13 along x from -6 to 6, and the whole-number division moves z on by 1 per
    // row. With 130 spots the last one, i = 129, is at x = 6 and z = 4.5.
    for (int i = 0; i < layout.spots[s]; ++i) positions.push_back({-6 + i % 13, 0, -4.5 + i / 13});
    WriteAsset("Resources/CollectiblePositionDatas/" + name + ".json", json{{"positions", positions}}.dump());
    // Stages beyond the given positions fall back to 60 m steps along z, so a layout may list only
    // the first few.
    Vector3 at = s < layout.stagePositions.size() ? layout.stagePositions[s] : Vector3(0, 0, 60.0f * s);
    // The ground box is centred half a metre down, so at the default height of 1 its top is at y =
    // 0, level with the spots.
    stages.push_back({{"name", name},
                      {"position", {at.x, at.y, at.z}},
                      {"components",
                       {{{"type", "Zelvan.Entity.Environment.GridCollectibleSpawnArea"},
                         {"collectibleCountForEachPlayer", layout.countForEachPlayer}}}},
                      {"children",
                       {{{"name", "Ground"},
                         {"layer", "Ground"},
                         {"position", {0, -0.5, 0}},
                         {"components",
                          {{{"type", "Physics.BoxCollider"},
                            {"size", {layout.groundSize.x, layout.groundSize.y, layout.groundSize.z}}}}}}}}});
  }
  json arena = {{"name", "BrickTestArena"},
                {"components", {{{"type", "Arena"}}}},
                {"children", {{{"name", "Stages"}, {"children", stages}}}}};
  WriteAsset("prefabs/BrickTestArena.json", arena.dump());

  GameObject::Create("Palette")->AddComponent<Zelvan::DataHolders::ColorHolder>()->applyDefaultChoice = true;
  GameObject* arenaObject = Runtime::Instantiate(Runtime::LoadPrefab("prefabs/BrickTestArena.json"));
  ASSERT_NE(arenaObject, nullptr);
  GameObject* all = Runtime::Instantiate(Runtime::LoadPrefab("prefabs/Characters.json"));
  ASSERT_NE(all, nullptr);
  for (Transform* t : all->transform()->children()) characters.push_back(t->gameObject());
  ASSERT_EQ(characters.size(), 6u);
  player = characters[0];
  // Done before the spawner is created, so it never meets the surplus characters in an active
  // state. The list is then cut to match, while the player pointer was taken earlier and stays
  // set.
  for (size_t i = static_cast<size_t>(layout.characters); i < characters.size(); ++i) characters[i]->SetActive(false);
  characters.resize(static_cast<size_t>(layout.characters));
  spawnerObject = Runtime::Instantiate(
      Runtime::LoadPrefab(layout.bonus ? "prefabs/BonusBrickSpawner.json" : "prefabs/BrickSpawner.json"));
  ASSERT_NE(spawnerObject, nullptr);
  spawner = spawnerObject->GetComponent<CollectibleSpawnerBase>();
  ASSERT_NE(spawner, nullptr);
  arenaObject->GetComponentsInChildren(areas);
  ASSERT_EQ(areas.size(), layout.spots.size());
  rt().RunFrames(1);
}

void BrickTest::StartLevel() {
  Zelvan::Core::GameManager::StartGame();
  rt().RunFrames(1);
}

BrickTest::Handler* BrickTest::HandlerOf(GameObject* character) const { return character->GetComponent<Handler>(); }

std::vector<BrickTest::Brick*> BrickTest::Registered() const {
  std::vector<Brick*> out;
  CollectibleSpawnerBase::_collectibles.ForEach(
      [&](Zelvan::Entity::Collectibles::ICollectible* c, const auto&) { out.push_back(dynamic_cast<Brick*>(c)); });
  return out;
}

std::vector<BrickTest::Brick*> BrickTest::Showing(Color c) const {
  std::vector<Brick*> out;
  for (Brick* b : Registered())
    if (b->Color() == c) out.push_back(b);
  return out;
}

void BrickTest::WalkTo(GameObject* character, Vector3 target, int maxFrames) {
  auto* cc = character->GetComponent<CharacterController>();
  ASSERT_NE(cc, nullptr);
  for (int i = 0; i < maxFrames; ++i) {
    Vector3 d = target - character->transform()->position();
    // Height is ignored, so a target at another level still counts as reached once x and z match.
    d.y = 0;
    float left = d.magnitude();
    if (left < 0.02f) return;
    // The last step is shortened so the character does not overshoot and swing around the target:
    // 0.25 m left is walked as 0.1, 0.1 and 0.05. The default 600 frames therefore cover at most
    // about 60 m.
    cc->Move(d.normalized() * std::min(0.1f, left));
    rt().RunFrames(1);
  }
  FAIL() << "did not reach the target";
}

void BrickTest::Teleport(GameObject* character, Vector3 at) {
  character->transform()->SetPosition(at);
  // The controller has to be told about the jump, so that its next Move starts from the new place.
  if (auto* cc = character->GetComponent<CharacterController>()) cc->SyncPosition();
}

TestStepSlot* BrickTest::AddStepSlot(Vector3 at) {
  GameObject* go = GameObject::Create("Step");
  go->transform()->SetPosition(at);
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {1, 1, 1};
  box->center = {0, 0.5f, 0};
  // The box was added to an active object and its fields changed afterwards, so the shape is
  // rebuilt to take them in. Centred at 0.5 with height 1, it stands on the given point.
  box->Rebuild();
  return go->AddComponent<TestStepSlot>();
}

void BrickTest::SetStage(GameObject* character, int stageIndex) {
  auto* p = character->GetComponent<Zelvan::Entity::Passables::CharacterPassableHandler>();
  // A handler already on the character is reused, so repeated calls only change the stage and
  // never stack components.
  if (!p) p = character->AddComponent<Zelvan::Entity::Passables::CharacterPassableHandler>();
  p->stageIndex = stageIndex;
}

}  // namespace TestSupport
