/*
 * Tells RenderSystem when a light or settings component becomes enabled or disabled; each keeps a
 * flag while registered, so its destructor can unregister one that was never disabled.
 */
#include "engine/render/components/Light.h"

#include "engine/render/components/RenderSystem.h"

namespace Engine {

void Light::OnEnable() {
  registered_ = true;
  RenderSystem::Get().AddLight(this);
}
void Light::OnDisable() {
  registered_ = false;
  RenderSystem::Get().RemoveLight(this);
}
Light::~Light() {
  if (registered_) RenderSystem::Get().RemoveLight(this);
}

void RenderSettings::OnEnable() {
  registered_ = true;
  RenderSystem::Get().AddSettings(this);
}
void RenderSettings::OnDisable() {
  registered_ = false;
  RenderSystem::Get().RemoveSettings(this);
}
RenderSettings::~RenderSettings() {
  if (registered_) RenderSystem::Get().RemoveSettings(this);
}

}  // namespace Engine
