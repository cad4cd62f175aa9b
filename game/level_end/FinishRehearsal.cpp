/*
 * Stages the end of a race without playing it. Place finds the arena's final stage by its name
 * suffix and moves the first three characters in front of the finish; Update then holds the
 * joystick forward until the class-wide level-end flag is set, and centres it after that.
 */
#include "game/level_end/FinishRehearsal.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Joystick.h"
#include "engine/physics/components/CharacterController.h"
#include "game/ai/AIHackHandler.h"
#include "game/bricks/Arena.h"
#include "game/level_end/LevelEndBehaviourBase.h"

namespace Zelvan::Entity::Environment::LevelEnd {

namespace {

// The controller is off while the position is written, so that it cannot hold the character at its
// old place.
void SetDown(Engine::GameObject* c, Engine::Vector3 p) {
  auto* cc = c->GetComponent<Engine::CharacterController>();
  if (cc) cc->SetEnabled(false);
  c->transform()->SetPosition(p);
  if (cc) cc->SetEnabled(true);
}

}  // namespace

bool FinishRehearsal::Place() {
  auto* arena = Engine::Runtime::FindObjectOfType<Arena>();
  auto* root = Engine::Runtime::FindObjectOfType<Controllers::Playables::AIHackHandler>();
  Engine::Transform* final = nullptr;
  for (int i = 0; arena && i < arena->transform()->childCount(); ++i) {
    const std::string& n = arena->transform()->GetChild(i)->gameObject()->name();
    // The name needs at least one character before the suffix, and the last matching child wins.
    if (n.size() > 6 && n.compare(n.size() - 6, 6, "_Final") == 0) final = arena->transform()->GetChild(i);
  }
  // Children 0 to 2 are used below, so fewer than three is a failure. A missing arena also ends
  // here, because final stays null.
  if (!final || !root || root->transform()->childCount() < 3) {
    Engine::Log::Error("FinishRehearsal: no final stage or too few characters");
    return false;
  }
  // Final stages are at least 12 deep: the player just short of the finish volume,
  // two opponents a little behind it.
  SetDown(root->transform()->GetChild(0)->gameObject(), final->TransformPoint({0, 0.05f, -5.9f}));
  SetDown(root->transform()->GetChild(1)->gameObject(), final->TransformPoint({-2.5f, 0.05f, -5.95f}));
  SetDown(root->transform()->GetChild(2)->gameObject(), final->TransformPoint({2.5f, 0.05f, -5.95f}));
  return true;
}

void FinishRehearsal::Update() {
  // Looked up every frame, so a joystick that appears late is still picked up.
  auto* stick = Engine::Runtime::FindObjectOfType<Engine::Joystick>();
  if (!stick) return;
  stick->SetInputForTests(LevelEndBehaviourBase::_levelEnded ? Engine::Vector2() : Engine::Vector2(0, 1));
}

}  // namespace Zelvan::Entity::Environment::LevelEnd
