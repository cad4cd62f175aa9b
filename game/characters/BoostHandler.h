#pragma once
// The player's boosts (start speed, extra bricks); they grow here with the offers.
#include "engine/core/Component.h"

class BoostHandler : public Engine::Behaviour {};
