/*
 * Runs the registration functions in one fixed order, with the layers first, then the engine's
 * types, then the game's. It keeps no state of its own; each call fills registries held elsewhere.
 * The AI step does more than register types: it also installs the hook that rebuilds the
 * navigation mesh, so dropping it would lose both.
 */
#include "game/GameTypes.h"

#include "engine/anim/components/Animator.h"
#include "engine/ui/Joystick.h"
#include "engine/paths/PathCreator.h"
#include "engine/physics/components/Physics.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/ai/AITypes.h"
#include "game/bricks/BrickTypes.h"
#include "game/characters/CharacterTypes.h"
#include "game/contracts/GameLayers.h"
#include "game/core/CoreTypes.h"
#include "game/fx/FxTypes.h"
#include "game/level_end/LevelEndTypes.h"
#include "game/meta/MetaTypes.h"
#include "game/passables/PassableTypes.h"
#include "game/publisher/PublisherTypes.h"
#include "game/ui/UiTypes.h"

namespace Zelvan {

void RegisterGameTypes() {
  GameLayers::Register();
  Engine::RegisterPhysicsTypes();
  Engine::RegisterAnimTypes();
  Engine::RegisterRenderTypes();
  Engine::RegisterUiTypes();
  Engine::RegisterInputTypes();
  Engine::RegisterPathTypes();
  Fx::RegisterTypes();
  Publisher::RegisterTypes();
  Core::RegisterTypes();
  UI::RegisterTypes();
  Characters::RegisterTypes();
  Passables::RegisterTypes();
  Bricks::RegisterTypes();
  AI::RegisterTypes();
  Meta::RegisterTypes();
  LevelEnd::RegisterTypes();
}

}  // namespace Zelvan
