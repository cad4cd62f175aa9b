#include "game/bricks/BrickTypes.h"

#include "engine/core/RegistryFields.h"
#include "game/ai/AIHackHandler.h"
#include "game/bricks/AICharacterCollectibleHandler.h"
#include "game/bricks/BonusCollectible.h"
#include "game/bricks/BonusCollectibleSpawner.h"
#include "game/bricks/CollectibleHolder.h"
#include "game/bricks/MainCollectible.h"
#include "game/bricks/MainCollectibleSpawner.h"
#include "game/bricks/PlayerCharacterCollectibleHandler.h"
#include "game/fx/EffectController.h"
#include "game/fx/SplashEffect.h"

namespace Zelvan {

void RegisterBrickTypes() {
  using Engine::Registry;
  using namespace Zelvan::Entity::Collectibles;
  using namespace Zelvan::Entity::Collectibles::Collectors;
  using Zelvan::Controllers::Playables::EffectController;
  using Zelvan::Entity::Effects::SplashEffect;

  Registry::Register<SplashEffect>("Zelvan.Entity.Effects.SplashEffect")
      .Field("ps", &SplashEffect::ps)
      .Field("anim", &SplashEffect::anim)
      .Field("color", &SplashEffect::color);
  Registry::Register<EffectController>("Zelvan.Controllers.Playables.EffectController")
      .Field("effectParent", &EffectController::effectParent);

  Registry::Register<CollectibleGFX>("Zelvan.Entity.Collectibles.CollectibleGFX")
      .Field("_renderer", &CollectibleGFX::_renderer)
      .Field("materialIndexes", &CollectibleGFX::materialIndexes)
      .Field("height", &CollectibleGFX::height);
  Registry::Register<MainCollectible>("Zelvan.Entity.Collectibles.MainCollectible")
      .Field("secondRenderer", &CollectibleBase::secondRenderer)
      .Field("_forceHandler", &MainCollectible::_forceHandler);
  Registry::Register<BonusCollectible>("Zelvan.Entity.Collectibles.BonusCollectible")
      .Field("secondRenderer", &CollectibleBase::secondRenderer);
  Registry::Register<MainCollectibleForceHandler>("Zelvan.Entity.Collectibles.MainCollectibleForceHandler")
      .Field("explosioncollider", &CollectibleForceHandlerBase::explosioncollider)
      .Field("triggerCollider", &MainCollectibleForceHandler::triggerCollider);
  Registry::Register<BonusCollectibleForceHandler>("Zelvan.Entity.Collectibles.BonusCollectibleForceHandler")
      .Field("explosioncollider", &CollectibleForceHandlerBase::explosioncollider);

  Registry::Register<MainCollectibleSpawner>("Zelvan.Entity.Collectibles.MainCollectibleSpawner")
      .Field("collectiblePrefab", &CollectibleSpawnerBase::collectiblePrefab);
  Registry::Register<BonusCollectibleSpawner>("Zelvan.Entity.Collectibles.BonusCollectibleSpawner")
      .Field("collectiblePrefab", &CollectibleSpawnerBase::collectiblePrefab);

  Registry::Register<CollectibleHolder>("Zelvan.Entity.Collectibles.CollectibleHolder");
  Registry::Register<PlayerCharacterCollectibleHandler>(
      "Zelvan.Entity.Collectibles.Collectors.PlayerCharacterCollectibleHandler");
  Registry::Register<AICharacterCollectibleHandler>(
      "Zelvan.Entity.Collectibles.Collectors.AICharacterCollectibleHandler");

  Registry::Register<Controllers::Playables::AIHackHandler>("Zelvan.Controllers.Playables.AIHackHandler");
}

}  // namespace Zelvan
