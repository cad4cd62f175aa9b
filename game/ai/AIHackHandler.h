#pragma once
// Sits on the object under which every character of a level lives (the player
// first). The brick spawner finds the characters through it; the race-tightening
// logic grows here with the AI.
#include "engine/core/Component.h"

namespace Zelvan::Controllers::Playables {

class AIHackHandler : public Engine::Behaviour {};

}  // namespace Zelvan::Controllers::Playables
