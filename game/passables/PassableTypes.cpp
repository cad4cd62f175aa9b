#include "game/passables/PassableTypes.h"

#include "engine/core/RegistryFields.h"
#include "game/passables/GenericObstacle.h"

namespace Zelvan::Passables {

void RegisterTypes() { Engine::Registry::Register<GenericObstacle>("GenericObstacle"); }

}  // namespace Zelvan::Passables
