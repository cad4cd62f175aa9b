#include "engine/services/Services.h"

#include "engine/audio/components/AudioService.h"
#include "engine/haptics/HapticsService.h"
#include "engine/input/Input.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/components/Physics.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {
bool g_started = false;
}

void StartServices(const ServiceOptions& options) {
  if (g_started) return;
  g_started = true;
  Input::Reset();
  PhysicsSystem::Install();
  NavigationSystem::Install();
  TweenSystem::Install();
  RenderSystem::Install();
  UiSystem::Install();
  AudioConfig audio;
  audio.forceSilent = !options.soundDevice;
  audio.probeInBackground = true;  // the window opens meanwhile; sound joins when the device answers
  AudioService::Install(audio);
  HapticsService::Install();
  // Storage opens on first use: the data folder is set per run, and per test.
}

bool ServicesStarted() { return g_started; }

}  // namespace Engine
