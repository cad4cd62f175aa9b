#pragma once
// Haptic feedback with three strengths and one global switch. On a phone this is
// the vibration motor; here it is gamepad rumble on every controller the runner
// hands over. With no controller an impulse is still counted (tests read the
// counters to see the switch work), it just reaches nothing.
#include <cstdint>
#include <vector>

typedef struct _SDL_GameController SDL_GameController;

namespace Engine {

enum class HapticImpulse { Light = 0, Medium = 1, Heavy = 2 };

// Motor strengths in [0, 1]: the low-frequency (heavy) and high-frequency (buzz) motor.
struct HapticProfile {
  float lowMotor;
  float highMotor;
  uint32_t durationMs;
};

class Haptics {
 public:
  // A tap for buttons and pick-ups, a knock for hits and slides, a thump for jumps.
  static constexpr HapticProfile LightProfile{0.0f, 0.35f, 20};
  static constexpr HapticProfile MediumProfile{0.45f, 0.6f, 45};
  static constexpr HapticProfile HeavyProfile{1.0f, 0.8f, 90};
  static constexpr HapticProfile Profile(HapticImpulse impulse) {
    return impulse == HapticImpulse::Light    ? LightProfile
           : impulse == HapticImpulse::Medium ? MediumProfile
                                              : HeavyProfile;
  }

  // Off: impulses do nothing at all (not even counted). On by default.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }

  void Light() { Impulse(HapticImpulse::Light); }
  void Medium() { Impulse(HapticImpulse::Medium); }
  void Heavy() { Impulse(HapticImpulse::Heavy); }
  void Impulse(HapticImpulse impulse);

  // The runner owns the controllers (opens and closes them); remove before closing.
  void AddController(SDL_GameController* controller);
  void RemoveController(SDL_GameController* controller);
  int ControllerCount() const { return static_cast<int>(controllers_.size()); }

  // Impulses given while enabled, in total and per strength.
  int ImpulseCount() const { return counts_[0] + counts_[1] + counts_[2]; }
  int ImpulseCount(HapticImpulse impulse) const { return counts_[static_cast<int>(impulse)]; }
  // Rumble requests the controllers accepted.
  int RumbleCount() const { return rumbles_; }

 private:
  bool enabled_ = true;
  int counts_[3] = {0, 0, 0};
  int rumbles_ = 0;
  std::vector<SDL_GameController*> controllers_;
};

}  // namespace Engine
