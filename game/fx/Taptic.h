#pragma once
// The haptics switch and impulses the game uses. Impulses go to the engine's
// haptics device once the runner has attached one; with tapticOn false they do nothing.
#include <functional>

namespace Zelvan::Fx {

enum class TapticStrength { Light = 0, Medium = 1, Heavy = 2 };

class Taptic {
 public:
  static bool tapticOn;
  static void Light() { Impulse(TapticStrength::Light); }
  static void Medium() { Impulse(TapticStrength::Medium); }
  static void Heavy() { Impulse(TapticStrength::Heavy); }
  static void Impulse(TapticStrength strength);
  // Set by the runner to the device's impulse call.
  static std::function<void(TapticStrength)> device;
  static int impulseCount;  // impulses given while on (diagnostics and tests)
};

}  // namespace Zelvan::Fx
