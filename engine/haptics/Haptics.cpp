/*
 * Turns an impulse into a rumble request for each registered controller, counting impulses and
 * accepted requests separately. The controller list holds borrowed pointers without duplicates.
 */
#include "engine/haptics/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Engine {

namespace {
// Clamping first keeps the product within 16 bits: 0.35 gives 22937, and anything above 1 gives
// 65535.
Uint16 Motor(float strength) { return static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF)); }
}  // namespace

void Haptics::Impulse(HapticImpulse impulse) {
  if (!enabled_) return;
  ++counts_[static_cast<int>(impulse)];
  HapticProfile p = Profile(impulse);
  for (SDL_GameController* controller : controllers_) {
    // A pad without motors refuses; that is normal, not worth a log line each time.
    if (SDL_GameControllerRumble(controller, Motor(p.lowMotor), Motor(p.highMotor), p.durationMs) == 0) ++rumbles_;
  }
}

void Haptics::AddController(SDL_GameController* controller) {
  // A second entry for the same controller would send it each rumble twice and count both.
  if (!controller || std::find(controllers_.begin(), controllers_.end(), controller) != controllers_.end()) return;
  controllers_.push_back(controller);
  if (!SDL_GameControllerHasRumble(controller)) {
    const char* name = SDL_GameControllerName(controller);
    Log::Info(Cat("Haptics: controller '", name ? name : "?", "' has no rumble"));
  }
}

void Haptics::RemoveController(SDL_GameController* controller) {
  controllers_.erase(std::remove(controllers_.begin(), controllers_.end(), controller), controllers_.end());
}

}  // namespace Engine
