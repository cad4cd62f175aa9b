/*
 * Sets up crossing tests on top of the brick arena: it puts crossing prefabs under a stage's area,
 * gives the player a joystick and counts a character's bricks on the ground. Place and Stick need
 * the arena to be built first, as they read its areas and player.
 */
#include "tests/game/passables/CrossingStage.h"

#include "engine/core/Runtime.h"
#include "game/characters/PlayerMovement.h"
#include "game/bricks/CollectibleSpawnerBase.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"

namespace TestSupport {

using namespace Engine;

void CrossingTest::SetUp() {
  BrickTest::SetUp();
  Zelvan::Controllers::Playables::ActionController::active = true;
}

GameObject* CrossingTest::Place(const std::string& prefab, int stage, Vector3 localPos) {
  Prefab p = Runtime::LoadPrefab(prefab);
  GameObject* go = Runtime::Instantiate(p, areas.at(static_cast<size_t>(stage))->transform());
  if (!go) return nullptr;
  go->transform()->SetLocalPosition(localPos);
  go->transform()->SetLocalRotation(Quaternion::identity());
  // One frame lets the crossing start with its final position already set.
  rt().RunFrames(1);
  return go;
}

Joystick* CrossingTest::Stick() {
  if (!stick_) stick_ = GameObject::Create("Joystick")->AddComponent<Joystick>();
  // Wired again on each call, so a player made after the stick still gets it.
  if (player) {
    if (auto* m = player->GetComponent<Zelvan::Actions::Movement::PlayerMovement>()) m->joystick = stick_.get();
    if (auto* m = player->GetComponent<PlayerPathMovement>()) m->joystick = stick_.get();
  }
  return stick_.get();
}

int CrossingTest::LyingOn(GameObject* character, int stage) const {
  int n = 0;
  Color mine = ColorOf(character);
  for (Brick* b : Registered())
    if (b->OnGround() && b->Color() == mine && b->CheckAvailable(stage)) ++n;
  return n;
}

}  // namespace TestSupport
