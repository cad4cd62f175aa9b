/*
 * Creates the haptics service once, leaves it with the runtime and returns it.
 */
#include "engine/haptics/HapticsService.h"

namespace Engine {

HapticsService& HapticsService::Install() {
  if (!instance_) instance_ = &Runtime::Get().OwnService(std::unique_ptr<HapticsService>(new HapticsService()));
  return *instance_;
}

}  // namespace Engine
