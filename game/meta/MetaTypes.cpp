#include "game/meta/MetaTypes.h"

#include "engine/core/RegistryFields.h"
#include "engine/core/ResetRegistry.h"
#include "game/meta/CoinAnimation.h"
#include "game/meta/MoneyManager.h"

namespace Zelvan::Meta {

void RegisterTypes() {
  using Engine::Registry;
  using Engine::ResetRegistry;
  using Engine::ResetScope;
  Registry::Register<MoneyManager>("MoneyManager").Field("cash", &MoneyManager::cash);
  Registry::Register<CoinAnimation>("CoinAnimation")
      .Field("coinAmount", &CoinAnimation::coinAmount)
      .Field("firstSpawnWait", &CoinAnimation::firstSpawnWait)
      .Field("spawnWaitBetweenCoin", &CoinAnimation::spawnWaitBetweenCoin)
      .Field("coinPrefab", &CoinAnimation::coinPrefab)
      .Field("animatedCoinAmount", &CoinAnimation::animatedCoinAmount)
      .Field("target", &CoinAnimation::target)
      .Field("coinMoveSpeed", &CoinAnimation::coinMoveSpeed)
      .Field("coinStartMoveOffset", &CoinAnimation::coinStartMoveOffset)
      .Field("maxRandomXOffet", &CoinAnimation::maxRandomXOffet)
      .Field("maxRandomYOffet", &CoinAnimation::maxRandomYOffet)
      .Field("camera", &CoinAnimation::camera)
      .Field("cashText", &CoinAnimation::cashText)
      .Field("uiEnd", &CoinAnimation::uiEnd)
      .Field("winObjectHandler", &CoinAnimation::winObjectHandler)
      .Field("lossObjectHandler", &CoinAnimation::lossObjectHandler)
      .Field("bonusLevelEnd", &CoinAnimation::bonusLevelEnd);
  ResetRegistry::Add("Meta.MoneyManager", ResetScope::Process, &MoneyManager::ResetForTests);
  // A payout left unpaid by a closed process is not paid by the next one.
  ResetRegistry::Add("Meta.LevelCash", ResetScope::Process, [] { CoinAnimation::LevelCash = 0; });
}

}  // namespace Zelvan::Meta
