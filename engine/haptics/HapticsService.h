#pragma once
// The haptics device of a run, held by the runtime like the other services.
#include "engine/core/Runtime.h"
#include "engine/haptics/Haptics.h"

namespace Engine {

class HapticsService final : public RuntimeService {
 public:
  static HapticsService& Install();
  static HapticsService& Get() {
    if (!instance_) detail::MissingService("HapticsService");
    return *instance_;
  }
  static bool Installed() { return instance_ != nullptr; }
  Haptics& device() { return haptics_; }

 private:
  HapticsService() = default;
  static inline HapticsService* instance_ = nullptr;
  Haptics haptics_;
};

}  // namespace Engine
