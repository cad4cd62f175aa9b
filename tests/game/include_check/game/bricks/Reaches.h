#pragma once
// A brick header that reaches up into the shop: the include check must refuse it.
#include "game/meta/UnlockManager.h"
#include "game/contracts/GameEvents.h"
