#pragma once
// Sits on the object under which every character of a level lives (the player
// first); the race-tightening logic grows here with the AI.
#include "game/contracts/CharactersRoot.h"

namespace Zelvan::Controllers::Playables {

class AIHackHandler : public CharactersRoot {};

}  // namespace Zelvan::Controllers::Playables
