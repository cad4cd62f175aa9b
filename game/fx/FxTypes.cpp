/*
 * Ties the effect components' C++ members to the type and field names used by authored data. The
 * strings are lookup keys, so renaming a member here leaves stored data valid, while changing a
 * string breaks the match.
 */
#include "game/fx/FxTypes.h"

#include "engine/core/RegistryFields.h"
#include "game/fx/EffectController.h"
#include "game/fx/SoundManager.h"
#include "game/fx/SplashEffect.h"

namespace Zelvan::Fx {

void RegisterTypes() {
  using Engine::Registry;
  using Zelvan::Controllers::Playables::EffectController;
  using Zelvan::Entity::Effects::SplashEffect;
  Registry::Register<SplashEffect>("Zelvan.Entity.Effects.SplashEffect")
      .Field("ps", &SplashEffect::ps)
      .Field("anim", &SplashEffect::anim)
      .Field("color", &SplashEffect::color);
  // The sounds list is the one field registered here; the sources built from it at run time are
  // left out.
  Registry::Register<Zelvan::Core::SoundManager>(Zelvan::Core::SoundManager::kTypeName)
      .Field("sounds", &Zelvan::Core::SoundManager::sounds);
  Registry::Register<EffectController>("Zelvan.Controllers.Playables.EffectController")
      .Field("effectParent", &EffectController::effectParent);
}

}  // namespace Zelvan::Fx
