/*
 * Reads and writes the clock held by the Runtime; no time is stored here. During a fixed step,
 * deltaTime and time answer with the fixed values, so the same game code works in both kinds of
 * update.
 */
#include "engine/core/Time.h"

#include <chrono>

#include "engine/core/Runtime.h"

namespace Engine {
namespace {
Runtime::Clock& C() { return Runtime::Get().clock(); }
}  // namespace

float Time::deltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float dt) {
  // Steps of 0.0001 or less are ignored and the old one stays.
  if (dt > 0.0001f) C().fixedDeltaTime = dt;
}
float Time::time() { return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time); }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
double Time::timeAsDouble() { return C().time; }
double Time::unscaledTimeAsDouble() { return C().unscaledTime; }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
float Time::realtimeSinceStartup() {
  using namespace std::chrono;
  // Read at the call, so it advances within a frame. The subtraction is done in double, before
  // narrowing loses precision.
  double now = duration<double>(steady_clock::now().time_since_epoch()).count();
  return static_cast<float>(now - C().realStart);
}
float Time::timeScale() { return C().timeScale; }
void Time::SetTimeScale(float scale) { C().timeScale = scale < 0.0f ? 0.0f : scale; }
float Time::maximumDeltaTime() { return C().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float dt) { C().maximumDeltaTime = dt; }
int64_t Time::frameCount() { return C().frameCount; }
bool Time::inFixedTimeStep() { return C().inFixedStep; }

}  // namespace Engine
