#pragma once
// Game time. deltaTime is the scaled frame time (0 while paused); the unscaled
// values go on at any time scale. Physics runs in fixed steps of fixedDeltaTime game
// seconds, so a time scale of 0 also stops physics.
#include <cstdint>

namespace Engine {

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float dt);
  static float time();          // game seconds since start
  static float unscaledTime();  // real seconds since start, as the frames saw it
  static double timeAsDouble();
  static double unscaledTimeAsDouble();
  static float fixedTime();
  static float realtimeSinceStartup();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float dt);
  static int64_t frameCount();
  static bool inFixedTimeStep();
};

}  // namespace Engine
