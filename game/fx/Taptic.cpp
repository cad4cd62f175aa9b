/*
 * Gates each impulse on the switch, counting it even when no device is attached.
 */
#include "game/fx/Taptic.h"

namespace Zelvan::Fx {

bool Taptic::tapticOn = true;
std::function<void(TapticStrength)> Taptic::device;
int Taptic::impulseCount = 0;

void Taptic::Impulse(TapticStrength strength) {
  if (!tapticOn) return;
  ++impulseCount;
  if (device) device(strength);
}

}  // namespace Zelvan::Fx
