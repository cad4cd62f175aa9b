#pragma once
// The object under which every character of a level lives (the player first).
// The brick spawner finds the characters through it; the AI's component on that
// object derives from it.
#include "engine/core/Component.h"

namespace Zelvan::Controllers::Playables {

class CharactersRoot : public Engine::Behaviour {};

}  // namespace Zelvan::Controllers::Playables
